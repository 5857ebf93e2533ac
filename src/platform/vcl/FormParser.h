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
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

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
    // The values are parsed into their place in the tree, not moved there.
    void ParseProperty(int depth, TFormProperty& p);
    void ParseValue(int depth, TFormValue& v);
    void ParseString(TFormValue& v);
    void ParseNumber(bool negative, TFormValue& v);
    void ParseSet(TFormValue& v);
    void ParseList(int depth, TFormValue& v);
    void ParseCollection(int depth, TFormValue& v);

    std::string_view text_;
    std::string resource_;
    std::size_t pos_ = 0;
    int line_ = 1;
    Token tok_;
    // Lines and children of the objects being read, one list per depth, reused:
    // each object then keeps exactly its own count, with no growth on the way.
    std::deque<std::vector<TFormProperty>> props_;
    std::deque<std::vector<TFormObject>> children_;
};

} // namespace kv
