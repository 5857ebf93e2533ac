// The component model's roots: persistent objects, components with owners and
// names, string lists and collections.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/ChunkedList.h"
#include "platform/vcl/TypInfo.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

KV_EXCEPTION_CLASS(EComponentError, Exception);
KV_EXCEPTION_CLASS(EInvalidOperation, Exception);
KV_EXCEPTION_CLASS(EResNotFound, Exception);
KV_EXCEPTION_CLASS(EReadError, Exception);
KV_EXCEPTION_CLASS(EStringListError, EListError);

struct TFormValue; // a property value of a form description (FormTree.h)

class KV_EXPORT TPersistent : public TObject {
    KV_CLASS(TPersistent, TObject)
public:
    // Copies source into this object; raises EConvertError when the classes do not fit.
    virtual void Assign(const TPersistent* source);
    virtual std::string GetNamePath() const;
    // A property the class streams itself (Strings of a string list, the design
    // position of a component); false when the class does not know the name.
    virtual bool ReadDefinedProperty(std::string_view name, const TFormValue& value);

protected:
    virtual void AssignTo(TPersistent* dest) const;
    virtual TPersistent* GetOwner() const { return nullptr; }
};

KV_ENUM(TComponentStateItem, csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor,
        csUpdating, csFixups, csFreeNotification, csInline)
using TComponentState = TSet<TComponentStateItem>;
KV_ENUM(TOperation, opInsert, opRemove)

class KV_EXPORT TComponent : public TPersistent {
    KV_CLASS(TComponent, TPersistent)
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    void BeforeDestruction() override;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    // Owned components in the order they were inserted.
    TComponent* Components(int index) const;
    const std::vector<TComponent*>& ComponentList() const { return components_; }
    int ComponentIndex() const;
    // The owned component of that name (any case); nullptr when there is none.
    TComponent* FindComponent(std::string_view name) const;

    const std::string& Name() const { return name_; }
    // Raises EComponentError for a name that is no identifier or is taken in the owner.
    virtual void SetName(const std::string& name);
    std::intptr_t Tag() const { return tag_; }
    void SetTag(std::intptr_t t) { tag_ = t; }

    TComponentState ComponentState() const { return state_; }
    bool IsLoading() const { return state_.Contains(csLoading); }
    bool IsDestroying() const { return state_.Contains(csDestroying); }
    // For readers and the framework: csLoading while a description is read, and so on.
    void SetComponentStateFlag(TComponentStateItem item, bool on);

    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);
    void DestroyComponents();
    // Marks this component and those it owns as being destroyed.
    void Destroying();

    // Asks c to be told (Notification opRemove) when this component goes, and the reverse.
    void FreeNotification(TComponent* c);
    void RemoveFreeNotification(TComponent* c);
    virtual void Notification(TComponent* c, TOperation op);
    // Called once the description that created this component has been read.
    virtual void Loaded();
    // The component a description nests this one in (controls take it as parent).
    virtual void SetParentComponent(TComponent* parent) {}

    std::string GetNamePath() const override;
    bool ReadDefinedProperty(std::string_view name, const TFormValue& value) override;

protected:
    TPersistent* GetOwner() const override { return owner_; }
    // Called before the name changes (the controls keep a caption equal to their name).
    virtual void NameChanging(const std::string& oldName, const std::string& newName) {}

private:
    void Insert(TComponent* c);
    void Remove(TComponent* c);

    TComponent* owner_ = nullptr;
    std::string name_;
    std::intptr_t tag_ = 0;
    TComponentState state_;
    std::vector<TComponent*> components_;
    TNameMap<TComponent*> byName_;
    std::vector<TComponent*> freeNotifies_;
};

bool IsValidIdent(std::string_view name);

// ---- string lists ------------------------------------------------------------

class KV_EXPORT TStrings : public TPersistent {
    KV_CLASS(TStrings, TPersistent)
public:
    virtual int Count() const = 0;
    // Index out of range raises EStringListError.
    virtual std::string Get(int index) const = 0;
    virtual void Put(int index, const std::string& s);
    virtual TObject* GetObject(int index) const;
    virtual void PutObject(int index, TObject* obj);
    virtual void Insert(int index, const std::string& s) = 0;
    virtual void InsertObject(int index, const std::string& s, TObject* obj);
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual int Add(const std::string& s);
    int AddObject(const std::string& s, TObject* obj);
    void AddStrings(const TStrings& other);
    void Move(int from, int to);
    virtual void Exchange(int a, int b);

    std::string operator[](int index) const { return Get(index); }
    // Lines compare without regard to case.
    virtual int IndexOf(std::string_view s) const;
    int IndexOfName(std::string_view name) const;
    int IndexOfObject(const TObject* obj) const;

    // name=value lines.
    std::string Names(int index) const;
    std::string Values(std::string_view name) const;
    void SetValue(std::string_view name, const std::string& value);

    // Lines joined by "\r\n"; SetText splits at "\r\n", "\n" or "\r".
    std::string Text() const;
    void SetText(std::string_view text);
    std::string CommaText() const;
    void SetCommaText(std::string_view text);

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    void Assign(const TPersistent* source) override;
    bool Equals(const TStrings& other) const;
    bool ReadDefinedProperty(std::string_view name, const TFormValue& value) override;

protected:
    virtual void SetUpdateState(bool updating) {}

private:
    void ReadCommaText(std::string_view text);

    int updateCount_ = 0;
};

KV_ENUM(TDuplicates, dupIgnore, dupAccept, dupError)

class KV_EXPORT TStringList : public TStrings {
    KV_CLASS(TStringList, TStrings)
public:
    TStringList() = default;

    int Count() const override { return static_cast<int>(items_.size()); }
    std::string Get(int index) const override;
    void Put(int index, const std::string& s) override;
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* obj) override;
    void Insert(int index, const std::string& s) override;
    void InsertObject(int index, const std::string& s, TObject* obj) override;
    void Delete(int index) override;
    void Clear() override;
    int Add(const std::string& s) override;
    void Exchange(int a, int b) override;
    int IndexOf(std::string_view s) const override;

    bool Sorted() const { return sorted_; }
    void SetSorted(bool v);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates d) { duplicates_ = d; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool v);
    // Binary search in a sorted list: true when found; index is where s is or would go.
    bool Find(std::string_view s, int& index) const;
    void Sort();
    using TCompare = int (*)(const TStringList& list, int a, int b);
    void CustomSort(TCompare compare);

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool updating) override;
    virtual void Changed();
    virtual void Changing();

private:
    struct Item {
        std::string s;
        TObject* obj = nullptr;
    };
    int Compare(std::string_view a, std::string_view b) const;
    void CheckIndex(int index) const;
    void InsertItem(int index, const std::string& s, TObject* obj);

    // Chunked, so that adding to a long sorted list moves a chunk, not the list.
    ChunkedList<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    TDuplicates duplicates_ = dupIgnore;
};

// ---- collections -------------------------------------------------------------

class TCollection;

class KV_EXPORT TCollectionItem : public TPersistent {
    KV_CLASS(TCollectionItem, TPersistent)
public:
    // Adds itself to the collection (when one is given).
    explicit TCollectionItem(TCollection* collection);
    ~TCollectionItem() override;

    TCollection* Collection() const { return collection_; }
    void SetCollection(TCollection* c);
    int Index() const;
    void SetIndex(int index);
    int ID() const { return id_; }
    virtual std::string DisplayName() const;
    std::string GetNamePath() const override;

protected:
    TPersistent* GetOwner() const override;
    // Tells the collection that this item changed (all items when allItems).
    void Changed(bool allItems);

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
    int id_ = 0;
};

class KV_EXPORT TCollection : public TPersistent {
    KV_CLASS(TCollection, TPersistent)
public:
    using ItemFactory = TCollectionItem* (*)(TCollection* collection);
    // itemClass names the class of the items; factory makes one (added to the collection).
    TCollection(const TClassInfo& itemClass, ItemFactory factory, TPersistent* owner = nullptr);
    ~TCollection() override;

    const TClassInfo& ItemClass() const { return *itemClass_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TCollectionItem* Items(int index) const;
    TCollectionItem* Add();
    TCollectionItem* Insert(int index);
    void Delete(int index);
    void Clear();
    TCollectionItem* FindItemID(int id) const;
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    void Assign(const TPersistent* source) override;
    std::string GetNamePath() const override;

    // Called with the changed item, or nullptr when the whole collection changed.
    TEvent<TCollection*, TCollectionItem*> OnUpdate;

protected:
    TPersistent* GetOwner() const override { return owner_; }
    virtual void Update(TCollectionItem* item);
    void Changed();

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* item);
    void RemoveItem(TCollectionItem* item);

    const TClassInfo* itemClass_;
    ItemFactory factory_;
    TPersistent* owner_;
    std::vector<TCollectionItem*> items_;
    int nextId_ = 0;
    int updateCount_ = 0;
};

// A collection of items of class T (T(TCollection*) adds itself).
template <class T> class TOwnedCollection : public TCollection {
public:
    explicit TOwnedCollection(TPersistent* owner = nullptr)
        : TCollection(
              T::StaticClass(), [](TCollection* c) -> TCollectionItem* { return new T(c); },
              owner) {}
    T* Items(int index) const { return static_cast<T*>(TCollection::Items(index)); }
    T* Add() { return static_cast<T*>(TCollection::Add()); }
};

} // namespace kv
