/*
 * Builds the selection panel: a check box, a range sub-panel with two masked edits, and a list
 * sub-panel with its buttons, and wires their events to the panel. The constructor fills the word
 * and hint lists, creates the children, hooks them, then sets ready_, which the list handlers test
 * before touching a child. From then on, setters and child events store a value, update the
 * children and rerun the layout where sizes may change. style_ and userChoice_ together decide
 * which mode applies. Handlers call the panel's public events with the panel or the child as
 * sender, and the buttons run OpenLookup, DeleteSelectedRows and ClearList.
 */
#include "controls/SelectPnl.h"
#include "platform/vcl/ClassBuilder.h"

namespace kelm44 {

using namespace kv;

KV_IMPLEMENT_CLASS(TYenMaskEdit, {})
KV_IMPLEMENT_CLASS(TYenListView, {})

KV_IMPLEMENT_CLASS(TSelectPanel, {
    r.Enum("Style", &TSelectPanel::Style, &TSelectPanel::SetStyle);
    r.Bool("UserChoice", &TSelectPanel::UserChoice, &TSelectPanel::SetUserChoice);
    r.String("HintWord", &TSelectPanel::HintWord, &TSelectPanel::SetHintWord);
    r.Class("BeginWords", &TSelectPanel::BeginWords, &TSelectPanel::SetBeginWords);
    r.Class("FinalWords", &TSelectPanel::FinalWords, &TSelectPanel::SetFinalWords);
    r.Class("ChildHints", &TSelectPanel::ChildHints, &TSelectPanel::SetChildHints);
    r.Bool("UseVertical", &TSelectPanel::UseVertical, &TSelectPanel::SetUseVertical);
    r.Integer("OtherWidth", &TSelectPanel::OtherWidth, &TSelectPanel::SetOtherWidth);
    r.Integer("OtherHeight", &TSelectPanel::OtherHeight, &TSelectPanel::SetOtherHeight);
    r.Bool("CanOpenWin", &TSelectPanel::CanOpenWin, &TSelectPanel::SetCanOpenWin);
    r.Integer("GlyphIndex", &TSelectPanel::GlyphIndex, &TSelectPanel::SetGlyphIndex);
    r.String("EditMask", &TSelectPanel::EditMask, &TSelectPanel::SetEditMask);
    r.Enum("ValueType", &TSelectPanel::ValueType, &TSelectPanel::SetValueType);
    r.Enum("DateType", &TSelectPanel::DateType, &TSelectPanel::SetDateType);
    r.String("DateSign", &TSelectPanel::DateSign, &TSelectPanel::SetDateSign);
    r.Bool("AutoChangeDateSite", &TSelectPanel::AutoChangeDateSite,
           &TSelectPanel::SetAutoChangeDateSite);
    r.String("Discard", &TSelectPanel::Discard, &TSelectPanel::SetDiscard);
    r.Bool("UseDiscard", &TSelectPanel::UseDiscard, &TSelectPanel::SetUseDiscard);
    r.Enum("CheckDuplicate", &TSelectPanel::CheckDuplicate, &TSelectPanel::SetCheckDuplicate);
    r.Bool("SortListBox", &TSelectPanel::SortListBox, &TSelectPanel::SetSortListBox);
    r.Class("Columns", &TSelectPanel::Columns, &TSelectPanel::SetColumns);
    r.Class("ColumnCaptions", &TSelectPanel::ColumnCaptions, &TSelectPanel::SetColumnCaptions);
    r.Bool("ColumnsAutoSize", &TSelectPanel::ColumnsAutoSize, &TSelectPanel::SetColumnsAutoSize);
    r.Bool("ShowColumnHeader", &TSelectPanel::ShowColumnHeader, &TSelectPanel::SetShowColumnHeader);
    r.Bool("HideSelection", &TSelectPanel::HideSelection, &TSelectPanel::SetHideSelection);
    r.Event("OnTypeClick", &TSelectPanel::OnTypeClick);
    r.Event("OnClearClick", &TSelectPanel::OnClearClick);
    r.Event("OnDeleteClick", &TSelectPanel::OnDeleteClick);
    r.Event("OnOpenWinClick", &TSelectPanel::OnOpenWinClick);
    r.Event("OnStyleChanging", &TSelectPanel::OnStyleChanging);
    r.Event("OnStyleChange", &TSelectPanel::OnStyleChange);
    r.Event("OnItemSelect", &TSelectPanel::OnItemSelect);
    r.Event("OnItemChange", &TSelectPanel::OnItemChange);
    r.Event("OnItemChanging", &TSelectPanel::OnItemChanging);
})

// ---------------------------------------------------------------- the edits

TYenMaskEdit::TYenMaskEdit(TComponent* owner) : TMaskEdit(owner) {}

// Only the notification is held back; the text itself still changes. SetEditMask relies on this
// while it empties and refills the begin edit.
void TYenMaskEdit::Change() {
    if (!FSuppressChange) TMaskEdit::Change();
}

// ---------------------------------------------------------------- the panel

namespace {

// The order is fixed by ApplyChildHints, which gives entry i to child i: entry 0 to the check box,
// 1 and 2 to the begin edit and its button, 3 and 4 to the end pair, 5 to the list, 6 to 8 to the
// list's lookup, delete and clear buttons. Moving an entry moves its hint to another control.
const char* const kDefaultHints[] = {
    "用户自定输入方式",  "区间选择-起始信息",     "区间选择-起始信息开窗",
    "区间选择-截止信息", "区间选择-截止信息开窗", "多选-己选择的信息",
    "多选-信息开窗",     "多选-删除一笔信息",     "多选-删除己选信息",
};

constexpr int kButtonSize = 23, kEditHeight = 24;

// The panel is both owner and parent here, so the sub-panel lives as long as the panel's
// components do. Without bevels and with a blank caption it draws no frame or text of its own
// inside the group box.
kv::TPanel* MakeSubPanel(TSelectPanel* panel) {
    auto* p = New<kv::TPanel>(panel);
    p->SetParent(panel);
    p->SetBevelOuter(bvNone);
    p->SetBevelInner(bvNone);
    p->SetCaption(" ");
    return p;
}

// The owner is the panel whichever sub-panel is the parent, so ownership stays in one place. The
// position 0, 0 is provisional and only the size matters until the layout runs.
template <class B> B* MakeButton(TSelectPanel* panel, TWinControl* parent, int glyph) {
    B* b = New<B>(panel);
    b->SetParent(parent);
    b->SetBounds(0, 0, kButtonSize, kButtonSize);
    b->SetFlat(true);
    b->SetGlyphIndex(glyph);
    return b;
}

} // namespace

// The order of steps matters: CreateChildren reads entry 0 of both word lists, so they are filled
// first, and ready_ turns true only when all the child pointers are set and hooked.
TSelectPanel::TSelectPanel(TComponent* owner)
    : TGroupBox(owner), beginWords_(std::make_unique<TStringList>()),
      finalWords_(std::make_unique<TStringList>()), childHints_(std::make_unique<TStringList>()),
      columnCaptions_(std::make_unique<TStringList>()) {
    SetBounds(Left(), Top(), 353, 45);
    // Two entries are kept because WordsChanged chooses between them: entry 1 under sp_UserChoice,
    // entry 0 under the other styles.
    beginWords_->Add("起");
    beginWords_->Add("起");
    finalWords_->Add("止");
    finalWords_->Add("止");
    // Stored without being applied: a description that carries hints applies them.
    for (const char* h : kDefaultHints)
        childHints_->Add(h);
    CreateChildren();
    HookChildren();
    ready_ = true;
    ApplyStyleVisibility(style_);
    UpdateLayout();
}

TSelectPanel::~TSelectPanel() {
    // The children go with the panel's components; nothing may reach back here.
    ready_ = false;
}

// Requires filled word lists. No event is hooked yet, so setting the check box, captions and
// glyphs here reaches none of the panel's handlers.
void TSelectPanel::CreateChildren() {
    FChoiceBox = New<TYenCheckBox>(this);
    FChoiceBox->SetParent(this);
    FChoiceBox->SetCaption("区间选择");
    FChoiceBox->SetChecked(userChoice_);

    FRangePanel = MakeSubPanel(this);
    FBeginLabel = New<TLabel>(this);
    FBeginLabel->SetParent(FRangePanel);
    FBeginLabel->SetCaption(beginWords_->Get(0));
    FBeginEdit = New<TYenMaskEdit>(this);
    FBeginEdit->SetParent(FRangePanel);
    FBeginEdit->SetHeight(kEditHeight);
    FBeginButton = MakeButton<TF2Button>(this, FRangePanel, glyphIndex_);
    FEndLabel = New<TLabel>(this);
    FEndLabel->SetParent(FRangePanel);
    FEndLabel->SetCaption(finalWords_->Get(0));
    FEndEdit = New<TYenMaskEdit>(this);
    FEndEdit->SetParent(FRangePanel);
    FEndEdit->SetHeight(kEditHeight);
    FEndButton = MakeButton<TF2Button>(this, FRangePanel, glyphIndex_);

    FListPanel = MakeSubPanel(this);
    FListButton = MakeButton<TF2Button>(this, FListPanel, glyphIndex_);
    FDeleteButton = MakeButton<TGSpeedButton>(this, FListPanel, 47);
    FDeleteButton->SetNumGlyphs(1);
    FClearButton = MakeButton<TGSpeedButton>(this, FListPanel, 4);
    FClearButton->SetNumGlyphs(2);
    FListView = New<TYenListView>(this);
    FListView->SetParent(FListPanel);
    FListView->SetViewStyle(vsReport);
    FListView->SetMultiSelect(true);
    FListView->SetRowSelect(true);
    FListView->SetReadOnly(true);
    // Selected rows stay marked when the focus moves elsewhere, so the user still sees what the
    // delete button would remove.
    FListView->SetHideSelection(false);
    FListView->SetShowColumnHeaders(false);
    // The list does not sort on its own; the order changes through SortByColumn, with OnCompare
    // handing each pair to CompareRows.
    FListView->SetSortType(stNone);
    FListView->SetCursor(crHandPoint);

    for (TF2Button* b : {FBeginButton, FEndButton, FListButton})
        b->SetNumGlyphs(1);
    FBeginButton->SetAutoAlign(true);
    FEndButton->SetAutoAlign(true);
    FListButton->SetAutoAlign(false);
}

// Mouse events of a child reach the panel's own, in panel coordinates; the
// sender is the child for the edits and the list, the panel otherwise.
void TSelectPanel::ForwardMouse(TControl* child, bool childIsSender) {
    // Adds up the offsets from the child to the panel, whose own position is not added. With an
    // edit at (30, 5) in a sub-panel at (2, 15), a click at (4, 6) in the edit becomes (36, 26).
    // The captures are by value because the handlers that copy this lambda outlive the call.
    auto origin = [this, child](int& x, int& y) {
        for (const TControl* c = child; c && c != this; c = c->Parent()) {
            x += c->Left();
            y += c->Top();
        }
    };
    TObject* sender = childIsSender ? static_cast<TObject*>(child) : this;
    child->OnMouseDown = [this, sender, origin](TObject*, TMouseButton b, TShiftState s, int x,
                                                int y) {
        origin(x, y);
        OnMouseDown(sender, b, s, x, y);
    };
    child->OnMouseUp = [this, sender, origin](TObject*, TMouseButton b, TShiftState s, int x,
                                              int y) {
        origin(x, y);
        OnMouseUp(sender, b, s, x, y);
    };
    child->OnMouseMove = [this, sender, origin](TObject*, TShiftState s, int x, int y) {
        origin(x, y);
        OnMouseMove(sender, s, x, y);
    };
}

void TSelectPanel::HookChildren() {
    // Clicks of the labels, sub-panels, edits and list, double clicks of those
    // and of the check box; the edits and the list are their own senders.
    for (TControl* c :
         std::initializer_list<TControl*>{FBeginLabel, FEndLabel, FRangePanel, FListPanel}) {
        c->OnClick = [this](TObject*) { OnClick(this); };
        c->OnDblClick = [this](TObject*) { OnDblClick(this); };
    }
    for (TControl* c : std::initializer_list<TControl*>{FBeginEdit, FEndEdit, FListView}) {
        c->OnClick = [this](TObject* s) { OnClick(s); };
        c->OnDblClick = [this](TObject* s) { OnDblClick(s); };
    }
    FChoiceBox->OnDblClick = [this](TObject*) { OnDblClick(this); };
    // The check box click is not passed on as the panel's OnClick: it switches the mode and is
    // reported through OnTypeClick.
    FChoiceBox->OnClick = TNotifyEvent(this, &TSelectPanel::ChoiceBoxClick);

    for (TControl* c : std::initializer_list<TControl*>{
             FChoiceBox, FRangePanel, FBeginLabel, FEndLabel, FListPanel, FBeginButton, FEndButton,
             FListButton, FDeleteButton, FClearButton})
        ForwardMouse(c, false);
    for (TControl* c : std::initializer_list<TControl*>{FBeginEdit, FEndEdit, FListView})
        ForwardMouse(c, true);

    // The key is passed by reference, so a panel handler that changes or clears it does so for the
    // child as well.
    for (TWinControl* w :
         std::initializer_list<TWinControl*>{FChoiceBox, FBeginEdit, FEndEdit, FListView}) {
        w->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { OnKeyDown(s, k, sh); };
        w->OnKeyUp = [this](TObject* s, Word& k, TShiftState sh) { OnKeyUp(s, k, sh); };
        w->OnKeyPress = [this](TObject* s, char& k) { OnKeyPress(s, k); };
    }

    FBeginButton->OnClick = [this](TObject*) { OpenLookup(FBeginEdit); };
    FEndButton->OnClick = [this](TObject*) { OpenLookup(FEndEdit); };
    FListButton->OnClick = [this](TObject*) { OpenLookup(FListView); };
    FDeleteButton->OnClick = [this](TObject*) { DeleteSelectedRows(); };
    FClearButton->OnClick = [this](TObject*) { ClearList(); };

    // The index is derived here from the item, with -1 standing for no item.
    FListView->OnSelectItem = [this](TObject* s, TListItem* item, bool selected) {
        if (OnItemSelect) OnItemSelect(s, item, item ? item->Index() : -1, selected);
    };
    FListView->OnChange = [this](TObject* s, TListItem* item, TItemChange c) {
        OnItemChange(s, item, c);
    };
    // allow travels by reference, so the panel's handler can refuse the change to the list.
    FListView->OnChanging = [this](TObject* s, TListItem* item, TItemChange c, bool& allow) {
        OnItemChanging(s, item, c, allow);
    };
    FListView->OnColumnClick = [this](TObject*, TListColumn* col) {
        if (col) SortByColumn(col->Index());
    };
    FListView->OnCompare = [this](TObject*, TListItem* a, TListItem* b, int, int& result) {
        result = CompareRows(*a, *b);
    };

    // Hooked after the constructor has filled the lists, so the defaults trigger nothing. Because
    // the lists report their own changes, editing one through the pointer a property returns has
    // the same effect as assigning the property.
    beginWords_->OnChange = [this](TObject*) { WordsChanged(*beginWords_); };
    finalWords_->OnChange = [this](TObject*) { WordsChanged(*finalWords_); };
    childHints_->OnChange = [this](TObject*) { ApplyChildHints(); };
    columnCaptions_->OnChange = [this](TObject*) { ColumnCaptionsChanged(); };
}

bool TSelectPanel::IsRangeMode() const {
    return style_ == sp_Range || (style_ == sp_UserChoice && userChoice_);
}

// Walks down the whole tree of controls with an explicit stack, so the edits and buttons inside
// the sub-panels are reached too. A child's individual state is not remembered: enabling the panel
// also enables a child that had been disabled on its own.
void TSelectPanel::SetEnabled(bool v) {
    TGroupBox::SetEnabled(v);
    std::vector<TWinControl*> stack{this};
    while (!stack.empty()) {
        TWinControl* w = stack.back();
        stack.pop_back();
        for (TControl* c : w->ControlList()) {
            c->SetEnabled(v);
            if (auto* cw = dynamic_cast<TWinControl*>(c)) stack.push_back(cw);
        }
    }
}

void TSelectPanel::SetFocus() {
    TGroupBox::SetFocus();
    if (!IsRangeMode()) FListView->SetFocus();
}

// Visibility and layout are worked out again from the property values as they stand once loading
// is done.
void TSelectPanel::Loaded() {
    TGroupBox::Loaded();
    ApplyStyleVisibility(style_);
    UpdateLayout();
}

void TSelectPanel::Resize() {
    TGroupBox::Resize();
    UpdateLayout();
}

void TSelectPanel::FontChanged() {
    TGroupBox::FontChanged();
    UpdateLayout();
}

void TSelectPanel::DoExit() {
    NormaliseRange();
    TGroupBox::DoExit();
}

// ---------------------------------------------------------------- setters

void TSelectPanel::SetUserChoice(bool v) {
    // The value is dropped under the other styles, so Style has to be set to sp_UserChoice before
    // UserChoice.
    if (style_ != sp_UserChoice) return;
    FChoiceBox->SetChecked(v);
    ShowMode();
}

void TSelectPanel::ChoiceBoxClick(TObject*) {
    if (style_ == sp_UserChoice) ShowMode();
}

// The mode the check box now shows comes to the front.
void TSelectPanel::ShowMode() {
    // The check box is the source and userChoice_ follows it. The field is updated first because
    // IsRangeMode depends on it, and OnTypeClick comes last so that its handler finds the new mode
    // in place.
    userChoice_ = FChoiceBox->Checked();
    (userChoice_ ? static_cast<TControl*>(FRangePanel) : FListPanel)->BringToFront();
    ApplyStyleVisibility(style_);
    OnTypeClick(this);
}

std::string TSelectPanel::HintWord() const {
    return FChoiceBox->Caption();
}

void TSelectPanel::SetHintWord(const std::string& s) {
    FChoiceBox->SetCaption(s);
    SizeChoiceBox();
}

void TSelectPanel::AssignWords(TStringList& words, const TStrings* source) {
    // Copied first: the source may be the list itself.
    std::vector<std::string> first;
    // At most two words are taken, so a source of four lines gives its first two. A null source
    // gives none and leaves the list empty.
    for (int i = 0; source && i < source->Count() && i < 2; ++i)
        first.push_back(source->Get(i));
    // The update bracket turns the clearing and adding into one change, so WordsChanged does not
    // run for a half-filled list.
    words.BeginUpdate();
    words.Clear();
    for (const std::string& w : first)
        words.Add(w);
    words.EndUpdate();
}

// A list of words that changed: the labels show their entry and the rows are laid out again.
void TSelectPanel::WordsChanged(TStringList& words) {
    // An emptied list leaves the label with its last caption, as there is no entry to show.
    if (!ready_ || words.Count() == 0) return;
    // The list is recognised by its address, so the argument has to be the member itself and not a
    // copy.
    TLabel* label = &words == beginWords_.get() ? FBeginLabel : FEndLabel;
    // With the words "a" and "b", sp_UserChoice shows "b" and the other styles show "a"; with "a"
    // alone, all of them show "a".
    int entry = style_ == sp_UserChoice && words.Count() > 1 ? 1 : 0;
    label->SetCaption(words.Get(entry));
    UpdateLayout();
}

void TSelectPanel::SetChildHints(const TStrings* s) {
    if (s) childHints_->Assign(s);
}

void TSelectPanel::ApplyChildHints() {
    if (!ready_) return;
    TControl* children[] = {FChoiceBox, FBeginEdit,  FBeginButton,  FEndEdit,    FEndButton,
                            FListView,  FListButton, FDeleteButton, FClearButton};
    // Fewer than nine hints leave the remaining children with the hints they had; lines past the
    // ninth are ignored.
    for (int i = 0; i < childHints_->Count() && i < 9; ++i)
        children[i]->SetHint(childHints_->Get(i));
}

void TSelectPanel::SetGlyphIndex(int n) {
    if (n == glyphIndex_) return;
    // The begin button takes the new index first and the other two copy what it then reports, so
    // the three show the same glyph. If one throws, all are set to 0, each in its own try so that
    // one failure does not keep the others from being reset.
    try {
        FBeginButton->SetGlyphIndex(n);
        FEndButton->SetGlyphIndex(FBeginButton->GlyphIndex());
        FListButton->SetGlyphIndex(FBeginButton->GlyphIndex());
        glyphIndex_ = n;
    } catch (const std::exception&) {
        for (TF2Button* b : {FBeginButton, FEndButton, FListButton}) {
            try {
                b->SetGlyphIndex(0);
            } catch (const std::exception&) {
            }
        }
    }
}

void TSelectPanel::SetCanOpenWin(bool v) {
    if (v == canOpenWin_) return;
    canOpenWin_ = v;
    for (TF2Button* b : {FBeginButton, FEndButton, FListButton})
        b->SetVisible(v);
    UpdateLayout();
}

void TSelectPanel::SetUseVertical(bool v) {
    // Applies to sp_Range only, so Style has to be set first. During loading the swap is skipped,
    // which leaves the other size as the description gives it.
    if (style_ != sp_Range || v == useVertical_) return;
    useVertical_ = v;
    if (!IsLoading()) SwapOtherSize();
    UpdateLayout();
}

void TSelectPanel::SetEditMask(const std::string& mask) {
    editMask_ = mask;
    std::string saved = FBeginEdit->Text(), oldMask = FBeginEdit->EditMask();
    // Emptying, masking and refilling the edit would otherwise raise OnChange for texts the user
    // never typed.
    FBeginEdit->FSuppressChange = true;
    try {
        FBeginEdit->Clear();
        FBeginEdit->SetEditMask(mask);
        FEndEdit->SetEditMask(mask);
        // Has to be read between setting the mask and restoring the text: only then does the edit
        // hold nothing but the mask's blanks.
        FBlankText = FBeginEdit->Text();
        try {
            FBeginEdit->SetText(saved);
        } catch (const EDBEditError&) {
            // What does not fit the new mask is dropped, as changing the mask would.
            FBeginEdit->SetText(ReformatMask(saved, oldMask, mask));
        }
    } catch (...) {
        // The flag is cleared on failure too; left set, the begin edit would raise no OnChange
        // from then on.
        FBeginEdit->FSuppressChange = false;
        throw;
    }
    FBeginEdit->FSuppressChange = false;
}

void TSelectPanel::SetItems(const TListItems* items) {
    if (items) FListView->Items()->Assign(*items);
}

void TSelectPanel::SetColumns(const TListColumns* columns) {
    FListView->SetColumns(columns);
}

// The list is refilled from the columns at each call, so the returned pointer stays owned by the
// panel and its content is a snapshot that the next read overwrites. readingCaptions_ keeps
// ColumnCaptionsChanged from taking the refill for an assignment, which would clear and rebuild
// the columns on a mere read.
TStrings* TSelectPanel::ColumnCaptions() const {
    readingCaptions_ = true;
    columnCaptions_->BeginUpdate();
    columnCaptions_->Clear();
    for (int i = 0; i < FListView->Columns()->Count(); ++i)
        columnCaptions_->Add(FListView->Column(i)->Caption());
    columnCaptions_->EndUpdate();
    readingCaptions_ = false;
    return columnCaptions_.get();
}

void TSelectPanel::SetColumnCaptions(const TStrings* s) {
    // The panel's own list needs no assignment, since changes made to it directly have already
    // reached the columns through its OnChange. Null is ignored.
    if (s && s != columnCaptions_.get()) columnCaptions_->Assign(s);
}

// The caption list changed (assigned, or filled by a description): one column per line.
void TSelectPanel::ColumnCaptionsChanged() {
    if (readingCaptions_ || !ready_) return;
    // The old columns are discarded, not matched by caption: three lines give three new columns,
    // and an empty list leaves none.
    TListColumns* cols = FListView->Columns();
    cols->BeginUpdate();
    cols->Clear();
    for (int i = 0; i < columnCaptions_->Count(); ++i)
        cols->Add()->SetCaption(columnCaptions_->Get(i));
    cols->EndUpdate();
    for (int i = 0; i < cols->Count(); ++i)
        cols->Items(i)->SetWidth(ColumnTextWidth);
}

// ---------------------------------------------------------------- buttons

void TSelectPanel::OpenLookup(TWinControl* target) {
    // A handler on the way (the form's lookup above all) may free the panel.
    std::weak_ptr<void> life = LifeToken();
    // Moving the focus runs exit and enter handlers, hence the first check of the life token. A
    // target that cannot take the focus still gets its lookup request.
    if (target->CanFocus()) target->SetFocus();
    if (life.expired()) return;
    SendLookupRequest(target);
    // Raised after the request has returned, and only while the panel still exists, since both the
    // event and the target belong to it.
    if (!life.expired()) OnOpenWinClick(this, target);
}

void TSelectPanel::ClearList() {
    // The rows are gone before OnClearClick is raised, so its handler cannot refuse, unlike that
    // of OnDeleteClick.
    FListView->ClearRows();
    if (FListView->CanFocus()) FListView->SetFocus();
    OnClearClick(this);
}

void TSelectPanel::DeleteSelectedRows() {
    // Starts as true so that the rows are deleted when no handler is assigned.
    bool accept = true;
    OnDeleteClick(this, accept);
    if (!accept) return;
    TListItems* items = FListView->Items();
    items->BeginUpdate();
    // Runs backwards because a deletion shifts the rows after it. With rows 1 and 3 of five
    // selected, 4 is passed over, 3 deleted, 2 passed over, 1 deleted, and the loop ends before
    // row 0 as nothing is selected any more.
    for (int i = items->Count() - 1; i >= 0 && items->SelectedCount() > 0; --i)
        if (items->Item(i)->Selected()) items->Delete(i);
    items->EndUpdate();
}

} // namespace kelm44
