// The parsed form of a form description: a tree of objects with their
// property lines, as the parser hands it to the reader.
#pragma once
#include "kelm44/Export.h"
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class TFormValueKind {
    Integer,    // 12, -3, $FF
    Float,      // 1.5
    String,     // 'text'#13'more' (decoded to UTF-8)
    Ident,      // clBtnFace, True, btnOkClick, Form1.Button1
    Set,        // [akLeft, akTop] (in Text as "akLeft,akTop")
    List,       // ( 'a' 'b' ) or ( 1 2 )
    Collection, // < item ... end item ... end >
    Binary      // { 0A0B... } (decoded bytes, in Text)
};

struct TFormProperty;
struct TFormValue;

// A list of a parsed tree, kept in the tree's memory.
template <class T> class TFormList {
public:
    TFormList() = default;
    TFormList(const T* data, std::size_t size) : data_(data), size_(size) {}
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    const T& front() const { return data_[0]; }
    const T& back() const { return data_[size_ - 1]; }

private:
    const T* data_ = nullptr;
    std::size_t size_ = 0;
};

// One item of a collection value: its own property lines.
struct KV_EXPORT TFormItem {
    int Line = 0;
    TFormList<TFormProperty> Properties;
};

struct TFormParts;

// Names, texts and lists of a tree are views of the memory its root holds:
// the whole tree is made without a heap block per node and freed at once.
struct KV_EXPORT TFormValue {
    TFormValueKind Kind = TFormValueKind::Integer;
    int Line = 0;
    // The string, identifier or number as written; Binary: the bytes; Set: the
    // element names joined by commas.
    std::string_view Text;
    std::int64_t Int = 0; // Integer
    double Float = 0;     // Float
    // The elements of lists and collections, apart: most values have none.
    const TFormParts* Parts = nullptr;

    TFormList<TFormValue> Values() const; // List elements
    TFormList<TFormItem> Items() const;   // Collection items

    // Calls f with each element name of a set, in order.
    template <class F> void ForEachName(F&& f) const {
        for (std::size_t at = 0; at < Text.size();) {
            std::size_t comma = Text.find(',', at);
            if (comma == std::string_view::npos) comma = Text.size();
            f(Text.substr(at, comma - at));
            at = comma + 1;
        }
    }

    // The elements of a list as texts (numbers as written); false when an element
    // is neither a string, a number nor an identifier.
    bool ListStrings(std::vector<std::string>& out) const;
};

struct KV_EXPORT TFormProperty {
    int Line = 0;
    std::string_view Path; // "Caption", "Font.Name", "Items.Strings"
    TFormValue Value;
};

struct TFormParts {
    TFormList<TFormValue> Values;
    TFormList<TFormItem> Items;
};

struct KV_EXPORT TFormObject {
    int Line = 0;
    bool Inherited = false; // "inherited Name: TClass": the object comes from the ancestor
    bool Inline = false;
    std::string_view Name;
    std::string_view ClassName;
    TFormList<TFormProperty> Properties;
    TFormList<TFormObject> Children;
    // The root holds the memory of the whole tree (empty on the nodes below it).
    std::shared_ptr<const void> Memory;
};

} // namespace kv
