#include "platform/db/ConnectionString.h"

#include "platform/db/DBError.h"
#include "platform/rtl/SysUtils.h"

#include <cctype>

namespace kv::db {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool NeedsQuotes(std::string_view v) {
    if (v.empty()) return false;
    // Outer blanks would be trimmed and a leading quote taken as an opening one. A quote further
    // in, as in a"b, needs no quoting because Parse looks for one only at the start of the value.
    if (IsBlank(v.front()) || IsBlank(v.back()) || v.front() == '"' || v.front() == '\'')
        return true;
    return v.find(';') != std::string_view::npos;
}

} // namespace

std::string ConnectionString::NormalKey(std::string_view key) {
    std::string k;
    k.reserve(key.size());
    // Inner blanks go too, so "User ID" and "userid" are the same key. The cast matters because
    // tolower is undefined for negative char values.
    for (char c : key)
        if (!IsBlank(c)) k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

ConnectionString ConnectionString::Parse(std::string_view text) {
    ConnectionString cs;
    size_t i = 0;
    int segment = 0;
    while (i < text.size()) {
        // Counts from 1 and includes empty segments. Error messages give this number or the key,
        // never the value.
        ++segment;
        size_t end = text.find(';', i);
        size_t eq = text.find('=', i);
        // In "A=1;;B=2" the second pass starts at index 4, finds ";" at 4 and "=" at 6, and so
        // skips an empty segment instead of taking ";B" as a key.
        if (eq == std::string_view::npos || (end != std::string_view::npos && eq > end)) {
            // No "=" before the next ";": only an empty segment is allowed.
            std::string_view seg = text.substr(i, end == std::string_view::npos ? end : end - i);
            if (!TrimView(seg).empty())
                throw EDatabaseError("Connection string: segment " + std::to_string(segment) +
                                     " is not a Key=Value pair");
            if (end == std::string_view::npos) break;
            i = end + 1;
            continue;
        }
        std::string_view key = TrimView(text.substr(i, eq - i));
        if (key.empty())
            throw EDatabaseError("Connection string: segment " + std::to_string(segment) +
                                 " has no key");
        size_t v = eq + 1;
        // Blanks are skipped before the quote test, so A= "x" still counts as quoted.
        while (v < text.size() && IsBlank(text[v]))
            ++v;
        std::string value;
        if (v < text.size() && (text[v] == '"' || text[v] == '\'')) {
            char q = text[v++];
            for (;;) {
                if (v >= text.size())
                    throw EDatabaseError("Connection string: the value of '" + std::string(key) +
                                         "' has no closing quote");
                if (text[v] == q) {
                    // A doubled quote stands for one character and a single one ends the value:
                    // "a""b" gives a"b. Semicolons and the other kind of quote are plain text
                    // here.
                    if (v + 1 < text.size() && text[v + 1] == q) {
                        value += q;
                        v += 2;
                        continue;
                    }
                    ++v;
                    break;
                }
                value += text[v++];
            }
            while (v < text.size() && IsBlank(text[v]))
                ++v;
            if (v < text.size() && text[v] != ';')
                throw EDatabaseError("Connection string: text follows the quoted value of '" +
                                     std::string(key) + "'");
            i = v < text.size() ? v + 1 : v;
        } else {
            // The search starts at the value, and only the first "=" separated the key, so A=b=c
            // gives the value b=c. Without a closing ";" the value runs to the end of the text.
            end = text.find(';', v);
            value = std::string(
                TrimView(text.substr(v, end == std::string_view::npos ? end : end - v)));
            i = end == std::string_view::npos ? text.size() : end + 1;
        }
        cs.entries_.push_back({std::string(key), std::move(value)});
    }
    return cs;
}

bool ConnectionString::Has(std::string_view key) const {
    std::string k = NormalKey(key);
    for (const Entry& e : entries_)
        if (NormalKey(e.Key) == k) return true;
    return false;
}

std::string ConnectionString::Value(std::string_view key, std::string_view def) const {
    std::string k = NormalKey(key);
    // Searched from the back so that the last duplicate wins: "A=1;a=2" gives 2 for A. The default
    // is returned only for a missing key; a key with an empty value gives the empty string.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (NormalKey(it->Key) == k) return it->Value;
    return std::string(def);
}

std::vector<std::string> ConnectionString::Values(std::string_view key) const {
    std::string k = NormalKey(key);
    std::vector<std::string> out;
    for (const Entry& e : entries_)
        if (NormalKey(e.Key) == k) out.push_back(e.Value);
    return out;
}

ConnectionString& ConnectionString::Add(std::string key, std::string value) {
    entries_.push_back({std::move(key), std::move(value)});
    return *this;
}

std::string ConnectionString::Text() const {
    std::string s;
    for (const Entry& e : entries_) {
        if (!s.empty()) s += ';';
        s += e.Key;
        s += '=';
        if (!NeedsQuotes(e.Value)) {
            s += e.Value;
            continue;
        }
        s += '"';
        for (char c : e.Value) {
            // Quotes inside the value are doubled, which Parse undoes.
            if (c == '"') s += '"';
            s += c;
        }
        s += '"';
    }
    return s;
}

void ConnectionString::CheckKeys(std::initializer_list<std::string_view> known,
                                 std::string_view provider) const {
    for (const Entry& e : entries_) {
        std::string k = NormalKey(e.Key);
        bool ok = false;
        for (std::string_view n : known)
            ok = ok || k == n;
        if (!ok)
            throw EDatabaseError("Connection string key '" + e.Key + "' is not used by the " +
                                 std::string(provider) + " provider");
    }
}

std::string ConnectionString::Required(std::string_view key, std::string_view what) const {
    std::string v = Value(key);
    if (v.empty())
        throw EDatabaseError("Connection string has no " + std::string(key) + " (" +
                             std::string(what) + ")");
    return v;
}

bool ConnectionString::ReadOnlyMode() const {
    std::string mode = Value("Mode", "ReadWrite");
    bool readOnly = SameText(mode, "ReadOnly");
    if (!readOnly && !SameText(mode, "ReadWrite"))
        throw EDatabaseError("Connection string: Mode must be ReadWrite or ReadOnly");
    return readOnly;
}

} // namespace kv::db
