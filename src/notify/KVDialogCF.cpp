/*
 * A dialog form that takes its caption from an owning form and turns F2, F3, F4 and Enter into
 * focus moves. The function keys arrive either as key presses, for the active control, or as
 * window messages that identify a control. Both routes meet in FunctionKey, which picks the DoF
 * handler. Showing the form also rewrites combo box texts when a conversion mode is on.
 */
#ifndef KV_REDUCED
#include "notify/KVDialogCF.h"

#include "controls/F2Button.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Grids.h"
#include "platform/packs/InfoPower.h"
#include "platform/vcl/StdCtrls.h"

namespace kelm44 {

KV_IMPLEMENT_CLASS(TfrmKVDialog, {
    r.Handler("FormCreate", &TfrmKVDialog::FormCreate);
    r.Handler("FormShow", &TfrmKVDialog::FormShow);
    r.Handler("FormKeyDown", &TfrmKVDialog::FormKeyDown);
    r.Handler("FormKeyPress", &TfrmKVDialog::FormKeyPress);
})

namespace {

constexpr std::uint32_t WM_F3REQUEST = WM_LOOKUPREQUEST + 1;
constexpr std::uint32_t WM_F4REQUEST = WM_LOOKUPREQUEST + 2;

} // namespace

TfrmKVDialog::TfrmKVDialog(kv::TComponent* AOwner) : TKVForm(AOwner) {}

void TfrmKVDialog::FormCreate(kv::TObject* Sender) {
    TKVForm::FormCreate(Sender);
    if (auto* owner = dynamic_cast<kv::TCustomForm*>(Owner())) SetCaption(owner->Caption());
    ConvertForm();
}

void TfrmKVDialog::FormShow(kv::TObject* Sender) {
    TKVForm::FormShow(Sender);
    // The owner's caption again: a language file may have set the dialog's own.
    if (auto* owner = dynamic_cast<kv::TCustomForm*>(Owner())) SetCaption(owner->Caption());
    if (DataConvertMode() == 0 && TextConvertMode() == 0) return;
    // A converted item shows its text part only, as the combo's own display does.
    for (kv::TComponent* c : ComponentList()) {
        auto* combo = dynamic_cast<kv::TwwDBComboBox*>(c);
        if (!combo || !combo->DataSource() || !combo->DataSource()->DataSet() ||
            combo->DataField().empty() || combo->ItemIndex() < 0)
            continue;
        try {
            const std::string item = combo->Items()->Get(combo->ItemIndex());
            // Items may hold text and value split by a tab: "Open\t1" shows "Open". Without a tab,
            // find gives npos and substr keeps the whole item.
            combo->SetText(item.substr(0, item.find('\t')));
        } catch (const std::exception&) { // a combo that refuses keeps its text
        }
    }
}

void TfrmKVDialog::DoF2Key(kv::Word, kv::TControl* AControl) {
    auto* w = dynamic_cast<kv::TWinControl*>(AControl);
    // The cast gives null for a null or non-windowed control, so such a request does nothing.
    if (w && w->CanFocus()) w->SetFocus();
}

void TfrmKVDialog::DoF3Key(kv::Word AKey, kv::TControl* AControl) {
    // The qualified call bypasses virtual dispatch, so a descendant's own DoF2Key does not run for
    // F3.
    TfrmKVDialog::DoF2Key(AKey, AControl);
}

void TfrmKVDialog::DoF4Key(kv::Word AKey, kv::TControl* AControl) {
    TfrmKVDialog::DoF2Key(AKey, AControl);
}

void TfrmKVDialog::FunctionKey(kv::Word AKey, kv::TControl* AControl) {
    if (AKey == kv::VK_F2)
        DoF2Key(AKey, AControl);
    else if (AKey == kv::VK_F3)
        DoF3Key(AKey, AControl);
    else
        DoF4Key(AKey, AControl);
}

void TfrmKVDialog::FormKeyDown(kv::TObject*, kv::Word& Key, kv::TShiftState) {
    if (Key != kv::VK_F2 && Key != kv::VK_F3 && Key != kv::VK_F4) return;
    const kv::Word key = Key;
    // Cleared before the handler runs, so the key counts as consumed even if the handler raises;
    // the copy keeps its value.
    Key = 0;
    FunctionKey(key, ActiveControl());
}

void TfrmKVDialog::FormKeyPress(kv::TObject*, char& Key) {
    if (Key != '\r') return;
    kv::TWinControl* active = ActiveControl();
    // Memos and string grids keep Enter for themselves; elsewhere it moves to the next tab stop.
    if (!active || dynamic_cast<kv::TCustomMemo*>(active) || dynamic_cast<kv::TStringGrid*>(active))
        return;
    Key = 0;
    SelectNext(active, true, true);
}

void TfrmKVDialog::WndProc(kv::TMessage& M) {
    if (M.Msg == WM_LOOKUPREQUEST || M.Msg == WM_F3REQUEST || M.Msg == WM_F4REQUEST) {
        // Relies on message and key codes both being consecutive: WM_F4REQUEST is offset 2, giving
        // VK_F2 + 2, which is VK_F4.
        const kv::Word key = static_cast<kv::Word>(kv::VK_F2 + (M.Msg - WM_LOOKUPREQUEST));
        if (kv::TControl* c = ControlOfMessage(M.LParam)) FunctionKey(key, c);
        return;
    }
    TKVForm::WndProc(M);
}

} // namespace kelm44
#endif
