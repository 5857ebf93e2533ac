#ifndef KV_REDUCED
#include "notify/KvNotify.h"

#include <memory>

#include "framework/BaseGene.h"
#include "notify/PortalUser.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "support/XmlHelpers.h"

namespace kelm44 {

KV_IMPLEMENT_CLASS(TfrmNotify, {
    r.Field("grReceive", &TfrmNotify::grReceive);
    r.Field("me04", &TfrmNotify::me04);
    r.Field("me01", &TfrmNotify::me01);
    r.Field("BitBtn1", &TfrmNotify::BitBtn1);
    r.Field("BitBtn2", &TfrmNotify::BitBtn2);
    r.Handler("FormCreate", &TfrmNotify::FormCreate);
    r.Handler("FormKeyDown", &TfrmNotify::FormKeyDown);
    r.Handler("BitBtn1Click", &TfrmNotify::BitBtn1Click);
    r.Handler("grReceiveKeyDown", &TfrmNotify::grReceiveKeyDown);
    r.Handler("grReceiveShowHintCell", &TfrmNotify::grReceiveShowHintCell);
    r.Handler("grReceiveEditButtonClick", &TfrmNotify::grReceiveEditButtonClick);
})

namespace {

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";

} // namespace

TfrmNotify::TfrmNotify(kv::TComponent* AOwner, std::string APortalFlag,
                       std::string APortalEndpoint)
    : TKVForm(AOwner), PortalFlag(std::move(APortalFlag)),
      PortalEndpoint(std::move(APortalEndpoint)) {}

TfrmBaseGene* TfrmNotify::ModuleOwner() const {
    return dynamic_cast<TfrmBaseGene*>(Owner());
}

void TfrmNotify::FormCreate(kv::TObject* Sender) {
    TKVForm::FormCreate(Sender);
    // The one type recipients of this form get: portal users while the portal is on.
    const bool portal = PortalFlag == "Y" && !PortalEndpoint.empty();
    kv::TStrings* types = me01->Lines();
    for (int i = types->Count() - 1; i >= 0; --i)
        if (!types->Get(i).starts_with(portal ? '5' : '1')) types->Delete(i);

    grReceive->SetColumnEditor(rcId, kv::TColumnEditor{kv::ceButton, {}, "Y", "N"});
    std::vector<std::string> items;
    for (int i = 0; i < types->Count(); ++i)
        items.push_back(types->Get(i));
    grReceive->SetColumnEditor(rcType, kv::TColumnEditor{kv::cePickList, items, "Y", "N"});
    for (int c : {rcMessage, rcSms, rcEmail})
        grReceive->SetColumnEditor(c, kv::TColumnEditor{kv::ceCheckBox, {}, "Y", "N"});
    ConvertForm();
    int col = 0;
    for (int w : {76, 72, 96, 140, 96, 44, 44, 44})
        grReceive->SetColWidths(col++, w);
    for (int i = 0; i < grReceive->ColCount(); ++i)
        grReceive->SetCells(i, 0,
                            TextOf("TfrmNotify", "Cells" + std::to_string(i) + "0",
                                   grReceive->Cells(i, 0), false));
}

std::string TfrmNotify::PickedType() const {
    return me01->Lines()->Count() > 0 ? me01->Lines()->Get(0) : std::string();
}

void TfrmNotify::ClearRow(int ARow) {
    for (int c = 0; c < grReceive->ColCount(); ++c)
        grReceive->SetCells(c, ARow, "");
}

// ---- recipient XML ------------------------------------------------------------------------

void TfrmNotify::LoadRecipientXml(const std::string& AText) {
    const kv::xml::Document doc = XmlFromText(AText);
    grReceive->SetRowCount(2);
    ClearRow(1);
    const kv::xml::Element root = doc.DocumentElement();
    if (!root) return;
    const int n = static_cast<int>(root.ChildNodes().size());
    grReceive->SetRowCount(std::max(2, 1 + n));
    kv::TStrings* types = me01->Lines();
    for (int b = 1; b <= n; ++b) {
        const kv::xml::Element r = root.SelectSingleNode("R" + std::to_string(b)).AsElement();
        if (!r) continue;
        grReceive->SetCells(rcId, b, r.GetAttribute("ID"));
        grReceive->SetCells(rcName, b, r.GetAttribute("Name"));
        if (r.HasAttribute("Mob")) grReceive->SetCells(rcMobile, b, r.GetAttribute("Mob"));
        if (r.HasAttribute("Mail")) grReceive->SetCells(rcMail, b, r.GetAttribute("Mail"));
        if (r.HasAttribute("Type")) {
            const std::string type = r.GetAttribute("Type");
            for (int i = 0; i < types->Count(); ++i)
                if (type.size() == 1 && types->Get(i).starts_with(type[0]))
                    grReceive->SetCells(rcType, b, types->Get(i));
        }
        if (r.HasAttribute("Msg")) {
            const std::string msg = r.GetAttribute("Msg");
            for (int i = 0; i < 3; ++i)
                if (static_cast<int>(msg.size()) > i && msg[i] == 'Y')
                    grReceive->SetCells(rcMessage + i, b, "Y");
        }
    }
}

std::string TfrmNotify::BuildRecipientXml() const {
    kv::xml::Document doc = XmlFromText(std::string(kDeclaration) + "<Root/>");
    const kv::xml::Element root = doc.DocumentElement();
    int written = 0;
    for (int row = 1; row < grReceive->RowCount(); ++row) {
        if (kv::Trim(grReceive->Cells(rcId, row)).empty()) continue;
        const kv::xml::Element r = root.CreateChild("R" + std::to_string(++written));
        r.SetAttribute("ID", grReceive->Cells(rcId, row));
        r.SetAttribute("Name", grReceive->Cells(rcName, row));
        if (!grReceive->Cells(rcMobile, row).empty())
            r.SetAttribute("Mob", grReceive->Cells(rcMobile, row));
        if (!grReceive->Cells(rcMail, row).empty())
            r.SetAttribute("Mail", grReceive->Cells(rcMail, row));
        if (const std::string type = grReceive->Cells(rcType, row); !type.empty())
            r.SetAttribute("Type", type.substr(0, 1));
        r.SetAttribute("Msg", grReceive->Cells(rcMessage, row) + grReceive->Cells(rcSms, row) +
                                  grReceive->Cells(rcEmail, row));
    }
    // The attributes are escaped by the serialiser.
    return written == 0 ? std::string("N") : kDeclaration + root.Xml();
}

void TfrmNotify::BitBtn1Click(kv::TObject*) {
    ResultText = BuildRecipientXml();
}

// ---- the grid -------------------------------------------------------------------------------

void TfrmNotify::grReceiveKeyDown(kv::TObject*, kv::Word& Key, kv::TShiftState Shift) {
    if (Key == kv::VK_DOWN && grReceive->Row() == grReceive->RowCount() - 1) {
        Key = 0;
        grReceive->AppendRow();
        grReceive->FocusCell(grReceive->Col(), grReceive->RowCount() - 1);
    } else if (Key == kv::VK_DELETE && Shift.Contains(kv::ssCtrl)) {
        Key = 0;
        const int row = grReceive->Row();
        // The grid keeps one data row, empty at worst.
        if (grReceive->RowCount() > 2)
            grReceive->DeleteRow(row);
        else
            ClearRow(row);
    }
}

void TfrmNotify::grReceiveShowHintCell(kv::TObject*, int ACol, int, std::string& AHint) {
    AHint.clear();
    if (grReceive->Options().Contains(kv::goEditing) && ACol == rcId && me04->Lines()->Count() > 0)
        AHint = me04->Lines()->Get(0);
}

void TfrmNotify::grReceiveEditButtonClick(kv::TObject*) {
    PickRecipient();
}

void TfrmNotify::FormKeyDown(kv::TObject*, kv::Word& Key, kv::TShiftState) {
    if (Key != kv::VK_F2) return;
    Key = 0;
    HandleF2(ActiveControl());
}

void TfrmNotify::HandleF2(kv::TControl* AControl) {
    for (kv::TControl* c = AControl; c; c = c->Parent())
        if (c == grReceive) {
            PickRecipient();
            return;
        }
}

// ---- picking a recipient --------------------------------------------------------------------

bool TfrmNotify::CanPick() const {
    return grReceive->Options().Contains(kv::goEditing) && grReceive->Col() == rcId &&
           grReceive->Row() >= grReceive->FixedRows();
}

std::string TfrmNotify::FetchPortalUsers() {
    return kelm44::FetchPortalUsers(PortalEndpoint, ModuleOwner());
}

void TfrmNotify::PickRecipient() {
    TfrmBaseGene* owner = ModuleOwner();
    if (!CanPick() || !owner) return;
    const int row = grReceive->Row();
    if (PortalFlag != "Y") {
        kv::Variant result;
        owner->LookupData("KVTMA", "04", kv::Variant(), "", false, result);
        const kv::Variant& rows = result.Target();
        if (!rows.IsArray() || rows.Array().Size() == 0) return;
        const kv::Variant& r = rows.Array().Elements()[0].Target();
        if (!r.IsArray()) return;
        const int lo = kv::VarArrayLowBound(r, 1), hi = kv::VarArrayHighBound(r, 1);
        for (int i = 0; i < 4; ++i)
            grReceive->SetCells(rcId + i, row, lo + i <= hi ? kv::VarToStr(r[lo + i]) : "");
        grReceive->SetCells(rcType, row, PickedType());
        grReceive->SetCells(rcMessage, row, "Y");
        return;
    }
    const std::string text = FetchPortalUsers();
    if (text.empty()) return;
    TPortalPair picked;
    if (!PickPortalUser(this, PortalPairs(LoadXmlText(text)), picked)) return;
    grReceive->SetCells(rcId, row, picked.first);
    grReceive->SetCells(rcName, row, picked.second);
    grReceive->SetCells(rcType, row, PickedType());
    grReceive->SetCells(rcMessage, row, "Y");
}

// ---- editing the recipients of a job ------------------------------------------------------------

std::string EditRecipients(TfrmBaseGene* AOwner, const std::string& AText,
                           const std::string& APortalFlag, const std::string& APortalEndpoint) {
    std::unique_ptr<TfrmNotify, kv::TFreeDeleter> form(
        kv::New<TfrmNotify>(AOwner, APortalFlag, APortalEndpoint));
    form->LoadRecipientXml(AText);
    if (form->ShowModal() != kv::mrOk) return AText;
    return form->ResultText;
}

} // namespace kelm44
#endif
