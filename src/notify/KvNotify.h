// KvNotify: the notification recipients form. The people a job notifies
// when it has run, edited in a grid (code, name, mobile, e-mail, type and
// the three delivery flags) and kept as recipient XML; a recipient is picked
// from the ERP's users through the owner's lookup, or from the portal's
// users when the company runs its portal.
#pragma once
#ifndef KV_REDUCED
#include <string>

#include "framework/KVForm.h"
#include "platform/packs/Aligrid.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/EditCtrls.h"

namespace kelm44 {

class TfrmBaseGene;

// Columns of grReceive.
enum TRecipientCol {
    rcId = 0,
    rcName,
    rcMobile,
    rcMail,
    rcType,
    rcMessage,
    rcSms,
    rcEmail,
    rcCount
};

class TfrmNotify : public TKVForm {
    KV_CLASS(TfrmNotify, TKVForm)
public:
    // The portal settings are known before the form's creation runs.
    TfrmNotify(kv::TComponent* AOwner, std::string APortalFlag, std::string APortalEndpoint);

    kv::TStringAlignGrid* grReceive = nullptr;
    kv::TMemo* me04 = nullptr;
    kv::TMemo* me01 = nullptr;
    kv::TBitBtn* BitBtn1 = nullptr;
    kv::TBitBtn* BitBtn2 = nullptr;

    std::string PortalFlag;
    std::string PortalEndpoint;
    std::string ResultText;

    void LoadRecipientXml(const std::string& AText);
    std::string BuildRecipientXml() const;
    // The code column's pick: a system user or a portal user into the current row.
    void PickRecipient();
    void HandleF2(kv::TControl* AControl);
    std::string FetchPortalUsers();
    // The one type every picked recipient gets ("1.系统用户" or "5.Portal用户").
    std::string PickedType() const;

    void FormCreate(kv::TObject* Sender);
    void FormKeyDown(kv::TObject* Sender, kv::Word& Key, kv::TShiftState Shift);
    void BitBtn1Click(kv::TObject* Sender);
    void grReceiveKeyDown(kv::TObject* Sender, kv::Word& Key, kv::TShiftState Shift);
    void grReceiveShowHintCell(kv::TObject* Sender, int ACol, int ARow, std::string& AHint);
    void grReceiveEditButtonClick(kv::TObject* Sender);

private:
    TfrmBaseGene* ModuleOwner() const;
    bool CanPick() const;
    void ClearRow(int ARow);
};

// Edits the recipient text for the module form AOwner; the text unchanged
// when the form is cancelled.
std::string EditRecipients(TfrmBaseGene* AOwner, const std::string& AText,
                           const std::string& APortalFlag, const std::string& APortalEndpoint);

} // namespace kelm44
#endif
