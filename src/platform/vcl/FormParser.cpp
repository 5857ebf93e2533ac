#include "platform/vcl/FormParser.h"
#include "platform/vcl/Classes.h"
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace kv {

namespace {
constexpr int kMaxDepth = 200;
constexpr std::size_t kBlock = 64 << 10;

// Character classes of the lexer, one table look-up per character.
enum : unsigned char { kBlank = 1, kAlpha = 2, kDigit = 4, kSymbol = 8 };
constexpr auto kClasses = [] {
    std::array<unsigned char, 256> t{};
    for (unsigned char c : {' ', '\t', '\r', '\f'})
        t[c] = kBlank;
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = t[c + 'a' - 'A'] = kAlpha;
    t['_'] = kAlpha;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = kDigit;
    for (unsigned char c : std::string_view("=:[](),<>+-"))
        t[c] = kSymbol;
    return t;
}();
unsigned char ClassOf(char c) {
    return kClasses[static_cast<unsigned char>(c)];
}
bool IsAlpha(char c) {
    return ClassOf(c) & kAlpha;
}
bool IsDigit(char c) {
    return ClassOf(c) & kDigit;
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
int HexValue(char c) {
    return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The lead byte carries the high bits and each following byte six more. Code 233 (0xE9) gives 0xC3
// 0xA9. The caller keeps surrogates and codes above 0x10FFFF out.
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

// Blanks, control characters and bytes outside ASCII are shown by number, so a tab reads #9 in the
// message. The unsigned cast keeps bytes from 0x80 up from turning negative.
std::string Describe(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u > ' ' && u < 0x7F) return std::string("'") + c + "'";
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%u", u);
    return buf;
}
} // namespace

void* TFormMemory::Grow(std::size_t size, std::size_t align) {
    if (size + align > kBlock / 4) { // a large text gets a block of its own
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size + align));
        char* p = blocks_.back().get();
        return p + (align - reinterpret_cast<std::uintptr_t>(p) % align) % align;
    }
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(next_));
    cur_ = blocks_.back().get();
    left_ = next_;
    next_ = kBlock;
    return Allocate(size, align);
}

TFormParser::TFormParser(std::string_view text, std::string_view resourceName)
    : text_(text), resource_(resourceName.empty() ? "form description" : resourceName),
      // About four times the text for the tree of a description.
      memory_(std::make_shared<TFormMemory>(std::clamp<std::size_t>(text.size() * 4, 1024, kBlock))) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

std::string_view TFormParser::Keep(std::string_view s) {
    if (s.empty()) return {};
    auto* p = static_cast<char*>(memory_->Allocate(s.size(), 1));
    std::memcpy(p, s.data(), s.size());
    return {p, s.size()};
}

template <class T> TFormList<T> TFormParser::Keep(std::vector<T>& stack, std::size_t mark) {
    const std::size_t n = stack.size() - mark;
    if (n == 0) return {};
    auto* p = static_cast<T*>(memory_->Allocate(n * sizeof(T), alignof(T)));
    // Nodes in the tree's memory are never destroyed: those with a destructor
    // (objects) hold nothing below the root.
    std::uninitialized_move(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end(), p);
    stack.resize(mark);
    return {p, n};
}

void TFormParser::Fail(int line, const std::string& what) const {
    throw EReadError(resource_ + ", line " + std::to_string(line) + ": " + what);
}

void TFormParser::SkipBlanks() {
    const std::size_t size = text_.size();
    std::size_t pos = pos_;
    while (pos < size) {
        char c = text_[pos];
        if (c == '\n') {
            ++line_;
            ++pos;
            // The indentation of nested objects, eight spaces at a time, then
            // the rest of them counted in one word.
            std::uint64_t word;
            while (pos + 8 <= size) {
                std::memcpy(&word, text_.data() + pos, 8);
                word ^= 0x2020202020202020ull;
                if (word) {
                    pos += static_cast<std::size_t>(std::countr_zero(word)) / 8;
                    break;
                }
                pos += 8;
            }
            continue;
        }
        if (!(ClassOf(c) & kBlank)) break;
        ++pos;
    }
    pos_ = pos;
}

void TFormParser::Next() {
    SkipBlanks();
    tok_.kind = Tok::End;
    tok_.symbol = 0;
    tok_.text = {};
    tok_.line = line_;
    if (pos_ >= text_.size()) return;
    char c = text_[pos_];
    const unsigned char cls = ClassOf(c);
    if (cls & kAlpha) return LexIdent();
    if ((cls & kDigit) || c == '$') return LexNumber();
    if (c == '\'' || c == '#') return LexString();
    if (c == '{') return LexBinary();
    if (cls & kSymbol) {
        tok_.kind = Tok::Symbol;
        tok_.symbol = c;
        tok_.text = text_.substr(pos_, 1);
        ++pos_;
        return;
    }
    Fail(line_, "unexpected character " + Describe(c));
}

void TFormParser::LexIdent() {
    const std::size_t start = pos_, size = text_.size();
    std::size_t pos = pos_;
    bool dots = false;
    while (pos < size) {
        char c = text_[pos];
        if (c == '.')
            dots = true;
        else if (!(ClassOf(c) & (kAlpha | kDigit)))
            break;
        ++pos;
    }
    pos_ = pos;
    tok_.kind = Tok::Ident;
    tok_.dotted = dots;
    tok_.text = text_.substr(start, pos_ - start);
    if (dots && (tok_.text.back() == '.' || tok_.text.find("..") != std::string_view::npos))
        Fail(line_, "malformed name '" + TokText() + "'");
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
    tok_.text = text_.substr(start, pos_ - start);
}

void TFormParser::LexString() {
    // Quoted pieces and #n character codes, written next to each other.
    tok_.kind = Tok::String;
    // One quoted piece with no quote in it is the text as written.
    if (text_[pos_] == '\'') {
        std::size_t end = pos_ + 1;
        while (end < text_.size() && text_[end] != '\'' && text_[end] != '\n' &&
               text_[end] != '\r')
            ++end;
        if (end < text_.size() && text_[end] == '\'' &&
            (end + 1 >= text_.size() || (text_[end + 1] != '\'' && text_[end + 1] != '#'))) {
            tok_.text = text_.substr(pos_ + 1, end - pos_ - 1);
            pos_ = end + 1;
            return;
        }
    }
    std::string& out = tok_.buf;
    out.clear();
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (c == '\'') {
            ++pos_;
            for (;;) {
                // The characters up to the next quote or line end go in at once.
                std::size_t end = pos_;
                while (end < text_.size() && text_[end] != '\'' && text_[end] != '\n' &&
                       text_[end] != '\r')
                    ++end;
                out.append(text_, pos_, end - pos_);
                pos_ = end;
                if (pos_ >= text_.size() || text_[pos_] != '\'') Fail(line_, "unterminated string");
                ++pos_;
                if (pos_ < text_.size() && text_[pos_] == '\'') {
                    out += '\'';
                    ++pos_;
                    continue;
                }
                break;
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
    tok_.text = out;
}

void TFormParser::LexBinary() {
    int startLine = line_;
    ++pos_;
    tok_.kind = Tok::Binary;
    std::string& out = tok_.buf;
    out.clear();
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
            out += static_cast<char>(high * 16 + HexValue(c));
            high = -1;
        }
    }
    if (high >= 0) Fail(line_, "odd number of hexadecimal digits in binary data");
    tok_.text = out;
}

bool TFormParser::SameKeyword(std::string_view word) const {
    return SameText(tok_.text, word);
}

void TFormParser::Expect(char c, const char* what) {
    if (!IsSymbol(c)) {
        if (tok_.kind == Tok::End)
            Fail(tok_.line, std::string("unexpected end of text, ") + what + " expected");
        Fail(tok_.line, std::string(what) + " expected but '" + TokText() + "' found");
    }
    Next();
}

TFormObject TFormParser::Parse() {
    Next();
    if (tok_.kind == Tok::End) Fail(tok_.line, "the description is empty");
    TFormObject root = ParseObject(0);
    if (tok_.kind != Tok::End)
        Fail(tok_.line, "text after the end of the description: '" + TokText() + "'");
    root.Memory = memory_;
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
                                              : "'object' expected but '" + TokText() + "' found");
    }
    Next();
    if (tok_.kind != Tok::Ident) Fail(tok_.line, "component name or class expected");
    // An identifier token starts with a letter and has letters, digits and
    // dots: it is a valid name exactly when it has no dot.
    std::string_view first = tok_.text;
    bool firstDotted = tok_.dotted;
    Next();
    if (IsSymbol(':')) {
        Next();
        if (tok_.kind != Tok::Ident) Fail(tok_.line, "class name expected after ':'");
        std::string_view cls = tok_.text;
        bool classDotted = tok_.dotted;
        Next();
        if (classDotted) Fail(obj.Line, "invalid class name '" + std::string(cls) + "'");
        if (firstDotted) Fail(obj.Line, "invalid component name '" + std::string(first) + "'");
        obj.Name = Keep(first);
        obj.ClassName = Keep(cls);
    } else {
        if (firstDotted) Fail(obj.Line, "invalid class name '" + std::string(first) + "'");
        obj.ClassName = Keep(first);
    }
    if (IsSymbol('[')) { // creation index of an inherited object: not needed here
        Next();
        if (tok_.kind != Tok::Integer) Fail(tok_.line, "index expected");
        Next();
        Expect(']', "']'");
    }
    const std::size_t propMark = props_.size(), childMark = children_.size();
    for (;;) {
        if (tok_.kind == Tok::End)
            Fail(tok_.line, "unexpected end of text, 'end' of " +
                                std::string(obj.Name.empty() ? obj.ClassName : obj.Name) +
                                " (line " + std::to_string(obj.Line) + ") expected");
        if (IsKeyword("end")) {
            Next();
            obj.Properties = Keep(props_, propMark);
            obj.Children = Keep(children_, childMark);
            return obj;
        }
        if (IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline")) {
            TFormObject child = ParseObject(depth + 1);
            children_.push_back(std::move(child));
            continue;
        }
        TFormProperty p;
        ParseProperty(depth, p);
        props_.push_back(p);
    }
}

void TFormParser::ParseProperty(int depth, TFormProperty& p) {
    if (tok_.kind != Tok::Ident)
        Fail(tok_.line, "property name expected but '" + TokText() + "' found");
    p.Line = tok_.line;
    p.Path = KeepToken();
    Next();
    Expect('=', "'='");
    ParseValue(depth, p.Value);
}

void TFormParser::ParseValue(int depth, TFormValue& v) {
    if (depth > kMaxDepth) Fail(tok_.line, "values nested too deeply");
    switch (tok_.kind) {
    case Tok::End:
        Fail(tok_.line, "unexpected end of text, a value expected");
    case Tok::Integer:
    case Tok::Float:
        return ParseNumber(false, v);
    case Tok::String:
        return ParseString(v);
    case Tok::Binary:
        v.Kind = TFormValueKind::Binary;
        v.Line = tok_.line;
        v.Text = KeepToken();
        Next();
        return;
    case Tok::Ident:
        v.Kind = TFormValueKind::Ident;
        v.Line = tok_.line;
        v.Text = KeepToken();
        Next();
        return;
    case Tok::Symbol:
        break;
    }
    switch (tok_.symbol) {
    case '-':
        Next();
        if (tok_.kind != Tok::Integer && tok_.kind != Tok::Float)
            Fail(tok_.line, "number expected after '-'");
        return ParseNumber(true, v);
    case '[':
        return ParseSet(v);
    case '(':
        return ParseList(depth, v);
    case '<':
        return ParseCollection(depth, v);
    default:
        Fail(tok_.line, "value expected but '" + TokText() + "' found");
    }
}

void TFormParser::ParseNumber(bool negative, TFormValue& v) {
    v.Line = tok_.line;
    if (negative) {
        auto* p = static_cast<char*>(memory_->Allocate(tok_.text.size() + 1, 1));
        p[0] = '-';
        std::memcpy(p + 1, tok_.text.data(), tok_.text.size());
        v.Text = std::string_view(p, tok_.text.size() + 1);
    } else {
        v.Text = KeepToken();
    }
    if (tok_.kind == Tok::Float) {
        v.Kind = TFormValueKind::Float;
        auto [p, ec] = std::from_chars(v.Text.data(), v.Text.data() + v.Text.size(), v.Float);
        if (ec != std::errc() || p != v.Text.data() + v.Text.size())
            Fail(v.Line, "invalid number " + std::string(v.Text));
    } else {
        v.Kind = TFormValueKind::Integer;
        // Up to 18 decimal digits cannot overflow; the rest (hexadecimal,
        // longer numbers) takes the general conversion.
        std::string_view digits = tok_.text;
        if (digits.size() <= 18 && digits[0] != '$') {
            std::int64_t n = 0;
            for (char c : digits)
                n = n * 10 + (c - '0');
            v.Int = negative ? -n : n;
        } else if (!TryTextToInteger(v.Text, v.Int)) {
            Fail(v.Line, "number out of range: " + std::string(v.Text));
        }
        v.Float = static_cast<double>(v.Int);
    }
    Next();
}

void TFormParser::ParseString(TFormValue& v) {
    v.Kind = TFormValueKind::String;
    v.Line = tok_.line;
    v.Text = KeepToken();
    Next();
    if (!IsSymbol('+')) return;
    join_ = v.Text;
    while (IsSymbol('+')) {
        Next();
        if (tok_.kind != Tok::String) Fail(tok_.line, "string expected after '+'");
        join_ += tok_.text;
        Next();
    }
    v.Text = Keep(join_);
}
void TFormParser::ParseSet(TFormValue& v) {
    v.Kind = TFormValueKind::Set;
    v.Line = tok_.line;
    Next();
    if (IsSymbol(']')) {
        Next();
        return;
    }
    join_.clear();
    for (;;) {
        if (tok_.kind != Tok::Ident)
            Fail(tok_.line, tok_.kind == Tok::End ? "unexpected end of text in a set"
                                                  : "set element expected");
        if (!join_.empty()) join_ += ',';
        join_ += tok_.text;
        Next();
        if (IsSymbol(']')) {
            Next();
            v.Text = Keep(join_);
            return;
        }
        Expect(',', "',' or ']'");
    }
}

void TFormParser::ParseList(int depth, TFormValue& v) {
    v.Kind = TFormValueKind::List;
    v.Line = tok_.line;
    Next();
    const std::size_t mark = values_.size();
    while (!IsSymbol(')')) {
        if (tok_.kind == Tok::End) Fail(v.Line, "unexpected end of text in a list, ')' expected");
        TFormValue e;
        ParseValue(depth + 1, e);
        values_.push_back(e);
    }
    Next();
    if (values_.size() > mark)
        v.Parts = new (memory_->Allocate(sizeof(TFormParts), alignof(TFormParts)))
            TFormParts{Keep(values_, mark), {}};
}

void TFormParser::ParseCollection(int depth, TFormValue& v) {
    v.Kind = TFormValueKind::Collection;
    v.Line = tok_.line;
    Next();
    const std::size_t mark = items_.size();
    while (!IsSymbol('>')) {
        if (!IsKeyword("item"))
            Fail(tok_.line, tok_.kind == Tok::End
                                ? "unexpected end of text in a collection, '>' expected"
                                : "'item' expected but '" + TokText() + "' found");
        TFormItem item;
        item.Line = tok_.line;
        Next();
        if (IsSymbol('[')) {
            Next();
            if (tok_.kind != Tok::Integer) Fail(tok_.line, "index expected");
            Next();
            Expect(']', "']'");
        }
        const std::size_t propMark = props_.size();
        while (!IsKeyword("end")) {
            if (tok_.kind == Tok::End)
                Fail(item.Line, "unexpected end of text, 'end' of the item expected");
            TFormProperty p;
            ParseProperty(depth + 1, p);
            props_.push_back(p);
        }
        item.Properties = Keep(props_, propMark);
        items_.push_back(item);
        Next();
    }
    Next();
    if (items_.size() > mark)
        v.Parts = new (memory_->Allocate(sizeof(TFormParts), alignof(TFormParts)))
            TFormParts{{}, Keep(items_, mark)};
}

} // namespace kv
