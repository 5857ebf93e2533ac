// Style changes, which sub-panel shows, the panel's two sizes and the layout of the children.
#include "controls/SelectPnl.h"
#include "platform/vcl/TextMetrics.h"
#include <algorithm>

namespace kelm44 {

using namespace kv;

namespace {

constexpr int kGap = 2, kFrame = 2, kButton = 23, kEdit = 24;

std::string Entry(const TStrings& words, int i, const std::string& current) {
    if (i < words.Count()) return words.Get(i);
    return words.Count() > 0 ? words.Get(0) : current;
}

// An auto-sized label: as large as its caption.
void FitLabel(TLabel* label, int left, int rowTop, int rowHeight) {
    int w = TextWidth(*label->Font(), label->Caption()), h = LineHeight(*label->Font());
    label->SetBounds(left, rowTop + (rowHeight - h) / 2, w, h);
}

} // namespace

void TSelectPanel::SetStyle(TSelectStyle s) {
    TSelectStyle next = s;
    bool accept = true;
    OnStyleChanging(this, style_, next, accept);
    if (!accept) return;
    ApplyStyleVisibility(next);
    if (next != style_ && (next == sp_Range || style_ == sp_Range) && !useVertical_ && !IsLoading())
        SwapOtherSize();
    LayoutFor(next);
    OnStyleChange(this, style_, next);
    style_ = next;
}

void TSelectPanel::ApplyStyleVisibility(TSelectStyle s) {
    FChoiceBox->SetVisible(s == sp_UserChoice);
    bool range = s == sp_Range || (FChoiceBox->Visible() && FChoiceBox->Checked());
    FRangePanel->SetVisible(range);
    FListPanel->SetVisible(!range);
}

// The panel keeps two shapes and changes between them.
void TSelectPanel::SwapOtherSize() {
    if (Parent() && Parent()->IsLoading()) return;
    int w = Width(), h = Height();
    SetBounds(Left(), Top(), otherWidth_, otherHeight_);
    otherWidth_ = w;
    otherHeight_ = h;
}

void TSelectPanel::UpdateLayout() {
    if (!ready_) return;
    SizeChoiceBox();
    LayoutFor(style_);
}

void TSelectPanel::SizeChoiceBox() {
    const TFont& f = *FChoiceBox->Font();
    FChoiceBox->SetBounds(FChoiceBox->Left(), FChoiceBox->Top(),
                          TextWidth(f, FChoiceBox->Caption()) + 24, TextHeight(f) + 2);
}

// Both sub-panels take the room below the group caption (and below the check
// box in sp_UserChoice); the one of the style's mode lies in front.
void TSelectPanel::LayoutFor(TSelectStyle s) {
    if (!ready_) return;
    int top = TextHeight(*Font()) + kFrame, width = std::max(0, Width() - 2 * kFrame);
    TControl* front = s == sp_Discrete ? static_cast<TControl*>(FListPanel) : FRangePanel;
    bool vertical = useVertical_;
    if (s == sp_UserChoice) {
        FChoiceBox->SetBounds(kFrame, top, FChoiceBox->Width(), FChoiceBox->Height());
        top += FChoiceBox->Height();
        front = userChoice_ ? static_cast<TControl*>(FRangePanel) : FListPanel;
        // A flat panel cannot hold two rows below its check box: the range keeps
        // one line unless the panel asks for the vertical arrangement.
    }
    int height = std::max(0, Height() - top - kFrame);
    FRangePanel->SetBounds(kFrame, top, width, height);
    FListPanel->SetBounds(kFrame, top, width, height);
    front->BringToFront();
    // sp_UserChoice always shows the second words, whatever its arrangement.
    int entry = vertical || s == sp_UserChoice ? 1 : 0;
    FBeginLabel->SetCaption(Entry(*beginWords_, entry, FBeginLabel->Caption()));
    FEndLabel->SetCaption(Entry(*finalWords_, entry, FEndLabel->Caption()));
    if (vertical)
        LayoutRangeColumn(width, height);
    else
        LayoutRangeRow(width, height);
    LayoutList(width, height);
}

// Label, edit, button, label, edit, button on one line; the edits share what is left.
void TSelectPanel::LayoutRangeRow(int width, int height) {
    int lb = TextWidth(*FBeginLabel->Font(), FBeginLabel->Caption());
    int le = TextWidth(*FEndLabel->Font(), FEndLabel->Caption());
    int button = canOpenWin_ ? kButton + kGap : 0;
    int fixed = kGap + lb + kGap + kGap + button + le + kGap + kGap + button;
    int edit = std::max(0, (width - fixed) / 2);
    int editTop = (height - kEdit) / 2, buttonTop = (height - kButton) / 2;
    int x = kGap;
    FitLabel(FBeginLabel, x, 0, height);
    x += lb + kGap;
    FBeginEdit->SetBounds(x, editTop, edit, kEdit);
    x += edit + kGap;
    FBeginButton->SetBounds(x, buttonTop, kButton, kButton);
    x += button;
    FitLabel(FEndLabel, x, 0, height);
    x += le + kGap;
    FEndEdit->SetBounds(x, editTop, edit, kEdit);
    x += edit + kGap;
    FEndButton->SetBounds(x, buttonTop, kButton, kButton);
}

// The begin row above the end row, the free height in three equal gaps.
void TSelectPanel::LayoutRangeColumn(int width, int height) {
    int labels = std::max(TextWidth(*FBeginLabel->Font(), FBeginLabel->Caption()),
                          TextWidth(*FEndLabel->Font(), FEndLabel->Caption()));
    int editLeft = kGap + labels + kGap;
    int button = canOpenWin_ ? kButton + kGap : 0;
    int edit = std::max(0, width - editLeft - button - kGap);
    int gap = std::max(0, (height - 2 * kEdit) / 3);
    int rows[] = {gap, 2 * gap + kEdit};
    FitLabel(FBeginLabel, kGap, rows[0], kEdit);
    FBeginEdit->SetBounds(editLeft, rows[0], edit, kEdit);
    FBeginButton->SetBounds(editLeft + edit + kGap, rows[0], kButton, kButton);
    FitLabel(FEndLabel, kGap, rows[1], kEdit);
    FEndEdit->SetBounds(editLeft, rows[1], edit, kEdit);
    FEndButton->SetBounds(editLeft + edit + kGap, rows[1], kButton, kButton);
}

// The list fills the sub-panel but for a column of its three buttons at the right.
void TSelectPanel::LayoutList(int width, int height) {
    int column = std::max(0, width - kButton);
    FListView->SetBounds(0, 0, std::max(0, column - kGap), height);
    FListButton->SetBounds(column, 0, kButton, kButton);
    FDeleteButton->SetBounds(column, kButton, kButton, kButton);
    FClearButton->SetBounds(column, 2 * kButton, kButton, kButton);
}

} // namespace kelm44
