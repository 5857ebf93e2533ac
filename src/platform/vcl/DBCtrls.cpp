#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

namespace kv {

// The published ReadOnly is the link's flag, reached through DataReadOnly. The edit's own
// read-only state is a different one, which the link's OnEditingChange callback sets.
KV_IMPLEMENT_CLASS(TDBEdit, {
    r.Bool("AutoSelect", &TDBEdit::AutoSelect, &TDBEdit::SetAutoSelect);
    r.Enum("BorderStyle", &TDBEdit::BorderStyle, &TDBEdit::SetBorderStyle);
    r.Enum("CharCase", &TDBEdit::CharCase, &TDBEdit::SetCharCase);
    r.String("DataField", &TDBEdit::DataField, &TDBEdit::SetDataField);
    r.Class("DataSource", &TDBEdit::DataSource, &TDBEdit::SetDataSource);
    r.String("ImeName", &TDBEdit::ImeName, &TDBEdit::SetImeName);
    r.Integer("MaxLength", &TDBEdit::MaxLength, &TDBEdit::SetMaxLength);
    r.Char("PasswordChar", &TDBEdit::PasswordChar, &TDBEdit::SetPasswordChar);
    r.Bool("ReadOnly", &TDBEdit::DataReadOnly, &TDBEdit::SetDataReadOnly);
    r.Event("OnChange", &TDBEdit::OnChange);
})
KV_IMPLEMENT_CLASS(TDBComboBox, {
    r.String("DataField", &TDBComboBox::DataField, &TDBComboBox::SetDataField);
    r.Class("DataSource", &TDBComboBox::DataSource, &TDBComboBox::SetDataSource);
    r.Integer("DropDownCount", &TDBComboBox::DropDownCount, &TDBComboBox::SetDropDownCount);
    r.String("ImeName", &TDBComboBox::ImeName, &TDBComboBox::SetImeName);
    r.Class("Items", &TDBComboBox::Items, &TDBComboBox::SetItems);
    r.Bool("ReadOnly", &TDBComboBox::DataReadOnly, &TDBComboBox::SetDataReadOnly);
    r.Bool("Sorted", &TDBComboBox::Sorted, &TDBComboBox::SetSorted);
    r.Enum("Style", &TDBComboBox::Style, &TDBComboBox::SetStyle);
    r.Event("OnChange", &TDBComboBox::OnChange);
})
KV_IMPLEMENT_CLASS(TDBNavigator, {
    r.Bool("ConfirmDelete", &TDBNavigator::ConfirmDelete, &TDBNavigator::SetConfirmDelete);
    r.Class("DataSource", &TDBNavigator::DataSource, &TDBNavigator::SetDataSource);
    r.Bool("Flat", &TDBNavigator::Flat, &TDBNavigator::SetFlat);
    r.Class("Hints", &TDBNavigator::Hints, &TDBNavigator::SetHints);
    r.Set("VisibleButtons", &TDBNavigator::VisibleButtons, &TDBNavigator::SetVisibleButtons);
    r.Event("BeforeAction", &TDBNavigator::BeforeAction);
    r.Event("OnClick", &TDBNavigator::OnClick);
})

// An error keeps the focus in the control, as the original's data-aware controls did.
bool UpdateFieldOnExit(TWinControl& control, TFieldDataLink& link) {
    if (!link.IsModified() || !link.DataSet()) return true;
    try {
        link.DataSet()->UpdateRecord();
        return true;
    } catch (const Exception&) {
        if (Application) Application->HandleException(&control);
        if (control.CanFocus()) control.SetFocus();
        return false;
    }
}

void WatchDataSource(TComponent& control, TDataSource* old, TDataSource* now) {
    if (old) old->RemoveFreeNotification(&control);
    if (now) now->FreeNotification(&control);
}

// ------------------------------------------------------------------ TDBEdit

TDBEdit::TDBEdit(TComponent* owner) : TFieldControlOf(owner) {
    link_.OnDataChange = [this] { ShowField(); };
    link_.OnUpdateData = [this] {
        if (TField* f = link_.Field()) f->SetText(Text());
    };
    link_.OnEditingChange = [this] { SetReadOnly(!link_.CanModify() && link_.Active()); };
}

TDBEdit::~TDBEdit() {
    // The link lets go of its source while the control is still whole, since its callbacks use the
    // control's members.
    link_.SetDataSource(nullptr);
}

void TDBEdit::ShowField() {
    ShowFieldAs([this](TField& f) { return Focused() ? f.Text() : f.DisplayText(); });
}

bool TDBEdit::BeginInput() {
    if (!link_.DataSource() || link_.FieldName().empty()) return true; // a plain edit then
    // False means the key press is to be dropped: the callers return before they change the text,
    // so the edit goes on showing the field's value.
    if (!link_.CanModify()) return false;
    return link_.Edit();
}

void TDBEdit::TypeChar(char32_t c) {
    // Characters below the space, such as a tab or a carriage return, are no input and must not
    // put the dataset into edit mode.
    if (c < U' ' || !BeginInput()) return;
    TCustomMaskEdit::TypeChar(c);
    // Marked after the text has changed; without the mark UpdateOnExit would leave the new text
    // out of the record.
    link_.Modified();
}

void TDBEdit::DeleteBackward() {
    if (!BeginInput()) return;
    TCustomMaskEdit::DeleteBackward();
    link_.Modified();
}

void TDBEdit::DeleteForward() {
    if (!BeginInput()) return;
    TCustomMaskEdit::DeleteForward();
    link_.Modified();
}

void TDBEdit::EditKey(Word key, TShiftState shift) {
    // Escape first takes back pending input and is used up by that. With nothing pending it goes
    // on to the inherited handling.
    if (key == VK_ESCAPE && link_.IsModified()) {
        link_.Reset();
        return;
    }
    TCustomMaskEdit::EditKey(key, shift);
}

// -------------------------------------------------------------- TDBComboBox

TDBComboBox::TDBComboBox(TComponent* owner) : TFieldControlOf(owner) {
    link_.OnDataChange = [this] { ShowField(); };
    link_.OnUpdateData = [this] {
        if (TField* f = link_.Field()) f->SetText(ValueOf(Text()));
    };
}

TDBComboBox::~TDBComboBox() {
    link_.SetDataSource(nullptr);
}

void TDBComboBox::ShowField() {
    ShowFieldAs([this](TField& f) { return DisplayOf(f.Text()); });
}

void TDBComboBox::Change() {
    // A change made by ShowField must not start an edit, or merely moving to another record would
    // modify it. Without a field the box acts as a plain combo box.
    if (!showing_ && link_.Field()) {
        // Here the text has already changed, unlike in TDBEdit where the check comes first, so a
        // refusal has to put the field's value back. The inherited Change is then skipped.
        if (!link_.CanModify() || !link_.Edit()) {
            ShowField(); // the field cannot change: show it again
            return;
        }
        link_.Modified();
    }
    TCustomComboBox::Change();
}

// ------------------------------------------------------------- TDBNavigator

namespace {
// Indexed by the value of TNavigateBtn, so the order must match the enumeration: nbDelete is 5 and
// gives "Delete record".
const char* const kNavHints[] = {"First record",  "Prior record",  "Next record", "Last record",
                                 "Insert record", "Delete record", "Edit record", "Post edit",
                                 "Cancel edit",   "Refresh data"};
} // namespace

TDBNavigator::TDBNavigator(TComponent* owner)
    : TCustomPanel(owner), hints_(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 240, 25);
    SetBevelOuter(bvNone);
    SetCaption("");
}

TDBNavigator::~TDBNavigator() {
    link_.SetDataSource(nullptr);
}

std::string TDBNavigator::ButtonHint(TNavigateBtn b) const {
    int i = static_cast<int>(b);
    // A custom hint counts only when its line exists and is not empty, so a short list overrides
    // just the first buttons.
    if (i < hints_->Count() && !hints_->Get(i).empty()) return hints_->Get(i);
    return kNavHints[i];
}

void TDBNavigator::SetButtonHint(TNavigateBtn b, const std::string& hint) {
    int i = static_cast<int>(b);
    while (hints_->Count() <= i)
        hints_->Add("");
    hints_->Put(i, hint);
}

bool TDBNavigator::ButtonEnabled(TNavigateBtn b) const {
    TDataSet* ds = link_.Active() ? link_.DataSet() : nullptr;
    // A hidden button counts as disabled, so BtnClick cannot trigger it from code either.
    if (!ds || !Enabled() || !visibleButtons_.Contains(b)) return false;
    // Moving, deleting and refreshing are closed while a record is being edited or inserted; the
    // user has to post or cancel first.
    bool editing = ds->State() == dsEdit || ds->State() == dsInsert;
    switch (b) {
    case nbFirst:
    case nbPrior:
        return !editing && !ds->Bof();
    case nbNext:
    case nbLast:
        return !editing && !ds->Eof();
    case nbInsert:
        // Insert needs no current record and is open during an edit too. On an empty dataset it is
        // enabled while Delete and Edit are not.
        return !link_.ReadOnly();
    case nbDelete:
    case nbEdit:
        return !editing && !ds->IsEmpty() && !link_.ReadOnly();
    case nbPost:
    case nbCancel:
        return editing;
    case nbRefresh:
        return !editing;
    }
    return false;
}

void TDBNavigator::BtnClick(TNavigateBtn b) {
    // Checked before BeforeAction, so a disabled button raises no event at all.
    if (!ButtonEnabled(b)) return;
    TDataSet* ds = link_.DataSet();
    BeforeAction(this, b);
    switch (b) {
    case nbFirst:
        ds->First();
        break;
    case nbPrior:
        ds->Prior();
        break;
    case nbNext:
        ds->Next();
        break;
    case nbLast:
        ds->Last();
        break;
    case nbInsert:
        ds->Insert();
        break;
    case nbEdit:
        ds->Edit();
        break;
    case nbPost:
        ds->Post();
        break;
    case nbCancel:
        ds->Cancel();
        break;
    case nbRefresh:
        ds->Refresh();
        break;
    case nbDelete:
        // The question comes after BeforeAction. When it is declined the method returns, so
        // BeforeAction has been raised without a matching OnClick.
        if (confirmDelete_ && MessageDlg("Delete record?", mtConfirmation, mbOKCancel) != mrOk)
            return;
        ds->Delete();
        break;
    }
    // Reached only after the action succeeded; an exception from the dataset skips it.
    OnClick(this, b);
}

} // namespace kv
