// The client dataset: records fetched from a provider into a local copy that
// is browsed, searched, kept in the order of an index and edited locally;
// the changes are logged and can be applied back through the provider.
// Providers are reached by name through a remote server component (the
// socket connection to the application server, or a local one), or given
// directly.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/DB.h"

namespace kv {

struct KV_EXPORT TProviderField {
    std::string Name;
    TFieldType DataType = ftString;
    int Size = 0;
    bool Required = false;
};

KV_ENUM(TUpdateKind, ukModify, ukInsert, ukDelete)

struct KV_EXPORT TRecordChange {
    TUpdateKind Kind = ukModify;
    std::vector<Variant> OldValues; // modify and delete
    std::vector<Variant> NewValues; // modify and insert
};

class KV_EXPORT IDataProvider {
public:
    virtual ~IDataProvider() = default;
    // The field definitions and every row, values in field order.
    virtual void GetRecords(const Variant& params, std::vector<TProviderField>& fields,
                            std::vector<std::vector<Variant>>& rows) = 0;
    // Applies changes; the number that failed, with the first error's text.
    virtual int ApplyUpdates(const std::vector<TProviderField>& fields,
                             const std::vector<TRecordChange>& changes, std::string& error);
};

// A component that hands out providers by name.
class KV_EXPORT TCustomRemoteServer : public TComponent {
    KV_CLASS(TCustomRemoteServer, TComponent)
public:
    explicit TCustomRemoteServer(TComponent* owner) : TComponent(owner) {}
    // nullptr when the server has no provider of that name.
    virtual IDataProvider* GetProvider(std::string_view name) = 0;
};

// Providers of this process, registered by name (tests, in-process servers).
class KV_EXPORT TLocalConnection : public TCustomRemoteServer {
    KV_CLASS(TLocalConnection, TCustomRemoteServer)
public:
    explicit TLocalConnection(TComponent* owner) : TCustomRemoteServer(owner) {}
    // The caller keeps the provider alive while it is registered.
    void RegisterProvider(const std::string& name, IDataProvider* provider);
    IDataProvider* GetProvider(std::string_view name) override;

private:
    TNameMap<IDataProvider*> providers_;
};

KV_ENUM(TIndexOption, ixPrimary, ixUnique, ixDescending, ixCaseInsensitive)
using TIndexOptions = TSet<TIndexOption>;

class KV_EXPORT TIndexDef : public TCollectionItem {
    KV_CLASS(TIndexDef, TCollectionItem)
public:
    explicit TIndexDef(TCollection* c);
    const std::string& Name() const { return name_; }
    void SetName(const std::string& n) { name_ = n; }
    // Field names separated by ";".
    const std::string& Fields() const { return fields_; }
    void SetFields(const std::string& f) { fields_ = f; }
    TIndexOptions Options() const { return options_; }
    void SetOptions(TIndexOptions o) { options_ = o; }
    std::string DisplayName() const override { return name_; }

private:
    std::string name_, fields_;
    TIndexOptions options_;
};

class KV_EXPORT TIndexDefs : public TOwnedCollection<TIndexDef> {
public:
    explicit TIndexDefs(TPersistent* owner) : TOwnedCollection<TIndexDef>(owner) {}
    TIndexDef* Add(const std::string& name, const std::string& fields, TIndexOptions options = {});
    TIndexDef* Find(std::string_view name) const;
};

class KV_EXPORT TClientDataSet : public TDataSet {
    KV_CLASS(TClientDataSet, TDataSet)
public:
    explicit TClientDataSet(TComponent* owner);
    ~TClientDataSet() override;

    TCustomRemoteServer* RemoteServer() const { return remoteServer_; }
    void SetRemoteServer(TCustomRemoteServer* s);
    const std::string& ProviderName() const { return providerName_; }
    void SetProviderName(const std::string& n);
    // A provider given directly instead of by name (kept alive by the caller).
    void SetProvider(IDataProvider* p) { provider_ = p; }
    // Passed to the provider when the records are fetched.
    const Variant& Params() const { return params_; }
    void SetParams(const Variant& p) { params_ = p; }
    // Field and index definitions kept with the form description.
    bool StoreDefs() const { return storeDefs_; }
    void SetStoreDefs(bool v) { storeDefs_ = v; }

    // Opens an empty dataset with the field definitions, without a provider.
    void CreateDataSet();

    // The order of the records: a named index definition, or field names
    // "A;B" (setting one clears the other). Unknown names raise EDatabaseError.
    TIndexDefs* IndexDefs() const { return indexDefs_.get(); }
    void SetIndexDefs(const TIndexDefs* d) { indexDefs_->Assign(d); }
    const std::string& IndexName() const { return indexName_; }
    void SetIndexName(const std::string& n);
    const std::string& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const std::string& n);

    // Moves to the record whose index fields equal the keys (the first ones
    // when fewer keys are given); false and no move when there is none.
    bool FindKey(const std::vector<Variant>& keys);
    // Moves to the first record not before the keys.
    void FindNearest(const std::vector<Variant>& keys);

    // The change log of the local copy.
    int ChangeCount() const { return static_cast<int>(changes_.size()); }
    bool LogChanges() const { return logChanges_; }
    void SetLogChanges(bool v) { logChanges_ = v; }
    // Sends the changes to the provider; the number that failed. Raises
    // EDatabaseError with the provider's text when more failed than maxErrors
    // (-1: any number may fail); the log is kept then.
    int ApplyUpdates(int maxErrors);
    void MergeChangeLog() { changes_.clear(); }
    // Drops the local changes and fetches the records again.
    void CancelUpdates();

    void Loaded() override;
    void Notification(TComponent* c, TOperation op) override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalPost(const Row& row, bool inserted) override;
    void InternalDelete(const Row& row) override;
    bool HasOrder() const override { return !indexCols_.empty(); }
    int CompareRows(const Row& a, const Row& b) const override;

private:
    struct IndexCol {
        int col;
        bool descending, caseInsensitive;
    };
    IDataProvider* FindProvider() const;
    // Sets both (one of them is empty unless both are) and orders the rows
    // by them; an index that cannot be made leaves both as they were.
    void SetIndex(const std::string& name, const std::string& fieldNames);
    void UpdateIndex();
    int CompareToKeys(const Row& r, const std::vector<Variant>& keys) const;
    std::vector<TProviderField> Layout() const;

    TCustomRemoteServer* remoteServer_ = nullptr;
    IDataProvider* provider_ = nullptr;
    std::string providerName_;
    Variant params_;
    bool storeDefs_ = false;
    bool fetchedDefs_ = false;
    std::unique_ptr<TIndexDefs> indexDefs_;
    std::string indexName_, indexFieldNames_;
    std::vector<IndexCol> indexCols_;
    std::vector<TRecordChange> changes_;
    bool logChanges_ = true;
    bool creating_ = false;
};

} // namespace kv
