#include "platform/vcl/FormParser.h"
#include "platform/vcl/Classes.h"
#include <charconv>
#include <cstdio>

namespace kv {

namespace {
constexpr int kMaxDepth = 200;

bool IsAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
int HexValue(char c) {
    return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Describe(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u > ' ' && u < 0x7F) return std::string("'") + c + "'";
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%u", u);
    return buf;
}
// Moves the lines gathered in scratch into a list of exactly their count.
template <class T> std::vector<T> TakeAll(std::vector<T>& scratch) {
    std::vector<T> out(std::make_move_iterator(scratch.begin()),
                       std::make_move_iterator(scratch.end()));
    scratch.clear();
    return out;
}
} // namespace

TFormParser::TFormParser(std::string_view text, std::string_view resourceName)
    : text_(text), resource_(resourceName.empty() ? "form description" : resourceName) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

void TFormParser::Fail(int line, const std::string& what) const {
    throw EReadError(resource_ + ", line " + std::to_string(line) + ": " + what);
}

void TFormParser::SkipBlanks() {
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (c == '\n')
            ++line_;
        else if (c != ' ' && c != '\t' && c != '\r' && c != '\f')
            break;
        ++pos_;
    }
}

void TFormParser::Next() {
    SkipBlanks();
    // The text keeps its buffer from token to token.
    tok_.kind = Tok::End;
    tok_.symbol = 0;
    tok_.text.clear();
    tok_.line = line_;
    if (pos_ >= text_.size()) return;
    char c = text_[pos_];
    if (IsAlpha(c)) return LexIdent();
    if (IsDigit(c) || c == '$') return LexNumber();
    if (c == '\'' || c == '#') return LexString();
    if (c == '{') return LexBinary();
    static constexpr std::string_view symbols = "=:[](),<>+-";
    if (symbols.find(c) != std::string_view::npos) {
        tok_.kind = Tok::Symbol;
        tok_.symbol = c;
        tok_.text.assign(1, c);
        ++pos_;
        return;
    }
    Fail(line_, "unexpected character " + Describe(c));
}

void TFormParser::LexIdent() {
    std::size_t start = pos_;
    while (pos_ < text_.size() &&
           (IsAlpha(text_[pos_]) || IsDigit(text_[pos_]) || text_[pos_] == '.'))
        ++pos_;
    tok_.kind = Tok::Ident;
    tok_.text.assign(text_.substr(start, pos_ - start));
    if (tok_.text.back() == '.' || tok_.text.find("..") != std::string::npos)
        Fail(line_, "malformed name '" + tok_.text + "'");
}

void TFormParser::LexNumber() {
    std::size_t start = pos_;
    if (text_[pos_] == '$') {
        ++pos_;
        while (pos_ < text_.size() && IsHex(text_[pos_]))
            ++pos_;
        if (pos_ == start + 1) Fail(line_, "hexadecimal digits expected after '$'");
        tok_.kind = Tok::Integer;
    } else {
        tok_.kind = Tok::Integer;
        while (pos_ < text_.size() && IsDigit(text_[pos_]))
            ++pos_;
        if (pos_ + 1 < text_.size() && text_[pos_] == '.' && IsDigit(text_[pos_ + 1])) {
            tok_.kind = Tok::Float;
            ++pos_;
            while (pos_ < text_.size() && IsDigit(text_[pos_]))
                ++pos_;
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            std::size_t e = pos_ + 1;
            if (e < text_.size() && (text_[e] == '+' || text_[e] == '-')) ++e;
            if (e < text_.size() && IsDigit(text_[e])) {
                tok_.kind = Tok::Float;
                pos_ = e;
                while (pos_ < text_.size() && IsDigit(text_[pos_]))
                    ++pos_;
            }
        }
    }
    if (pos_ < text_.size() && (IsAlpha(text_[pos_]) || text_[pos_] == '.'))
        Fail(line_,
             "malformed number '" + std::string(text_.substr(start, pos_ - start + 1)) + "'");
    tok_.text.assign(text_.substr(start, pos_ - start));
}

void TFormParser::LexString() {
    // Quoted pieces and #n character codes, written next to each other.
    tok_.kind = Tok::String;
    std::string& out = tok_.text;
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (c == '\'') {
            ++pos_;
            for (;;) {
                if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r')
                    Fail(line_, "unterminated string");
                char q = text_[pos_++];
                if (q == '\'') {
                    if (pos_ < text_.size() && text_[pos_] == '\'') {
                        out += '\'';
                        ++pos_;
                        continue;
                    }
                    break;
                }
                out += q;
            }
        } else if (c == '#') {
            ++pos_;
            std::uint64_t code = 0;
            std::size_t start = pos_;
            bool hex = pos_ < text_.size() && text_[pos_] == '$';
            if (hex) ++start, ++pos_;
            while (pos_ < text_.size() && (hex ? IsHex(text_[pos_]) : IsDigit(text_[pos_]))) {
                code = code * (hex ? 16 : 10) + static_cast<std::uint64_t>(HexValue(text_[pos_]));
                if (code > 0x10FFFF) Fail(line_, "character code out of range");
                ++pos_;
            }
            if (pos_ == start) Fail(line_, "character code expected after '#'");
            if (code >= 0xD800 && code <= 0xDFFF) Fail(line_, "character code out of range");
            AppendUtf8(out, static_cast<char32_t>(code));
        } else {
            break;
        }
    }
}

void TFormParser::LexBinary() {
    int startLine = line_;
    ++pos_;
    tok_.kind = Tok::Binary;
    int high = -1;
    for (;;) {
        if (pos_ >= text_.size()) Fail(startLine, "unterminated binary data");
        char c = text_[pos_++];
        if (c == '}') break;
        if (c == '\n') {
            ++line_;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') continue;
        if (!IsHex(c)) Fail(line_, "invalid character " + Describe(c) + " in binary data");
        if (high < 0) {
            high = HexValue(c);
        } else {
            tok_.text += static_cast<char>(high * 16 + HexValue(c));
            high = -1;
        }
    }
    if (high >= 0) Fail(line_, "odd number of hexadecimal digits in binary data");
}

bool TFormParser::IsKeyword(std::string_view word) const {
    return tok_.kind == Tok::Ident && SameText(tok_.text, word);
}

void TFormParser::Expect(char c, const char* what) {
    if (!IsSymbol(c)) {
        if (tok_.kind == Tok::End)
            Fail(tok_.line, std::string("unexpected end of text, ") + what + " expected");
        Fail(tok_.line, std::string(what) + " expected but '" + tok_.text + "' found");
    }
    Next();
}

TFormObject TFormParser::Parse() {
    Next();
    if (tok_.kind == Tok::End) Fail(tok_.line, "the description is empty");
    TFormObject root = ParseObject(0);
    if (tok_.kind != Tok::End)
        Fail(tok_.line, "text after the end of the description: '" + tok_.text + "'");
    return root;
}

TFormObject TFormParser::ParseObject(int depth) {
    if (depth > kMaxDepth) Fail(tok_.line, "objects nested too deeply");
    TFormObject obj;
    obj.Line = tok_.line;
    if (IsKeyword("object")) {
    } else if (IsKeyword("inherited")) {
        obj.Inherited = true;
    } else if (IsKeyword("inline")) {
        obj.Inline = true;
    } else {
        Fail(tok_.line, tok_.kind == Tok::End ? "unexpected end of text, 'object' expected"
                                              : "'object' expected but '" + tok_.text + "' found");
    }
    Next();
    if (tok_.kind != Tok::Ident) Fail(tok_.line, "component name or class expected");
    std::string first = std::move(tok_.text);
    Next();
    if (IsSymbol(':')) {
        Next();
        if (tok_.kind != Tok::Ident) Fail(tok_.line, "class name expected after ':'");
        obj.Name = std::move(first);
        obj.ClassName = tok_.text;
        Next();
    } else {
        obj.ClassName = std::move(first);
    }
    if (!IsValidIdent(obj.ClassName)) Fail(obj.Line, "invalid class name '" + obj.ClassName + "'");
    if (!obj.Name.empty() && !IsValidIdent(obj.Name))
        Fail(obj.Line, "invalid component name '" + obj.Name + "'");
    if (IsSymbol('[')) { // creation index of an inherited object: not needed here
        Next();
        if (tok_.kind != Tok::Integer) Fail(tok_.line, "index expected");
        Next();
        Expect(']', "']'");
    }
    const auto level = static_cast<std::size_t>(depth);
    while (props_.size() <= level) {
        props_.emplace_back();
        children_.emplace_back();
    }
    props_[level].clear();
    children_[level].clear();
    for (;;) {
        if (tok_.kind == Tok::End)
            Fail(tok_.line, "unexpected end of text, 'end' of " +
                                (obj.Name.empty() ? obj.ClassName : obj.Name) + " (line " +
                                std::to_string(obj.Line) + ") expected");
        if (IsKeyword("end")) {
            Next();
            obj.Properties = TakeAll(props_[level]);
            obj.Children = TakeAll(children_[level]);
            return obj;
        }
        if (IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline")) {
            TFormObject child = ParseObject(depth + 1);
            children_[level].push_back(std::move(child));
            continue;
        }
        props_[level].push_back(ParseProperty(depth));
    }
}

TFormProperty TFormParser::ParseProperty(int depth) {
    if (tok_.kind != Tok::Ident)
        Fail(tok_.line, "property name expected but '" + tok_.text + "' found");
    TFormProperty p;
    p.Line = tok_.line;
    p.Path = tok_.text;
    Next();
    Expect('=', "'='");
    p.Value = ParseValue(depth);
    return p;
}

TFormValue TFormParser::ParseValue(int depth) {
    if (depth > kMaxDepth) Fail(tok_.line, "values nested too deeply");
    switch (tok_.kind) {
    case Tok::End:
        Fail(tok_.line, "unexpected end of text, a value expected");
    case Tok::Integer:
    case Tok::Float:
        return ParseNumber(false);
    case Tok::String:
        return ParseString();
    case Tok::Binary: {
        TFormValue v;
        v.Kind = TFormValueKind::Binary;
        v.Line = tok_.line;
        v.Bytes = std::move(tok_.text);
        Next();
        return v;
    }
    case Tok::Ident: {
        TFormValue v;
        v.Kind = TFormValueKind::Ident;
        v.Line = tok_.line;
        v.Text = tok_.text;
        Next();
        return v;
    }
    case Tok::Symbol:
        break;
    }
    switch (tok_.symbol) {
    case '-':
        Next();
        if (tok_.kind != Tok::Integer && tok_.kind != Tok::Float)
            Fail(tok_.line, "number expected after '-'");
        return ParseNumber(true);
    case '[':
        return ParseSet();
    case '(':
        return ParseList(depth);
    case '<':
        return ParseCollection(depth);
    default:
        Fail(tok_.line, "value expected but '" + tok_.text + "' found");
    }
}

TFormValue TFormParser::ParseNumber(bool negative) {
    TFormValue v;
    v.Line = tok_.line;
    v.Text = (negative ? "-" : "") + tok_.text;
    if (tok_.kind == Tok::Float) {
        v.Kind = TFormValueKind::Float;
        auto [p, ec] = std::from_chars(v.Text.data(), v.Text.data() + v.Text.size(), v.Float);
        if (ec != std::errc() || p != v.Text.data() + v.Text.size())
            Fail(v.Line, "invalid number " + v.Text);
    } else {
        v.Kind = TFormValueKind::Integer;
        if (!TryTextToInteger(v.Text, v.Int)) Fail(v.Line, "number out of range: " + v.Text);
        v.Float = static_cast<double>(v.Int);
    }
    Next();
    return v;
}

TFormValue TFormParser::ParseString() {
    TFormValue v;
    v.Kind = TFormValueKind::String;
    v.Line = tok_.line;
    v.Text = std::move(tok_.text);
    Next();
    while (IsSymbol('+')) {
        Next();
        if (tok_.kind != Tok::String) Fail(tok_.line, "string expected after '+'");
        v.Text += tok_.text;
        Next();
    }
    return v;
}

TFormValue TFormParser::ParseSet() {
    TFormValue v;
    v.Kind = TFormValueKind::Set;
    v.Line = tok_.line;
    Next();
    if (IsSymbol(']')) {
        Next();
        return v;
    }
    for (;;) {
        if (tok_.kind != Tok::Ident)
            Fail(tok_.line, tok_.kind == Tok::End ? "unexpected end of text in a set"
                                                  : "set element expected");
        v.Names.push_back(tok_.text);
        Next();
        if (IsSymbol(']')) {
            Next();
            return v;
        }
        Expect(',', "',' or ']'");
    }
}

TFormValue TFormParser::ParseList(int depth) {
    TFormValue v;
    v.Kind = TFormValueKind::List;
    v.Line = tok_.line;
    Next();
    while (!IsSymbol(')')) {
        if (tok_.kind == Tok::End) Fail(v.Line, "unexpected end of text in a list, ')' expected");
        v.Values.push_back(ParseValue(depth + 1));
    }
    Next();
    return v;
}

TFormValue TFormParser::ParseCollection(int depth) {
    TFormValue v;
    v.Kind = TFormValueKind::Collection;
    v.Line = tok_.line;
    Next();
    while (!IsSymbol('>')) {
        if (!IsKeyword("item"))
            Fail(tok_.line, tok_.kind == Tok::End
                                ? "unexpected end of text in a collection, '>' expected"
                                : "'item' expected but '" + tok_.text + "' found");
        TFormItem item;
        item.Line = tok_.line;
        Next();
        if (IsSymbol('[')) {
            Next();
            if (tok_.kind != Tok::Integer) Fail(tok_.line, "index expected");
            Next();
            Expect(']', "']'");
        }
        while (!IsKeyword("end")) {
            if (tok_.kind == Tok::End)
                Fail(item.Line, "unexpected end of text, 'end' of the item expected");
            item.Properties.push_back(ParseProperty(depth + 1));
        }
        Next();
        v.Items.push_back(std::move(item));
    }
    Next();
    return v;
}

} // namespace kv
