#include "platform/rtl/UserText.h"

#include <cctype>

namespace kv {

namespace {

// "TKvADOQuery: " and the like: a class name of the platform or the module.
size_t ClassPrefix(std::string_view s) {
    if (s.size() < 3 || s[0] != 'T' || !std::isupper(static_cast<unsigned char>(s[1]))) return 0;
    size_t i = 1;
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_'))
        ++i;
    if (i + 1 < s.size() && s[i] == ':' && s[i + 1] == ' ') return i + 2;
    return 0;
}

} // namespace

std::string TextForPerson(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    bool lineStart = true;
    for (size_t i = 0; i < t.size();) {
        if (lineStart)
            if (size_t n = ClassPrefix(t.substr(i))) {
                i += n;
                continue;
            }
        if (t.compare(i, 6, " [SQL:") == 0 || t.compare(i, 5, "[SQL:") == 0) {
            const size_t end = t.find(']', i);
            i = end == std::string_view::npos ? t.size() : end + 1;
            continue;
        }
        if (t.compare(i, 11, "SQL error: ") == 0) {
            out += "database error: ";
            i += 11;
            continue;
        }
        if (t[i] == '\\' && i + 1 < t.size() && (t[i + 1] == 'r' || t[i + 1] == 'n')) {
            if (!(t[i + 1] == 'n' && !out.empty() && out.back() == '\n')) out += '\n';
            i += 2;
            lineStart = true;
            continue;
        }
        lineStart = t[i] == '\n' || t[i] == '\r';
        out += t[i++];
    }
    return out;
}

} // namespace kv
