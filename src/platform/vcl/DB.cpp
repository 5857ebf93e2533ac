#include "platform/vcl/DB.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include <algorithm>

namespace kv {

KV_IMPLEMENT_CLASS(TDataSet, {
    r.Bool("Active", &TDataSet::Active, &TDataSet::SetActive);
    r.Class("FieldDefs", &TDataSet::FieldDefs, &TDataSet::SetFieldDefs);
    r.Event("AfterCancel", &TDataSet::AfterCancel);
    r.Event("AfterClose", &TDataSet::AfterClose);
    r.Event("AfterDelete", &TDataSet::AfterDelete);
    r.Event("AfterEdit", &TDataSet::AfterEdit);
    r.Event("AfterInsert", &TDataSet::AfterInsert);
    r.Event("AfterOpen", &TDataSet::AfterOpen);
    r.Event("AfterPost", &TDataSet::AfterPost);
    r.Event("AfterScroll", &TDataSet::AfterScroll);
    r.Event("BeforeCancel", &TDataSet::BeforeCancel);
    r.Event("BeforeClose", &TDataSet::BeforeClose);
    r.Event("BeforeDelete", &TDataSet::BeforeDelete);
    r.Event("BeforeEdit", &TDataSet::BeforeEdit);
    r.Event("BeforeInsert", &TDataSet::BeforeInsert);
    r.Event("BeforeOpen", &TDataSet::BeforeOpen);
    r.Event("BeforePost", &TDataSet::BeforePost);
    r.Event("OnNewRecord", &TDataSet::OnNewRecord);
})

namespace {

// Allocated once and never freed, because FieldValue returns a reference to it that must outlive
// the call.
const Variant& NullValue() {
    static const Variant* v = new Variant(Variant::Null());
    return *v;
}

// The class of the field made for a field definition.
const TClassInfo& FieldClassOf(TFieldType t) {
    switch (t) {
    case ftSmallint:
        return TSmallintField::StaticClass();
    case ftInteger:
        return TIntegerField::StaticClass();
    case ftWord:
        return TWordField::StaticClass();
    case ftAutoInc:
        return TAutoIncField::StaticClass();
    case ftLargeint:
        return TLargeintField::StaticClass();
    case ftBoolean:
        return TBooleanField::StaticClass();
    case ftFloat:
        return TFloatField::StaticClass();
    case ftCurrency:
        return TCurrencyField::StaticClass();
    case ftBCD:
        return TBCDField::StaticClass();
    case ftDate:
        return TDateField::StaticClass();
    case ftTime:
        return TTimeField::StaticClass();
    case ftDateTime:
        return TDateTimeField::StaticClass();
    case ftMemo:
        return TMemoField::StaticClass();
    case ftBlob:
        return TBlobField::StaticClass();
    case ftWideString:
        return TWideStringField::StaticClass();
    // String fields and every type without a case of its own end up here.
    default:
        return TStringField::StaticClass();
    }
}

} // namespace

// ------------------------------------------------------------------ TDataSet

TDataSet::TDataSet(TComponent* owner)
    : TComponent(owner), fieldDefs_(std::make_unique<TFieldDefs>(this)) {}

TDataSet::~TDataSet() {
    Destroying();
    state_ = dsInactive;
    // The list is moved to a local first, so the loop that frees the fields doesn't walk a member.
    // Fields not made by CreateFields are only detached here, not freed.
    std::vector<TField*> own = std::move(ownFields_);
    ownFields_.clear();
    for (TField* f : fields_)
        f->dataSet_ = nullptr;
    fields_.clear();
    for (TField* f : own)
        f->Free();
    for (TDataSource* s : sources_)
        s->dataSet_ = nullptr;
    sources_.clear();
}

void TDataSet::CheckActive() const {
    if (state_ == dsInactive)
        throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

TField* TDataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError("Field index out of range (" + std::to_string(index) + ")");
    return fields_[static_cast<std::size_t>(index)];
}

TField* TDataSet::FindField(std::string_view name) const {
    for (TField* f : fields_)
        if (SameText(f->FieldName(), name)) return f;
    return nullptr;
}

TField* TDataSet::FieldByName(std::string_view name) const {
    if (TField* f = FindField(name)) return f;
    throw EDatabaseError(Name() + ": Field '" + std::string(name) + "' not found");
}

// Splits at semicolons, trims each piece and skips empty ones. "A; B" has size 4: the first piece
// ends at 1, the second runs from 2 to 4, then i becomes 5 and the loop stops. An unknown name
// raises through FieldByName.
std::vector<TField*> TDataSet::FieldList(std::string_view names) const {
    std::vector<TField*> out;
    std::size_t i = 0;
    while (i <= names.size()) {
        std::size_t j = names.find(';', i);
        if (j == std::string_view::npos) j = names.size();
        std::string n = Trim(names.substr(i, j - i));
        if (!n.empty()) out.push_back(FieldByName(n));
        i = j + 1;
    }
    return out;
}

// Gives the column in a row, not the position in fields_. The result is -1 both for an unknown
// name and for a field not bound to a definition.
int TDataSet::FieldIndexOf(std::string_view name) const {
    TField* f = FindField(name);
    return f ? f->fieldNo_ : -1;
}

void TDataSet::AddField(TField* f) {
    if (std::find(fields_.begin(), fields_.end(), f) == fields_.end()) fields_.push_back(f);
}

// The field leaves both lists, so closing the dataset won't free it a second time.
void TDataSet::RemoveField(TField* f) {
    fields_.erase(std::remove(fields_.begin(), fields_.end(), f), fields_.end());
    ownFields_.erase(std::remove(ownFields_.begin(), ownFields_.end(), f), ownFields_.end());
}

void TDataSet::CreateFields() {
    // Field objects are made from the definitions only when there are none yet. Only those go into
    // ownFields_, and closing frees just them.
    if (fields_.empty()) {
        for (int i = 0; i < fieldDefs_->Count(); ++i) {
            TFieldDef* d = fieldDefs_->Items(i);
            auto* f = static_cast<TField*>(FieldClassOf(d->DataType()).Create(this));
            f->SetFieldName(d->Name());
            f->SetDataType(d->DataType());
            f->SetSize(d->Size());
            f->SetRequired(d->Required());
            f->SetDataSet(this);
            ownFields_.push_back(f);
        }
    }
    // Binds every field to its column by name, on each open, since the definitions may have
    // changed meanwhile. With two definitions of the same name the later one wins. A field without
    // a definition makes the open fail.
    for (TField* f : fields_) {
        f->fieldNo_ = -1;
        for (int i = 0; i < fieldDefs_->Count(); ++i)
            if (SameText(fieldDefs_->Items(i)->Name(), f->FieldName())) f->fieldNo_ = i;
        if (f->fieldNo_ < 0)
            throw EDatabaseError(Name() + ": Field '" + f->FieldName() + "' not found");
    }
}

void TDataSet::SetActive(bool v) {
    if (IsLoading()) {
        pendingActive_ = v;
        return;
    }
    if (v == Active()) return;
    if (v) {
        BeforeOpen(this);
        try {
            InternalOpen();
            CreateFields();
        } catch (...) {
            rows_.clear();
            FreeOwnFields();
            throw;
        }
        current_ = 0;
        bof_ = true;
        eof_ = rows_.empty();
        SetState(dsBrowse);
        AfterOpen(this);
        DataEvent(deDataSetChange);
        return;
    }
    if (state_ == dsEdit || state_ == dsInsert) Cancel();
    BeforeClose(this);
    InternalClose();
    rows_.clear();
    buffer_.clear();
    SetState(dsInactive);
    FreeOwnFields();
    AfterClose(this);
}

void TDataSet::FreeOwnFields() {
    std::vector<TField*> own = std::move(ownFields_);
    ownFields_.clear();
    for (TField* f : own) {
        fields_.erase(std::remove(fields_.begin(), fields_.end(), f), fields_.end());
        f->dataSet_ = nullptr;
        f->Free();
    }
}

void TDataSet::SetState(TDataSetState s) {
    if (s == state_) return;
    // Assigned before the event, since links work out their own state by asking the dataset.
    state_ = s;
    DataEvent(deUpdateState);
}

void TDataSet::SetRows(std::vector<Row> rows) {
    rows_.clear();
    rows_.reserve(rows.size());
    for (auto& r : rows) {
        // Short rows are padded with Null and long ones cut, so a field's column is a valid index
        // into any row. With 4 definitions, a row of 2 values gets 2 Nulls.
        r.resize(static_cast<std::size_t>(fieldDefs_->Count()), Variant::Null());
        rows_.push_back(std::make_shared<Row>(std::move(r)));
    }
    // The stable sort keeps the given sequence among rows that compare equal.
    if (HasOrder())
        std::stable_sort(rows_.begin(), rows_.end(), [this](const RowPtr& a, const RowPtr& b) {
            return CompareRows(*a, *b) < 0;
        });
    // No event is sent from here; the caller sets the flags and notifies.
    current_ = 0;
}

void TDataSet::Reorder() {
    if (!HasOrder() || rows_.empty()) return;
    // Remembers the current row object, so that the cursor can follow it to its new index. The min
    // is needed because Append leaves current_ one past the last row.
    RowPtr cur = rows_[std::min(current_, rows_.size() - 1)];
    std::stable_sort(rows_.begin(), rows_.end(),
                     [this](const RowPtr& a, const RowPtr& b) { return CompareRows(*a, *b) < 0; });
    // Compares pointers, not contents, so two rows with the same values are not mixed up.
    current_ = static_cast<std::size_t>(std::find(rows_.begin(), rows_.end(), cur) - rows_.begin());
    if (Active()) DataEvent(deDataSetChange);
}

// Binary search for the first row whose comparison is not negative, or rows_.size() when there is
// none. The rows must already be sorted to suit the comparison. Keys 10, 20, 20, 30 searched for
// 20: mid 2 gives hi 2, mid 1 gives hi 1, mid 0 gives lo 1, so the result is 1.
std::size_t TDataSet::LowerBound(const std::function<int(const Row&)>& compareToKey) const {
    std::size_t lo = 0, hi = rows_.size();
    while (lo < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (compareToKey(*rows_[mid]) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

const Variant& TDataSet::FieldValue(const TField& f) const {
    CheckActive();
    if (f.fieldNo_ < 0) return NullValue();
    auto col = static_cast<std::size_t>(f.fieldNo_);
    // Checked before the test for empty rows, because a first record being inserted exists only in
    // the buffer. The reference returned is good only until the buffer or the row changes.
    if (state_ == dsEdit || state_ == dsInsert) return buffer_[col];
    if (rows_.empty()) return NullValue();
    return (*rows_[current_])[col];
}

void TDataSet::SetFieldValue(TField& f, Variant v) {
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError(Name() + ": Dataset not in edit or insert mode");
    if (f.fieldNo_ < 0) return;
    auto col = static_cast<std::size_t>(f.fieldNo_);
    Variant old = buffer_[col];
    // The new value is stored before OnValidate runs, so the handler reads it through the field.
    // Only an accepted value sets modified_ and raises OnChange.
    buffer_[col] = std::move(v);
    try {
        f.OnValidate(&f);
    } catch (...) {
        buffer_[col] = std::move(old); // a refused value leaves the field as it was
        throw;
    }
    modified_ = true;
    f.OnChange(&f);
    DataEvent(deFieldChange, &f);
}

// ---------------------------------------------------------------- moving

void TDataSet::MoveTo(std::size_t index) {
    // The index isn't checked here, so callers must pass an existing row. Both flags are cleared
    // even when it is the first or last one.
    current_ = index;
    bof_ = false;
    eof_ = false;
    Scrolled();
}

void TDataSet::Scrolled() {
    AfterScroll(this);
    DataEvent(deDataSetScroll);
}

void TDataSet::First() {
    CheckActive();
    // Posts a pending edit; if that raises, the cursor stays where it was.
    CheckBrowseMode();
    current_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    Scrolled();
}

void TDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    current_ = rows_.empty() ? 0 : rows_.size() - 1;
    eof_ = true;
    bof_ = rows_.empty();
    Scrolled();
}

void TDataSet::Next() {
    MoveBy(1);
}
void TDataSet::Prior() {
    MoveBy(-1);
}

int TDataSet::MoveBy(int distance) {
    CheckActive();
    CheckBrowseMode();
    if (distance == 0 || rows_.empty()) {
        if (rows_.empty()) bof_ = eof_ = true;
        return 0;
    }
    auto n = static_cast<long long>(rows_.size());
    // Computed in a wider type so that a large distance can't overflow. With 5 rows, current_ 3
    // and distance 4, the target is 7, clamped to 4; moved is 1 and eof_ is set.
    long long target = static_cast<long long>(current_) + distance;
    long long clamped = std::clamp(target, 0LL, n - 1);
    int moved = static_cast<int>(clamped - static_cast<long long>(current_));
    current_ = static_cast<std::size_t>(clamped);
    // Set only by a step beyond the last row, not by landing on it. A loop calling Next until the
    // end thus still visits the last row; the step after it moves 0 rows and sends no scroll
    // event.
    eof_ = distance > 0 && target > n - 1;
    bof_ = distance < 0 && target < 0;
    if (moved != 0) Scrolled();
    return moved;
}

void TDataSet::SetRecNo(int n) {
    CheckActive();
    // Record numbers start at 1, while current_ starts at 0.
    if (n < 1 || n > RecordCount())
        throw EDatabaseError(Name() + ": record number " + std::to_string(n) + " out of range");
    CheckBrowseMode();
    MoveTo(static_cast<std::size_t>(n - 1));
}

// ---------------------------------------------------------------- editing

void TDataSet::Edit() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) return;
    // With no record to edit, editing starts a new one instead.
    if (rows_.empty()) {
        Insert();
        return;
    }
    BeforeEdit(this);
    // Works on a copy; the row itself keeps its old values until Post, so Cancel has nothing to
    // restore.
    buffer_ = *rows_[current_];
    modified_ = false;
    SetState(dsEdit);
    AfterEdit(this);
}

void TDataSet::Insert() {
    CheckActive();
    // A pending record is posted first. current_ is left alone afterwards, so the new record will
    // go in front of the current one.
    CheckBrowseMode();
    BeforeInsert(this);
    buffer_.assign(static_cast<std::size_t>(fieldDefs_->Count()), Variant::Null());
    modified_ = false;
    eof_ = false;
    SetState(dsInsert);
    // Runs in the insert state with an all-Null buffer, so the handler can fill in starting
    // values.
    OnNewRecord(this);
    AfterInsert(this);
}

void TDataSet::Append() {
    // The cursor is moved after this call, because posting a pending record inside Insert can add
    // a row. Until Post or Cancel current_ is then one past the last row and must not be used as
    // an index.
    Insert();
    // Appended records go after the last one (or to their place in the order).
    current_ = rows_.size();
}

void TDataSet::UpdateRecord() {
    if (state_ == dsEdit || state_ == dsInsert) DataEvent(deUpdateRecord);
}

void TDataSet::Post() {
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError(Name() + ": Dataset not in edit or insert mode");
    // Lets the controls write their text to the fields first, so that the check for required
    // values sees what the user typed.
    UpdateRecord();
    for (TField* f : fields_)
        if (f->Required() && f->IsNull())
            throw EDatabaseError("Field '" + f->DisplayLabel() + "' must have a value");
    BeforePost(this);
    bool inserted = state_ == dsInsert;
    // Runs before the rows are touched: if it raises, the dataset stays in its edit or insert
    // state and the record can be corrected or cancelled.
    InternalPost(buffer_, inserted);
    RowPtr row;
    if (inserted) {
        row = std::make_shared<Row>(std::move(buffer_));
        std::size_t at = std::min(current_, rows_.size());
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), row);
        current_ = at;
    } else {
        // An edited record keeps its row object, so bookmarks to it stay valid.
        row = rows_[current_];
        *row = std::move(buffer_);
    }
    buffer_.clear();
    if (HasOrder()) {
        // The record goes to its place in the order.
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(current_));
        // Equal rows count as smaller, which puts the record behind them. For keys 10, 20, 20, 30
        // and a posted 20 the result is 3. The record was taken out beforehand so that the search
        // runs over sorted rows only.
        std::size_t at =
            LowerBound([&](const Row& r) { return CompareRows(r, *row) <= 0 ? -1 : 1; });
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), row);
        current_ = at;
    }
    modified_ = false;
    bof_ = eof_ = false;
    SetState(dsBrowse);
    AfterPost(this);
    DataEvent(deDataSetChange);
}

void TDataSet::Cancel() {
    if (state_ != dsEdit && state_ != dsInsert) return;
    BeforeCancel(this);
    bool inserted = state_ == dsInsert;
    buffer_.clear();
    modified_ = false;
    // Brings the cursor back from the place past the end that Append gave it: with 3 rows, 3
    // becomes 2.
    if (inserted && current_ >= rows_.size() && !rows_.empty()) current_ = rows_.size() - 1;
    SetState(dsBrowse);
    AfterCancel(this);
    DataEvent(deDataSetChange);
}

// Does more than check: a record in edit or insert state is posted, whether modified or not, with
// all of Post's events and exceptions.
void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) Post();
}

void TDataSet::Delete() {
    CheckActive();
    // A record being inserted is not among the rows yet, so dropping the buffer is enough and the
    // delete events are not called.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (rows_.empty())
        throw EDatabaseError(Name() + ": Cannot perform this operation on an empty dataset");
    if (state_ == dsEdit) Cancel();
    BeforeDelete(this);
    // Called before the row is erased, so an exception here keeps the record.
    InternalDelete(*rows_[current_]);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(current_));
    // The row after the deleted one becomes current, or the new last one: deleting index 2 of 3
    // leaves current_ at 1.
    if (current_ >= rows_.size() && !rows_.empty()) current_ = rows_.size() - 1;
    bof_ = eof_ = rows_.empty();
    AfterDelete(this);
    DataEvent(deDataSetChange);
}

void TDataSet::Loaded() {
    TComponent::Loaded();
    if (pendingActive_) {
        // Cleared before opening, so the stored wish is used only once.
        pendingActive_ = false;
        Open();
    }
}

} // namespace kv
