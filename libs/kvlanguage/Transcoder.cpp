#include "Transcoder.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <new>
#include <vector>

namespace kvlanguage {
namespace {

const iconv_t kNoDescriptor = iconv_t(-1);

// iconv descriptors carry conversion state, so each thread keeps its own set.
class Descriptors {
public:
    ~Descriptors() {
        for (auto& row : cd_)
            for (iconv_t cd : row)
                if (cd != kNoDescriptor) iconv_close(cd);
    }
    iconv_t Get(CodePage page, bool encode) {
        iconv_t& cd = cd_[int(page)][encode];
        if (cd == kNoDescriptor) {
            const char* name = page == CodePage::GBK ? "CP936" : "CP950";
            cd = encode ? iconv_open(name, "UTF-8") : iconv_open("UTF-8", name);
            if (cd == kNoDescriptor) throw std::bad_alloc();
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return cd;
    }

private:
    iconv_t cd_[2][2] = {{kNoDescriptor, kNoDescriptor}, {kNoDescriptor, kNoDescriptor}};
};

thread_local Descriptors tDescriptors;

bool IsLead(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

size_t Utf8Length(char lead) {
    auto c = static_cast<unsigned char>(lead);
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

size_t CountChars(std::string_view text) {
    size_t n = 0;
    for (char c : text)
        n += IsLead(c);
    return n;
}

// Runs iconv over `in`, appending to `out`. Stops at the first sequence iconv rejects and
// returns its offset in `in`, or in.size() when everything was converted.
size_t Run(iconv_t cd, std::string_view in, size_t from, std::string& out) {
    char* src = const_cast<char*>(in.data()) + from;
    size_t left = in.size() - from;
    while (true) {
        size_t used = out.size();
        out.resize(used + left * 2 + 16);
        char* dst = out.data() + used;
        size_t room = out.size() - used;
        size_t rc = iconv(cd, &src, &left, &dst, &room);
        out.resize(out.size() - room);
        if (rc != size_t(-1)) break;
        if (errno != E2BIG) return in.size() - left;
    }
    size_t used = out.size();
    out.resize(used + 16);
    char* dst = out.data() + used;
    size_t room = 16;
    iconv(cd, nullptr, nullptr, &dst, &room);
    out.resize(out.size() - room);
    return in.size();
}

// Encodes one character on its own; false when the code page has no code for it.
bool EncodeOne(iconv_t cd, std::string_view ch, std::string& out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    size_t before = out.size();
    if (Run(cd, ch, 0, out) == ch.size()) return true;
    out.resize(before);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return false;
}

// Start offsets of the characters of `text`.
std::vector<size_t> CharOffsets(std::string_view text) {
    std::vector<size_t> offsets;
    for (size_t i = 0; i < text.size(); ++i)
        if (IsLead(text[i])) offsets.push_back(i);
    return offsets;
}

} // namespace

std::string DecodeToUtf8(std::string_view bytes, CodePage page) {
    iconv_t cd = tDescriptors.Get(page, false);
    std::string out;
    out.reserve(bytes.size() * 3 / 2 + 16);
    size_t pos = 0;
    while ((pos = Run(cd, bytes, pos, out)) < bytes.size()) {
        // Invalid or truncated: one byte becomes "?", the next byte starts afresh.
        out += '?';
        ++pos;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

std::string EncodeFromUtf8(std::string_view converted, std::string_view original, CodePage page) {
    iconv_t cd = tDescriptors.Get(page, true);
    std::string out;
    out.reserve(converted.size() + 16);
    size_t pos = Run(cd, converted, 0, out);
    if (pos == converted.size()) return out;

    // Slow path, only for texts with characters the code page lacks.
    std::vector<size_t> origin = CharOffsets(original);
    bool aligned = origin.size() == CountChars(converted);
    size_t index = 0, counted = 0; // character index of `converted` at byte `counted`
    for (; pos < converted.size(); pos = Run(cd, converted, pos, out)) {
        index += CountChars(converted.substr(counted, pos - counted));
        size_t len = std::min(Utf8Length(converted[pos]), converted.size() - pos);
        bool done = false;
        if (aligned && index < origin.size()) {
            size_t at = origin[index];
            size_t end = index + 1 < origin.size() ? origin[index + 1] : original.size();
            done = EncodeOne(cd, original.substr(at, end - at), out);
        }
        if (!done) out += '?';
        pos += len;
        counted = pos;
        index += CountChars(converted.substr(pos - len, len));
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

} // namespace kvlanguage
