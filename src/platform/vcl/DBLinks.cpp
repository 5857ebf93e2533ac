// How a dataset tells its data sources and their links (the data-aware controls).
#include "platform/vcl/DB.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include <algorithm>

namespace kv {

KV_IMPLEMENT_CLASS(TDataSource, {
    r.Bool("AutoEdit", &TDataSource::AutoEdit, &TDataSource::SetAutoEdit);
    r.Class("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
    r.Bool("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled);
    r.Event("OnDataChange", &TDataSource::OnDataChange);
    r.Event("OnStateChange", &TDataSource::OnStateChange);
    r.Event("OnUpdateData", &TDataSource::OnUpdateData);
})


// ---------------------------------------------------------------- controls

void TDataSet::DisableControls() {
    // Calls nest: after two of these, one EnableControls still leaves the controls cut off, so
    // every call needs its own EnableControls, also when an exception leaves the block.
    ++disableCount_;
}

// Undoes one DisableControls; a surplus call does nothing. When the count reaches zero, everything
// held back is replayed as one state event and one dataset event, so a loop over 100 records costs
// the controls a single redraw.
void TDataSet::EnableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0 && changedWhileDisabled_) {
        // Cleared before the events go out, so a handler that disables and enables the controls
        // again does not replay the same change. The state event goes first because a link drops
        // data events until it knows it is active.
        changedWhileDisabled_ = false;
        DataEvent(deUpdateState);
        DataEvent(deDataSetChange);
    }
}

// While disabled, an event leaves only a flag behind; its kind and field are forgotten.
// deUpdateRecord still passes, since it asks the controls to hand over text the user has typed,
// which must reach the record even when nothing is being redrawn.
void TDataSet::DataEvent(TDataEvent event, TField* field) {
    if (disableCount_ > 0 && event != deUpdateRecord) {
        changedWhileDisabled_ = true;
        return;
    }
    // Works on a copy, since a handler may attach or detach a source and so change sources_ during
    // the loop.
    std::vector<TDataSource*> sources = sources_;
    for (TDataSource* s : sources)
        s->DataEvent(event, field);
}

void TDataSet::AddDataSource(TDataSource* s) {
    sources_.push_back(s);
}

void TDataSet::RemoveDataSource(TDataSource* s) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

// --------------------------------------------------------------- TDataSource

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

// Leaves the dataset first so that no further event arrives, then clears the back pointer of each
// link. The links are not owned here and may outlive the source; their destructor tests that
// pointer.
TDataSource::~TDataSource() {
    Destroying();
    if (dataSet_) dataSet_->RemoveDataSource(this);
    dataSet_ = nullptr;
    for (TDataLink* l : links_)
        l->dataSource_ = nullptr;
}

// The old dataset is fully unhooked before the new one is hooked up, and events follow once the
// pointer is final. With a null dataset the state event turns the links inactive, so they ignore
// the second event, but OnDataChange still fires.
void TDataSource::SetDataSet(TDataSet* ds) {
    if (ds == dataSet_) return;
    if (dataSet_) {
        dataSet_->RemoveDataSource(this);
        dataSet_->RemoveFreeNotification(this);
    }
    dataSet_ = ds;
    if (ds) {
        ds->AddDataSource(this);
        // Makes the dataset announce its own destruction, which Notification uses to drop the
        // pointer.
        ds->FreeNotification(this);
    }
    DataEvent(deUpdateState, nullptr);
    DataEvent(deDataSetChange, nullptr);
}

// Goes to the links directly, so OnStateChange is not raised. The links work out Active again,
// which depends on this flag, and refresh through ActiveChanged.
void TDataSource::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    std::vector<TDataLink*> links = links_;
    for (TDataLink* l : links)
        l->DataEvent(deUpdateState, nullptr);
}

TDataSetState TDataSource::State() const {
    return dataSet_ && enabled_ ? dataSet_->State() : dsInactive;
}

// Only a browsing dataset is moved to editing; one already in edit or insert state stays as it is.
// With AutoEdit off nothing happens, and TDataLink::Edit then reports false.
void TDataSource::Edit() {
    if (autoEdit_ && dataSet_ && dataSet_->State() == dsBrowse) dataSet_->Edit();
}

void TDataSource::Notification(TComponent* c, TOperation op) {
    TComponent::Notification(c, op);
    if (op == opRemove && c == dataSet_) {
        // Cleared before the event, so links that ask for Active see no dataset rather than one
        // being destroyed.
        dataSet_ = nullptr;
        DataEvent(deUpdateState, nullptr);
    }
}

void TDataSource::RemoveLink(TDataLink* l) {
    links_.erase(std::remove(links_.begin(), links_.end(), l), links_.end());
}

// A disabled source still passes state events, because its links must learn that they are
// inactive. Links are served before the source's own handlers, so those handlers find the controls
// already updated. OnDataChange gets a field only for a single field's change; null means the
// whole record may differ.
void TDataSource::DataEvent(TDataEvent event, TField* field) {
    if (!enabled_ && event != deUpdateState) return;
    std::vector<TDataLink*> links = links_;
    for (TDataLink* l : links)
        l->DataEvent(event, field);
    switch (event) {
    case deUpdateState:
        OnStateChange(this);
        break;
    case deFieldChange:
        OnDataChange(this, field);
        break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        OnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        OnUpdateData(this);
        break;
    }
}

// ----------------------------------------------------------------- data links

TDataLink::~TDataLink() {
    if (dataSource_) dataSource_->RemoveLink(this);
}

// Leaves the old source's list before joining the new one, so the link never hears from both.
void TDataLink::SetDataSource(TDataSource* s) {
    if (s == dataSource_) return;
    if (dataSource_) dataSource_->RemoveLink(this);
    dataSource_ = s;
    if (s) s->AddLink(this);
    DataEvent(deUpdateState, nullptr);
}

TDataSet* TDataLink::DataSet() const {
    return dataSource_ ? dataSource_->DataSet() : nullptr;
}

bool TDataLink::Active() const {
    return dataSource_ && dataSource_->Enabled() && DataSet() && DataSet()->Active();
}

bool TDataLink::Editing() const {
    TDataSetState s = Active() ? DataSet()->State() : dsInactive;
    return s == dsEdit || s == dsInsert;
}

// Tells whether the link is in edit or insert state after the attempt, not whether this call
// caused it. Controls should change nothing when it returns false.
bool TDataLink::Edit() {
    if (readOnly_ || !Active()) return false;
    if (!Editing()) dataSource_->Edit();
    return Editing();
}

// active_ and editing_ hold what was last reported, so repeated state events call the hooks only
// on a real change. Opening a dataset into browse state gives one ActiveChanged and no
// EditingChanged.
void TDataLink::DataEvent(TDataEvent event, TField* field) {
    switch (event) {
    case deUpdateState: {
        bool a = Active();
        if (a != active_) {
            active_ = a;
            ActiveChanged();
        }
        bool e = Editing();
        if (e != editing_) {
            editing_ = e;
            EditingChanged();
        }
        return;
    }
    default:
        break;
    }
    // Tests the remembered flag, not Active(), so data events count only after a state event has
    // announced the link as active.
    if (!active_) return;
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        RecordChanged(field);
        break;
    case deDataSetChange:
        DataSetChanged();
        break;
    case deDataSetScroll:
        DataSetScrolled();
        break;
    case deLayoutChange:
        LayoutChanged();
        break;
    case deUpdateRecord:
        UpdateData();
        break;
    default:
        break;
    }
}

void TFieldDataLink::SetFieldName(const std::string& n) {
    if (n == fieldName_) return;
    fieldName_ = n;
    Reset();
}

// Looked up by name on every call, so no field pointer is kept that could go stale when the
// dataset's fields are rebuilt.
TField* TFieldDataLink::Field() const {
    return Active() && !fieldName_.empty() ? DataSet()->FindField(fieldName_) : nullptr;
}

bool TFieldDataLink::CanModify() const {
    TField* f = Field();
    return !ReadOnly() && f && !f->ReadOnly();
}

void TFieldDataLink::Reset() {
    RecordChanged(nullptr);
}

void TFieldDataLink::ActiveChanged() {
    if (OnActiveChange) OnActiveChange();
    Reset();
}

void TFieldDataLink::EditingChanged() {
    if (OnEditingChange) OnEditingChange();
}

// A null field stands for the whole record; a change to another field is ignored. The modified
// mark is dropped first, as the control is about to show the record's value in place of what was
// typed.
void TFieldDataLink::RecordChanged(TField* field) {
    if (field && field != Field()) return;
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

// The mark is cleared only after the handler returns, so if it throws, the typed text still counts
// as pending.
void TFieldDataLink::UpdateData() {
    if (!modified_) return;
    if (OnUpdateData) OnUpdateData();
    modified_ = false;
}

} // namespace kv
