#include "platform/vcl/DBClient.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"

namespace kv {

KV_IMPLEMENT_CLASS(TCustomRemoteServer, {})
KV_IMPLEMENT_CLASS(TLocalConnection, {})
KV_IMPLEMENT_CLASS(TIndexDef, {
    r.String("Name", &TIndexDef::Name, &TIndexDef::SetName);
    r.String("Fields", &TIndexDef::Fields, &TIndexDef::SetFields);
    r.Set("Options", &TIndexDef::Options, &TIndexDef::SetOptions);
})
KV_IMPLEMENT_CLASS(TClientDataSet, {
    r.Class("IndexDefs", &TClientDataSet::IndexDefs, &TClientDataSet::SetIndexDefs);
    r.String("IndexFieldNames", &TClientDataSet::IndexFieldNames,
             &TClientDataSet::SetIndexFieldNames);
    r.String("IndexName", &TClientDataSet::IndexName, &TClientDataSet::SetIndexName);
    r.String("ProviderName", &TClientDataSet::ProviderName, &TClientDataSet::SetProviderName);
    r.Class("RemoteServer", &TClientDataSet::RemoteServer, &TClientDataSet::SetRemoteServer);
    r.Bool("StoreDefs", &TClientDataSet::StoreDefs, &TClientDataSet::SetStoreDefs);
})

int IDataProvider::ApplyUpdates(const std::vector<TProviderField>&,
                                const std::vector<TRecordChange>& changes, std::string& error) {
    // The default for providers that only deliver records: every change counts as failed, so the
    // dataset's ApplyUpdates keeps its log.
    error = "The provider takes no changes";
    return static_cast<int>(changes.size());
}

void TLocalConnection::RegisterProvider(const std::string& name, IDataProvider* provider) {
    // Registering a name again replaces its provider, and a null provider removes the name, so
    // GetProvider never finds an entry holding null.
    if (provider)
        providers_[name] = provider;
    else
        providers_.erase(name);
}

IDataProvider* TLocalConnection::GetProvider(std::string_view name) {
    auto it = providers_.find(name);
    return it == providers_.end() ? nullptr : it->second;
}

TIndexDef::TIndexDef(TCollection* c) : TCollectionItem(c) {}

TIndexDef* TIndexDefs::Add(const std::string& name, const std::string& fields,
                           TIndexOptions options) {
    // The qualified call picks the base class's Add, which this overload hides. Names are not
    // checked for duplicates here.
    TIndexDef* d = TOwnedCollection<TIndexDef>::Add();
    d->SetName(name);
    d->SetFields(fields);
    d->SetOptions(options);
    return d;
}

TIndexDef* TIndexDefs::Find(std::string_view name) const {
    // The comparison ignores case, and with duplicate names the first definition wins.
    for (int i = 0; i < Count(); ++i)
        if (SameText(Items(i)->Name(), name)) return Items(i);
    return nullptr;
}

// ------------------------------------------------------------ TClientDataSet

TClientDataSet::TClientDataSet(TComponent* owner)
    : TDataSet(owner), indexDefs_(std::make_unique<TIndexDefs>(this)) {}

TClientDataSet::~TClientDataSet() = default;

void TClientDataSet::SetRemoteServer(TCustomRemoteServer* s) {
    if (s == remoteServer_) return;
    // The rows and the change log belong to the provider they came from, so the server can change
    // only while the dataset is closed.
    if (Active()) throw EDatabaseError(Name() + ": Cannot change the server of an open dataset");
    // Both servers may be null. The old one has to be released before the pointer is overwritten,
    // and the new one is asked to report its destruction, which Notification relies on.
    if (remoteServer_) remoteServer_->RemoveFreeNotification(this);
    remoteServer_ = s;
    if (s) s->FreeNotification(this);
}

void TClientDataSet::SetProviderName(const std::string& n) {
    if (n == providerName_) return;
    if (Active()) throw EDatabaseError(Name() + ": Cannot change the provider of an open dataset");
    providerName_ = n;
}

void TClientDataSet::Notification(TComponent* c, TOperation op) {
    TDataSet::Notification(c, op);
    // The pointer is cleared directly because SetRemoteServer would raise for an open dataset and
    // would call back into the server that is going away.
    if (op == opRemove && c == remoteServer_) remoteServer_ = nullptr;
}

IDataProvider* TClientDataSet::FindProvider() const {
    // A provider given directly wins over the named one. The name is looked up again on each call,
    // so a provider registered under it later is picked up without touching the dataset.
    if (provider_) return provider_;
    if (remoteServer_ && !providerName_.empty()) return remoteServer_->GetProvider(providerName_);
    return nullptr;
}

void TClientDataSet::CreateDataSet() {
    if (FieldDefs()->Count() == 0 && FieldCount() == 0)
        throw EDatabaseError(Name() + ": Field definitions are needed to create a dataset");
    // InternalOpen reads this flag to skip the provider. It must be reset on the failure path too,
    // or the next plain Open would create an empty dataset instead of fetching.
    creating_ = true;
    try {
        Open();
    } catch (...) {
        creating_ = false;
        throw;
    }
    creating_ = false;
}

void TClientDataSet::InternalOpen() {
    changes_.clear();
    if (creating_) {
        // Without definitions the layout is taken from the existing field objects, in their order;
        // definitions that are already there are left alone.
        if (FieldDefs()->Count() == 0)
            for (int i = 0; i < FieldCount(); ++i) {
                TField* f = Fields(i);
                FieldDefs()->Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
            }
        // The index needs the definitions filled in above, and it is resolved before SetRows so
        // that HasOrder and CompareRows are ready when the rows arrive.
        UpdateIndex();
        SetRows({});
        return;
    }
    IDataProvider* p = FindProvider();
    if (!p) throw EDatabaseError(Name() + ": Missing data provider or data packet");
    std::vector<TProviderField> fields;
    std::vector<std::vector<Variant>> rows;
    p->GetRecords(params_, fields, rows);
    // The provider's layout replaces the old definitions completely, so column n of a row is
    // described by definition n.
    FieldDefs()->BeginUpdate();
    FieldDefs()->Clear();
    for (const auto& f : fields)
        FieldDefs()->Add(f.Name, f.DataType, f.Size, f.Required);
    FieldDefs()->EndUpdate();
    // A row longer than the layout has values that belong to no field and stops the opening before
    // SetRows; the definitions have been replaced by then.
    for (auto& r : rows)
        if (r.size() > fields.size())
            throw EDatabaseError(Name() + ": the provider sent a row of " +
                                 std::to_string(r.size()) + " values for " +
                                 std::to_string(fields.size()) + " fields");
    UpdateIndex();
    SetRows(std::move(rows));
}

void TClientDataSet::InternalClose() {
    changes_.clear();
    // Column positions hold only for the layout just closed. The index names stay, so the next
    // opening resolves them again.
    indexCols_.clear();
}

std::vector<TProviderField> TClientDataSet::Layout() const {
    std::vector<TProviderField> out;
    // Follows the order of the definitions, which is also the order of the values in the logged
    // changes, so the provider can match them by position.
    for (int i = 0; i < FieldDefs()->Count(); ++i) {
        TFieldDef* d = FieldDefs()->Items(i);
        out.push_back({d->Name(), d->DataType(), d->Size(), d->Required()});
    }
    return out;
}

void TClientDataSet::UpdateIndex() {
    std::string names;
    TIndexOptions options;
    // A named index takes precedence and brings its options; plain field names have none and so
    // sort ascending and with case.
    if (!indexName_.empty()) {
        TIndexDef* d = indexDefs_->Find(indexName_);
        if (!d) throw EDatabaseError(Name() + ": Index '" + indexName_ + "' not found");
        names = d->Fields();
        options = d->Options();
    } else {
        names = indexFieldNames_;
    }
    // The columns are collected in a local list and stored at the very end, so an unknown name
    // raises with the previous indexCols_ intact. The index setters depend on this.
    std::vector<IndexCol> cols;
    std::size_t i = 0;
    // Cuts the list at each semicolon. For "A; B" (length 4) the first pass takes 0 to 1 and gives
    // "A", the second takes 2 to 4 and gives "B" after trimming, and i becomes 5, which ends the
    // loop. An empty list makes one pass that adds nothing, leaving the dataset without an order.
    while (i <= names.size()) {
        std::size_t j = names.find(';', i);
        if (j == std::string::npos) j = names.size();
        std::string n = Trim(std::string_view(names).substr(i, j - i));
        // Must move on before the empty check below, or an empty part such as the one in "A;;B"
        // would repeat forever.
        i = j + 1;
        if (n.empty()) continue;
        int col = -1;
        for (int k = 0; k < FieldDefs()->Count(); ++k)
            if (SameText(FieldDefs()->Items(k)->Name(), n)) col = k;
        if (col < 0) throw EDatabaseError(Name() + ": Field '" + n + "' not found");
        // The options belong to the whole index, so each of its columns gets the same direction
        // and case rule.
        cols.push_back({col, options.Contains(ixDescending), options.Contains(ixCaseInsensitive)});
    }
    indexCols_ = std::move(cols);
}

void TClientDataSet::SetIndex(const std::string& name, const std::string& fieldNames) {
    std::string oldName = indexName_, oldFields = indexFieldNames_;
    indexName_ = name;
    indexFieldNames_ = fieldNames;
    if (!Active()) return;
    try {
        UpdateIndex();
    } catch (...) {
        indexName_ = oldName;
        indexFieldNames_ = oldFields;
        throw;
    }
    Reorder();
}

void TClientDataSet::SetIndexName(const std::string& n) {
    SetIndex(n, n.empty() ? indexFieldNames_ : std::string());
}

void TClientDataSet::SetIndexFieldNames(const std::string& n) {
    SetIndex(n.empty() ? indexName_ : std::string(), n);
}

int TClientDataSet::CompareRows(const Row& a, const Row& b) const {
    // The first differing column decides. For a descending column the sign is turned: 5 against 7
    // gives -1 and is returned as 1, so 7 comes first. Rows equal in all index columns give 0.
    for (const IndexCol& c : indexCols_) {
        auto k = static_cast<std::size_t>(c.col);
        int r = CompareVariants(a[k], b[k], c.caseInsensitive);
        if (r != 0) return c.descending ? -r : r;
    }
    return 0;
}

int TClientDataSet::CompareToKeys(const Row& row, const std::vector<Variant>& keys) const {
    // Compares only as many columns as there are keys, so a shorter key list matches on the
    // leading columns. There must not be more keys than index columns. The signs follow
    // CompareRows, since the search runs over rows in that order.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const IndexCol& c = indexCols_[i];
        int r = CompareVariants(row[static_cast<std::size_t>(c.col)], keys[i], c.caseInsensitive);
        if (r != 0) return c.descending ? -r : r;
    }
    return 0;
}

bool TClientDataSet::FindKey(const std::vector<Variant>& keys) {
    CheckBrowseMode();
    if (indexCols_.empty()) throw EDatabaseError(Name() + ": No index currently active");
    if (keys.empty() || keys.size() > indexCols_.size())
        throw EDatabaseError(Name() + ": " + std::to_string(keys.size()) +
                             " key values for an index of " + std::to_string(indexCols_.size()) +
                             " fields");
    std::vector<Variant> k;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Keys are converted to the field's type first, because a number and a text are compared
        // as text: 5 against "12" would come out as greater, while 5 against 12 is less.
        TField* f = FindField(FieldDefs()->Items(indexCols_[i].col)->Name());
        k.push_back(f ? f->Convert(keys[i]) : keys[i]);
    }
    std::size_t at = LowerBound([&](const Row& r) { return CompareToKeys(r, k); });
    // The search gives a position even without a match, so the row found there has to be compared
    // once more before the cursor moves.
    if (at >= RowCountInternal() || CompareToKeys(RowAt(at), k) != 0) return false;
    MoveTo(at);
    return true;
}

void TClientDataSet::FindNearest(const std::vector<Variant>& keys) {
    CheckBrowseMode();
    if (indexCols_.empty()) throw EDatabaseError(Name() + ": No index currently active");
    // Keys beyond the number of index columns are dropped, which keeps CompareToKeys within
    // indexCols_.
    std::vector<Variant> k(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                            keys.size(), indexCols_.size())));
    std::size_t at = LowerBound([&](const Row& r) { return CompareToKeys(r, k); });
    // Must precede the subtraction below, which would wrap around for an empty dataset.
    if (RowCountInternal() == 0) return;
    // When all rows come before the keys, the position is one past the end and the last record is
    // taken: with 3 rows, 3 becomes 2.
    MoveTo(std::min(at, RowCountInternal() - 1));
}

void TClientDataSet::InternalPost(const Row& row, bool inserted) {
    if (!logChanges_) return;
    if (inserted)
        changes_.push_back({ukInsert, {}, row});
    else
        changes_.push_back({ukModify, RowAt(CurrentIndex()), row});
}

void TClientDataSet::InternalDelete(const Row& row) {
    if (logChanges_) changes_.push_back({ukDelete, row, {}});
}

int TClientDataSet::ApplyUpdates(int maxErrors) {
    CheckBrowseMode();
    if (changes_.empty()) return 0;
    IDataProvider* p = FindProvider();
    if (!p) throw EDatabaseError(Name() + ": Missing data provider");
    std::string error;
    int failed = p->ApplyUpdates(Layout(), changes_, error);
    if (failed == 0) {
        changes_.clear();
        return 0;
    }
    // With 2 failures a limit of 1 raises, while a limit of 2 or a negative one returns 2. The
    // provider's own text is preferred when it gave one.
    if (maxErrors >= 0 && failed > maxErrors)
        throw EDatabaseError(
            error.empty() ? Name() + ": " + std::to_string(failed) + " changes failed" : error);
    return failed;
}

void TClientDataSet::CancelUpdates() {
    changes_.clear();
    if (Active() && FindProvider()) Refresh();
    changes_.clear();
}

void TClientDataSet::Loaded() {
    TDataSet::Loaded();
}

} // namespace kv
