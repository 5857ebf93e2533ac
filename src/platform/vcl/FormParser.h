// The text syntax of form descriptions:
//
//   object frmMain: TfrmMain            (or "inherited", "inline"; "[n]" after the class is read
//   and ignored)
//     Caption = 'Main'#13'window'       strings: '...' with '' for a quote, #n code points, joined
//     by + Font.Name = #23435#20307          nested paths Color = clBtnFace identifiers (colours,
//     enumerations, references, handlers) Anchors = [akLeft, akTop]         sets Items.Strings =
//     ('a' 'b')         lists Columns = < item Width = 50 end > collections Glyph.Data = {0A0B0C}
//     binary data object btnOk: TButton ... end
//   end
//
// Every error names the resource and the line.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/FormTree.h"
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The memory of a parsed tree: blocks filled one after the other and freed
// together. Blocks stay below the size the C library maps from the system one
// by one, so that loading large forms again and again reuses the same heap.
class TFormMemory {
public:
    explicit TFormMemory(std::size_t firstBlock) : next_(firstBlock) {}
    void* Allocate(std::size_t size, std::size_t align) {
        std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(cur_) % align) % align;
        if (size + pad > left_) return Grow(size, align);
        void* p = cur_ + pad;
        cur_ += pad + size;
        left_ -= pad + size;
        return p;
    }

private:
    void* Grow(std::size_t size, std::size_t align);
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* cur_ = nullptr;
    std::size_t left_ = 0;
    std::size_t next_;
};

class KV_EXPORT TFormParser {
public:
    TFormParser(std::string_view text, std::string_view resourceName);
    TFormObject Parse();

private:
    enum class Tok { End, Ident, Integer, Float, String, Symbol, Binary };
    struct Token {
        Tok kind = Tok::End;
        int line = 0;
        // Names, numbers and symbols as written, in the source text; decoded
        // strings and bytes in buf, which keeps its capacity from token to token.
        std::string_view text;
        std::string buf;
        char symbol = 0;
        bool dotted = false; // an identifier with a dot
    };

    [[noreturn]] void Fail(int line, const std::string& what) const;
    void Next();
    void SkipBlanks();
    void LexIdent();
    void LexNumber();
    void LexString();
    void LexBinary();
    bool IsSymbol(char c) const { return tok_.kind == Tok::Symbol && tok_.symbol == c; }
    bool IsKeyword(std::string_view word) const {
        return tok_.kind == Tok::Ident && tok_.text.size() == word.size() && SameKeyword(word);
    }
    bool SameKeyword(std::string_view word) const;
    std::string TokText() const { return std::string(tok_.text); }
    void Expect(char c, const char* what);

    TFormObject ParseObject(int depth);
    // The values are parsed into their place, then the finished lists moved
    // into the tree's memory.
    void ParseProperty(int depth, TFormProperty& p);
    void ParseValue(int depth, TFormValue& v);
    void ParseString(TFormValue& v);
    void ParseNumber(bool negative, TFormValue& v);
    void ParseSet(TFormValue& v);
    void ParseList(int depth, TFormValue& v);
    void ParseCollection(int depth, TFormValue& v);

    // The text of the current token, kept for as long as the tree.
    std::string_view KeepToken() { return Keep(tok_.text); }
    std::string_view Keep(std::string_view s);
    // The entries of stack from mark on, moved into the tree's memory.
    template <class T> TFormList<T> Keep(std::vector<T>& stack, std::size_t mark);

    std::string_view text_;
    std::string resource_;
    std::size_t pos_ = 0;
    int line_ = 1;
    Token tok_;
    // Every node, name and text of the tree; freed with the tree's root.
    std::shared_ptr<TFormMemory> memory_;
    // The lists being read, one stack per kind: each list is gathered on top of
    // its stack and moved out, at exactly its size, when it ends.
    std::vector<TFormProperty> props_;
    std::vector<TFormObject> children_;
    std::vector<TFormValue> values_;
    std::vector<TFormItem> items_;
    std::string join_; // strings joined by '+' and set elements
};

} // namespace kv
