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

// One item of a collection value: its own property lines.
struct KV_EXPORT TFormItem {
    int Line = 0;
    std::vector<TFormProperty> Properties;
};

struct TFormParts;

struct KV_EXPORT TFormValue {
    TFormValueKind Kind = TFormValueKind::Integer;
    int Line = 0;
    // The string, identifier or number as written; Binary: the bytes; Set: the
    // element names joined by commas (a set of two short names needs no memory).
    std::string Text;
    std::int64_t Int = 0; // Integer
    double Float = 0;     // Float
    // The elements of lists and collections, apart: most values have none,
    // and a tree of lean values stays small in memory.
    std::unique_ptr<TFormParts> Parts;

    TFormValue();
    TFormValue(TFormValue&&) noexcept;
    TFormValue& operator=(TFormValue&&) noexcept;
    ~TFormValue();

    const std::vector<TFormValue>& Values() const; // List elements
    const std::vector<TFormItem>& Items() const;   // Collection items
    TFormParts& MakeParts();

    // Calls f with each element name of a set, in order.
    template <class F> void ForEachName(F&& f) const {
        for (std::size_t at = 0; at < Text.size();) {
            std::size_t comma = Text.find(',', at);
            if (comma == std::string::npos) comma = Text.size();
            f(std::string_view(Text).substr(at, comma - at));
            at = comma + 1;
        }
    }

    // The elements of a list as texts (numbers as written); false when an element
    // is neither a string, a number nor an identifier.
    bool ListStrings(std::vector<std::string>& out) const;
};

struct KV_EXPORT TFormProperty {
    int Line = 0;
    std::string Path; // "Caption", "Font.Name", "Items.Strings"
    TFormValue Value;
};

struct TFormParts {
    std::vector<TFormValue> Values;
    std::vector<TFormItem> Items;
};

struct KV_EXPORT TFormObject {
    int Line = 0;
    bool Inherited = false; // "inherited Name: TClass": the object comes from the ancestor
    bool Inline = false;
    std::string Name;
    std::string ClassName;
    std::vector<TFormProperty> Properties;
    std::vector<TFormObject> Children;
};

} // namespace kv
