// Showing the form, its option pages, its keyboard conventions and the
// messages it answers.
#include "framework/BaseGene.h"

#include "controls/KvRadioGroup.h"
#include "controls/SelectPnl.h"
#include "support/FileProperties.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/Grids.h"

namespace kelm44 {

// ---- showing and the pages --------------------------------------------------------

void TfrmBaseGene::FormShow(kv::TObject* Sender) {
    TKVForm::FormShow(Sender);
    kv::TControl::SetCaption(ProgramTitle + "[" + CaptionTail + "]");
    if (pgOption->PageCount() > 0) {
        pgOption->SetActivePageIndex(0);
        pgOptionChange(pgOption);
    }
    ConvertForm();
    SetupSchemeColumns();
    LoadSchemeList();
}

void TfrmBaseGene::SetCaption(const std::string& ATitle) {
    std::string t = ATitle;
    if (!IsDll()) t += TextOf("TfrmBaseGene", "sExeVer", "[您现在运行的是Exe版本!]", false);
    ProgramTitle = t;
    kv::TControl::SetCaption(t + "[" + CaptionTail + "]");
}

void TfrmBaseGene::pgOptionChange(kv::TObject* Sender) {
    FocusFirstControl(pgOption->ActivePage());
}

void TfrmBaseGene::FocusFirstControl(kv::TTabSheet* APage) {
    if (!APage) return;
    kv::TWinControl* target = nullptr;
    for (int k = 0; !target; ++k) {
        kv::TWinControl* found = nullptr;
        for (kv::TControl* c : APage->ControlList())
            if (auto* w = dynamic_cast<kv::TWinControl*>(c); w && w->TabOrder() == k) {
                found = w;
                break;
            }
        if (!found) return;
        if (found->Enabled()) target = found;
    }
    if (auto* panel = dynamic_cast<TSelectPanel*>(target))
        target = panel->IsRangeMode() ? static_cast<kv::TWinControl*>(panel->BeginEdit())
                                      : panel->ListView();
    if (target && target->CanFocus()) target->SetFocus();
}

void TfrmBaseGene::pgOptionChanging(kv::TObject* Sender, bool& AllowChange) {
    kv::TWinControl* active = ActiveControl();
    if (!active) return;
    // An edit inside a selection panel is checked by the panel's exit.
    if (TSelectPanel* panel = EnclosingSelectPanel(active)) active = panel;
    QuietChecks = true;
    try {
        CheckFailed = false;
        active->OnExit(active);
    } catch (...) {
        QuietChecks = false;
        throw;
    }
    QuietChecks = false;
    AllowChange = !CheckFailed;
}

void TfrmBaseGene::tsOption2Show(kv::TObject* Sender) {
    if (SystemPageArranged) return;
    ArrangeSystemPage();
    SystemPageArranged = true;
}

void TfrmBaseGene::ArrangeSystemPage() {
    if (tsOption2->Parent()) tsOption2->SetFont(tsOption2->Parent()->Font());
    tsOption2->Font()->SetSize(9);
    if (Width() < 315) SetWidth(315);
    if (Height() < 110) SetHeight(110);
    lblToday->SetAutoSize(true);
    lblToday->SetBounds(8, 12, lblToday->Width(), lblToday->Height());
    edPrintDate->SetBounds(60, 8, 85, edPrintDate->Height());
    btnPrintDate->SetAutoAlign(true);
}

// ---- keys ---------------------------------------------------------------------------

void TfrmBaseGene::FormKeyDown(kv::TObject* Sender, kv::Word& Key, kv::TShiftState Shift) {
    const kv::TShiftState mods = Shift * kv::TShiftState{kv::ssShift, kv::ssAlt, kv::ssCtrl};
    const bool ctrl = mods.Contains(kv::ssCtrl);
    switch (Key) {
    case kv::VK_ESCAPE:
        Close();
        return;
    case kv::VK_F1:
        ShowHelp();
        return;
    case kv::VK_F2:
        HandleF2(kv::VK_F2, ActiveControl());
        return;
    default:
        break;
    }
    if (Key == 'V' && mods == kv::TShiftState{kv::ssCtrl, kv::ssAlt}) {
        ShowFileProperties(ModuleFileName);
        return;
    }
    bool back =
        (ctrl && Key == kv::VK_TAB && mods.Contains(kv::ssShift)) || (ctrl && Key == kv::VK_PRIOR);
    bool next =
        (ctrl && Key == kv::VK_TAB && !mods.Contains(kv::ssShift)) || (ctrl && Key == kv::VK_NEXT);
    if (back || next) {
        pgOption->SelectNextPage(next);
        Key = 0;
    }
}

void TfrmBaseGene::FormKeyPress(kv::TObject* Sender, char& Key) {
    if (Key == '\r') EnterKey(Key);
}

namespace {

// Enter on a grid of the draw-grid family: the next cell, a new row after the last.
void GridEnter(kv::TStringGrid& G) {
    if (G.Col() >= G.ColCount() - 1) {
        if (G.Row() >= G.RowCount() - 1) G.SetRowCount(G.RowCount() + 1);
        G.FocusCell(G.FixedCols(), G.Row() + 1);
    } else {
        G.SetCol(G.Col() + 1);
    }
}

} // namespace

bool TfrmBaseGene::IsEnterNextPage(const kv::TControl* AControl) const {
    if (!AControl) return false;
    auto listed = [&](const kv::TControl* c) {
        return std::find(EnterNextPageControls.begin(), EnterNextPageControls.end(), c) !=
               EnterNextPageControls.end();
    };
    if (listed(AControl)) return true;
    if (TSelectPanel* panel = RangeEditPanel(AControl); panel && listed(panel)) return true;
    auto* group = dynamic_cast<TKvRadioGroup*>(AControl->Parent());
    return group && listed(group);
}

void TfrmBaseGene::EnterKey(char& Key) {
    kv::TWinControl* active = ActiveControl();
    if (!active) return;
    if (auto* grid = dynamic_cast<kv::TStringGrid*>(active)) {
        Key = 0;
        GridEnter(*grid);
        return;
    }
    auto* memo = dynamic_cast<kv::TCustomMemo*>(active);
    const int line = memo ? memo->CaretLine() : 0;
    if (memo && line <= 1) return; // a new line
    Key = 0;
    if (!IsEnterNextPage(active)) {
        SelectNext(active, true, true);
        return;
    }
    if (pgOption->TabIndex() >= 0 && pgOption->TabIndex() < pgOption->TabCount() - 1)
        pgOption->SelectNextPage(true);
}

void TfrmBaseGene::HandleF2(kv::Word AKey, kv::TControl* AControl) {
    auto* w = dynamic_cast<kv::TWinControl*>(AControl);
    if (w && w->CanFocus()) w->SetFocus();
    if (AControl && AControl == edPrintDate) {
        // Without a picker the date stays as it is.
        std::string picked = PickDate(edPrintDate->Text(), true);
        if (!picked.empty()) edPrintDate->SetText(picked);
    }
}

bool TfrmBaseGene::ShowHelp() {
    std::string module, topic;
    if (!HelpTopic(ProgramId, module, topic)) return false;
    try {
        kv::CallMethod(Manager, "CallHelp", kv::VarArrayOf({module, topic}));
        return true;
    } catch (const std::exception& e) {
        ReportError(e.what());
        return false;
    }
}

void TfrmBaseGene::FormResize(kv::TObject* Sender) {
    kv::RepaintWindow(HostWindow);
}

void TfrmBaseGene::btnOkClick(kv::TObject* Sender) {}

void TfrmBaseGene::btnCancelClick(kv::TObject* Sender) {
    Close();
}

void TfrmBaseGene::WndProc(kv::TMessage& M) {
    switch (M.Msg) {
    case kv::CM_FOCUSCHANGED:
        LastFocused = ActiveControl();
        break;
    case WM_LOOKUPREQUEST:
        if (kv::TControl* c = ControlOfMessage(M.LParam)) HandleF2(kv::VK_F2, c);
        return;
    case kv::WM_MOVE:
        TKVForm::WndProc(M);
        kv::RepaintWindow(HostWindow);
        return;
    default:
        break;
    }
    TKVForm::WndProc(M);
}

} // namespace kelm44
