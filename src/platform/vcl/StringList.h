// String lists: TStrings is the list interface every control with lines or
// items offers (Items, Lines, BeginWords ...); TStringList is the one
// implementation, with sorting, duplicates handling and change events.
#pragma once
#include "kelm44/Exception.h"
#include "platform/vcl/ChunkedList.h"
#include <functional>
#include <string>
#include <string_view>

namespace kv {

KV_EXCEPTION_CLASS(EStringListError, EListError);

class TStrings;
using TStringsEvent = std::function<void(TStrings& sender)>;

class TStrings {
public:
    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;
    virtual ~TStrings() = default;

    // --- elements; an index outside 0..Count-1 raises EStringListError
    virtual int Count() const = 0;
    virtual const std::string& Get(int index) const = 0;
    virtual void Put(int index, const std::string& s) = 0;
    virtual void* GetObject(int index) const = 0;
    virtual void PutObject(int index, void* object) = 0;
    virtual void InsertObject(int index, const std::string& s, void* object) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual int AddObject(const std::string& s, void* object);

    const std::string& Strings(int index) const { return Get(index); }
    const std::string& operator[](int index) const { return Get(index); }
    void SetStrings(int index, const std::string& s) { Put(index, s); }
    void* Objects(int index) const { return GetObject(index); }
    void SetObjects(int index, void* object) { PutObject(index, object); }
    int Add(const std::string& s) { return AddObject(s, nullptr); }
    void Append(const std::string& s) { Add(s); }
    void Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }
    void AddStrings(const TStrings& other);
    virtual void Assign(const TStrings& other);
    void Move(int from, int to);
    virtual void Exchange(int a, int b);
    bool Equals(const TStrings& other) const;

    // --- searching (case rule of CompareStrings)
    virtual int IndexOf(std::string_view s) const;
    int IndexOfName(std::string_view name) const;
    int IndexOfObject(const void* object) const;

    // --- whole-list texts
    // Every line followed by LineBreak ("\r\n"); setting splits at CR, LF or CR LF.
    std::string Text() const;
    void SetText(std::string_view text);
    // Items separated by commas, quoted with '"' when they hold blanks,
    // commas, quotes or control characters; blanks also separate unquoted items.
    std::string CommaText() const;
    void SetCommaText(std::string_view text);
    std::string DelimitedText() const;
    void SetDelimitedText(std::string_view text);
    char Delimiter = ',';
    char QuoteChar = '"';
    std::string LineBreak = "\r\n";

    // --- "name=value" lines
    char NameValueSeparator = '=';
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    std::string Values(std::string_view name) const;
    // An empty value deletes the line, as the original did.
    void SetValue(std::string_view name, std::string_view value);

    // --- change notification
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

protected:
    // Case-insensitive (ASCII letters) by default; TStringList honours CaseSensitive.
    virtual int CompareStrings(std::string_view a, std::string_view b) const;
    virtual void SetUpdateState(bool updating) {}
    void CheckIndex(int index, int limit) const;

private:
    std::string JoinItems(char delimiter, char quote) const;
    void SplitItems(std::string_view text, char delimiter, char quote);
    int updateCount_ = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
    TStringList() = default;
    int Count() const override { return static_cast<int>(items_.size()); }
    const std::string& Get(int index) const override;
    void Put(int index, const std::string& s) override;
    void* GetObject(int index) const override;
    void PutObject(int index, void* object) override;
    void InsertObject(int index, const std::string& s, void* object) override;
    int AddObject(const std::string& s, void* object) override;
    void Delete(int index) override;
    void Clear() override;
    void Exchange(int a, int b) override;
    int IndexOf(std::string_view s) const override;

    // Binary search of a sorted list: true when found; index is the first
    // match or the place where s would be inserted.
    bool Find(std::string_view s, int& index) const;
    void Sort();
    // Orders the lines by compare(list, i, j) < 0; stable.
    void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates value) { duplicates_ = value; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value);

    TStringsEvent OnChange;
    TStringsEvent OnChanging;

protected:
    int CompareStrings(std::string_view a, std::string_view b) const override;
    void SetUpdateState(bool updating) override;
    void Changing();
    void Changed();

private:
    struct Item {
        std::string text;
        void* object = nullptr;
    };
    void InsertItem(int index, std::string s, void* object);
    void Permute(std::vector<Item> ordered);

    ChunkedList<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    TDuplicates duplicates_ = dupIgnore;
};

// Case-insensitive comparison of ASCII letters, bytes otherwise; shared by
// the lists and controls that compare the original's way.
int CompareTextAscii(std::string_view a, std::string_view b);

} // namespace kv
