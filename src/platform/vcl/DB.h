// Datasets and their fields: a dataset keeps a local copy of its records
// (rows of variants) with a current record, browse, edit and insert states,
// and tells its data sources, and through them data-aware controls, what
// changed. Fields read and write the current record with the conversions of
// their type. Descendants fill the rows (from a provider, a query).
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/DBFields.h"
#include <memory>

namespace kv {

class TDataSource;
class TDataLink;

KV_ENUM(TDataSetState, dsInactive, dsBrowse, dsEdit, dsInsert)
KV_ENUM(TLocateOption, loCaseInsensitive, loPartialKey)
using TLocateOptions = TSet<TLocateOption>;
KV_ENUM(TDataEvent, deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
        deUpdateRecord, deUpdateState)

using TDataSetNotifyEvent = TEvent<TDataSet*>;
// A record kept as the dataset's row; bookmarks point at it.
using TBookmark = std::shared_ptr<const void>;

class KV_EXPORT TDataSet : public TComponent {
    KV_CLASS(TDataSet, TComponent)
public:
    explicit TDataSet(TComponent* owner);
    ~TDataSet() override;

    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool v);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return state_; }

    TFieldDefs* FieldDefs() const { return fieldDefs_.get(); }
    void SetFieldDefs(const TFieldDefs* d) { fieldDefs_->Assign(d); }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    // An index outside raises EDatabaseError.
    TField* Fields(int index) const;
    // Without regard to case; FieldByName raises EDatabaseError naming the
    // field and the dataset when there is none.
    TField* FindField(std::string_view name) const;
    TField* FieldByName(std::string_view name) const;
    // Fields named in a list "A;B" (spaces around names ignored).
    std::vector<TField*> FieldList(std::string_view names) const;

    // Moving; a closed dataset raises EDatabaseError. Leaving an edited
    // record posts it first.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return rows_.empty(); }
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    // 1-based; 0 when there is no current record.
    int RecNo() const { return rows_.empty() ? 0 : current_ + 1; }
    void SetRecNo(int n);

    // Editing the local copy.
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Posts an edit in progress; nothing in browse state.
    void CheckBrowseMode();
    // Asks the data-aware controls to write their pending input into the record.
    void UpdateRecord();
    bool Modified() const { return modified_; }

    // Moves to the first record whose fields equal the values (an array for
    // several fields); false and no move when there is none.
    bool Locate(std::string_view keyFields, const Variant& keyValues, TLocateOptions options = {});
    // The result fields of the first matching record (an array for several), or null.
    Variant Lookup(std::string_view keyFields, const Variant& keyValues,
                   std::string_view resultFields);

    TBookmark GetBookmark() const;
    // A bookmark of a record that is gone raises EDatabaseError.
    void GotoBookmark(const TBookmark& b);
    bool BookmarkValid(const TBookmark& b) const;

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    // Reads the records anew from where they came from.
    void Refresh();

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeEdit, AfterEdit, BeforeInsert, AfterInsert, OnNewRecord;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, AfterScroll;

    void Loaded() override;

    // For fields.
    const Variant& FieldValue(const TField& f) const;
    void SetFieldValue(TField& f, Variant v);

protected:
    using Row = std::vector<Variant>;
    using RowPtr = std::shared_ptr<Row>;

    // Fills fieldDefs and rows (in FieldDefs order) when the dataset opens.
    virtual void InternalOpen() {}
    virtual void InternalClose() {}
    // Where a posted, inserted or deleted record goes beyond the local copy.
    virtual void InternalPost(const Row& row, bool inserted) {}
    virtual void InternalDelete(const Row& row) {}
    // The order records are kept in; -1/0/1. No order by default.
    virtual bool HasOrder() const { return false; }
    virtual int CompareRows(const Row& a, const Row& b) const { return 0; }

    void SetRows(std::vector<Row> rows);
    // Re-sorts after the order changed, keeping the current record.
    void Reorder();
    std::size_t RowCountInternal() const { return rows_.size(); }
    std::size_t CurrentIndex() const { return current_; }
    const Row& RowAt(std::size_t i) const { return *rows_[i]; }
    int FieldIndexOf(std::string_view name) const;
    // Binary search of the first row not ordered before key (HasOrder).
    std::size_t LowerBound(const std::function<int(const Row&)>& compareToKey) const;
    void MoveTo(std::size_t index);
    void DataEvent(TDataEvent event, TField* field = nullptr);

private:
    friend class TDataSource;
    friend class TField;
    void CheckActive() const;
    void CreateFields();
    // Frees the fields made on opening and takes them out of Fields.
    void FreeOwnFields();
    void SetState(TDataSetState s);
    void Scrolled();
    bool Matches(const Row& row, const std::vector<int>& cols, const std::vector<Variant>& keys,
                 TLocateOptions options) const;
    // The row columns of the key fields; each key converted to its field's
    // type (a text searched in a text field stays as it is).
    std::vector<int> KeyColumns(const std::vector<TField*>& fields,
                                std::vector<Variant>& keys) const;
    std::vector<Variant> KeyValues(const Variant& v, std::size_t count) const;
    void AddDataSource(TDataSource* s);
    void RemoveDataSource(TDataSource* s);
    void AddField(TField* f);
    void RemoveField(TField* f);

    std::unique_ptr<TFieldDefs> fieldDefs_;
    std::vector<TField*> fields_;
    std::vector<TField*> ownFields_; // made on opening, freed on closing
    std::vector<RowPtr> rows_;
    std::size_t current_ = 0;
    Row buffer_; // the record being edited or inserted
    bool bof_ = true, eof_ = true, modified_ = false;
    TDataSetState state_ = dsInactive;
    bool pendingActive_ = false;
    int disableCount_ = 0;
    bool changedWhileDisabled_ = false;
    std::vector<TDataSource*> sources_;
};

using TDataChangeEvent = TEvent<TObject*, TField*>;

class KV_EXPORT TDataSource : public TComponent {
    KV_CLASS(TDataSource, TComponent)
public:
    explicit TDataSource(TComponent* owner);
    ~TDataSource() override;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* ds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    // Typing into a data-aware control puts the dataset into edit mode.
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool v) { autoEdit_ = v; }
    TDataSetState State() const;
    void Edit();

    void Notification(TComponent* c, TOperation op) override;

    TDataChangeEvent OnDataChange;
    TNotifyEvent OnStateChange;
    TNotifyEvent OnUpdateData;

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent event, TField* field);
    void AddLink(TDataLink* l) { links_.push_back(l); }
    void RemoveLink(TDataLink* l);

    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true, autoEdit_ = true;
    std::vector<TDataLink*> links_;
};

// What a data-aware control is told through its data source.
class KV_EXPORT TDataLink {
public:
    TDataLink() = default;
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;
    virtual ~TDataLink();

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* s);
    TDataSet* DataSet() const;
    // The data source is enabled and its dataset open.
    bool Active() const;
    bool Editing() const;
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    // Puts the dataset into edit mode when allowed; true when it is editing.
    bool Edit();

protected:
    friend class TDataSource;
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    virtual void RecordChanged(TField* field) {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled() { DataSetChanged(); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void UpdateData() {}

private:
    void DataEvent(TDataEvent event, TField* field);
    TDataSource* dataSource_ = nullptr;
    bool readOnly_ = false;
    bool active_ = false, editing_ = false;
};

// The link of a control that shows one field.
class KV_EXPORT TFieldDataLink : public TDataLink {
public:
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& n);
    // The field of that name in the open dataset, if any.
    TField* Field() const;
    bool CanModify() const;
    // The control's input differs from the field; written back on UpdateData.
    void Modified() { modified_ = true; }
    bool IsModified() const { return modified_; }
    void Reset();

    std::function<void()> OnDataChange;    // show the field anew
    std::function<void()> OnEditingChange; // the dataset went into or out of editing
    std::function<void()> OnUpdateData;    // write the control's input into the field
    std::function<void()> OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;

private:
    std::string fieldName_;
    bool modified_ = false;
};

} // namespace kv
