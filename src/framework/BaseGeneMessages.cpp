// The form's catalogue messages, its message and error logs and the company's
// system information.
#include "framework/BaseGene.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "support/LibStrs.h"

namespace kelm44 {

std::string TfrmBaseGene::GetMessageText(const std::string& AType, const std::string& AId) {
    std::string text;
    bool found = false;
    if (IsAssigned(Manager)) try {
            text = kv::VarToStr(kv::CallMethod(Manager, "GetMessage", AType, AId));
            found = true;
        } catch (const std::exception&) {
            // A catalogue that cannot answer reads like no catalogue.
        }
    if (!found) text = kv::Format("Can not Get Message\rType= %s, ID= %s ", AType, AId);
    try {
        return KvConverter->DataToInterface(text).ToString();
    } catch (const std::exception&) {
        return text;
    }
}

int TfrmBaseGene::ShowMessageCode(const std::string& AType, const std::string& AId,
                                  std::span<const kv::Variant> AArgs, kv::TMsgDlgButtons AButtons) {
    std::string text = FormatMessageText(GetMessageText(AType, AId), AArgs);
    kv::TMsgDlgButtons buttons = AButtons.Empty() ? MessageDefaultButtons(AType) : AButtons;
    return ShowMessageDialog(text, MessageBoxKind(AType), buttons);
}

int TfrmBaseGene::ShowMessageDialog(const std::string& AText, kv::TMsgDlgType AKind,
                                    kv::TMsgDlgButtons AButtons) {
    // A page change re-running a field check shows errors only.
    if (QuietChecks && AKind != kv::mtError) return 0;
    std::unique_ptr<kv::TMessageForm, kv::TFreeDeleter> dlg(
        kv::CreateMessageDialog(AText, AKind, AButtons));
    dlg->SetCaption(Caption());
    if (GetUICodePage() != "437")
        for (int b = kv::mbYes; b <= kv::mbHelp; ++b)
            if (kv::TButton* button = dlg->Button(static_cast<kv::TMsgDlgBtn>(b)))
                button->SetCaption(
                    KvConverter->TextToInterface(ButtonCaption(button->Name())).ToString());
    TCodeConverter::ApplyModeFont(TextConvertMode(), dlg->Font());
    int result;
    {
        TBoxScope box(*this);
        result = dlg->ShowModal();
        dlg.reset();
    }
    // A mouse capture begun before the box is released.
    if (kv::TWinControl* active = ActiveControl())
        kv::Application->PostMessage(active->Handle(), kv::WM_LBUTTONUP);
    if (AKind == kv::mtError && LastFocused && LastFocused->CanFocus()) LastFocused->SetFocus();
    return result;
}

void TfrmBaseGene::ReportMessageCode(const std::string& ACode) {
#ifndef KV_REDUCED
    // Leaving a field by pressing Cancel reports nothing.
    if (btnCancel && ActiveControl() == btnCancel) return;
#endif
    if (ACode.empty()) {
        MessageCodeLog.clear();
        MessageTextLog.clear();
        return;
    }
    MessageCodeLog += ACode + "; ";
    TMessageCode code = ParseMessageCode(ACode);
    std::string number = code.Number;
    const bool shown = kv::StrToIntDef(number, 0) > 0;
    if (!shown && !number.empty()) number.erase(0, 1);
    std::string text = FormatReportText(GetMessageText(code.Type, number), code.Args);
    AppendDistinct(MessageTextLog, text);
    if (shown) ShowMessageDialog(text, MessageBoxKind(code.Type), {kv::mbOK});
}

void TfrmBaseGene::ReportError(const std::string& AText) {
#ifndef KV_REDUCED
    if (btnCancel && ActiveControl() == btnCancel) return;
#endif
    std::string text = kv::Trim(AText);
    if (text.empty()) {
        MessageCodeLog.clear();
        MessageTextLog.clear();
        return;
    }
    MessageCodeLog += "E;-1; ";
    AppendDistinct(MessageTextLog, text);
}

std::string TfrmBaseGene::GetSysInfo(const std::string& AKey) {
    if (AKey.empty()) {
        if (SysInfo && IsAssigned(CounterService))
            SysInfo->Load(kv::CallMethod(CounterService, "GetSysInfo", CompanyId));
        return {};
    }
    std::string value = SysInfo ? SysInfo->Find(AKey) : std::string();
    if (value.empty()) {
#ifndef KV_REDUCED
        return SysInfoDefault(AKey, GetUICodePage());
#else
        return value;
#endif
    }
    if (Converted) value = KvConverter->DataToInterface(value).ToString();
    return value;
}

} // namespace kelm44
