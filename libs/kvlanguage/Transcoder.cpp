#include "Transcoder.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace kvlanguage {
namespace {

const iconv_t kNoDescriptor = iconv_t(-1);

// After a rejected sequence glibc's iconv redoes up to a whole internal buffer of work,
// so the rest of such a text is fed in windows of this size to keep each restart cheap.
constexpr size_t kWindow = 256;

// iconv descriptors carry conversion state: one set for the process, used
// under a lock. (Thread-local storage in a library loaded at run time trips
// the leak checker's thread scan at exit, and the calls come from one thread.)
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
            if (cd == kNoDescriptor) throw std::runtime_error("no iconv converter");
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return cd;
    }

private:
    iconv_t cd_[2][2] = {{kNoDescriptor, kNoDescriptor}, {kNoDescriptor, kNoDescriptor}};
};

Descriptors gDescriptors;
std::mutex gDescriptorsLock;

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

// Output of iconv: grows by doubling, so restarts after rejected sequences stay linear.
class Output {
public:
    explicit Output(size_t expected) : buf_(expected + 16, '\0') {}
    char* Room(size_t want, size_t& room) {
        if (buf_.size() - len_ < want) buf_.resize(std::max(buf_.size() * 2, len_ + want));
        room = buf_.size() - len_;
        return buf_.data() + len_;
    }
    void Wrote(size_t n) { len_ += n; }
    void Append(char c) {
        size_t room;
        *Room(1, room) = c;
        ++len_;
    }
    size_t Length() const { return len_; }
    void Truncate(size_t len) { len_ = len; }
    std::string Take() {
        buf_.resize(len_);
        return std::move(buf_);
    }

private:
    std::string buf_;
    size_t len_ = 0;
};

// Runs iconv over in[from, end), appending to `out`. Returns the offset of the first
// sequence iconv refuses, or in.size(); `cut` tells a sequence cut off by the end.
size_t Run(iconv_t cd, std::string_view in, size_t from, Output& out, bool& cut) {
    char* src = const_cast<char*>(in.data()) + from;
    size_t left = in.size() - from;
    cut = false;
    while (true) {
        size_t room;
        char* dst = out.Room(left * 2 + 16, room);
        size_t before = room;
        size_t rc = iconv(cd, &src, &left, &dst, &room);
        out.Wrote(before - room);
        if (rc != size_t(-1)) return in.size();
        if (errno != E2BIG) {
            cut = errno == EINVAL;
            return in.size() - left;
        }
    }
}

// Converts the whole of `in`. For each sequence iconv refuses, reject(offset) appends a
// replacement and returns how many bytes it stands for.
template <class Reject> void Convert(iconv_t cd, std::string_view in, Output& out, Reject reject) {
    size_t pos = 0, window = in.size();
    while (pos < in.size()) {
        size_t stop = in.size() - pos > window ? pos + window : in.size();
        bool cut;
        size_t at = Run(cd, in.substr(0, stop), pos, out, cut);
        if (at == stop || (cut && stop < in.size())) {
            pos = at; // done, or a character split by the window: the next one takes it
        } else {
            pos = at + reject(at);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        window = kWindow;
    }
}

// Encodes one character on its own; false when the code page has no code for it.
bool EncodeOne(iconv_t cd, std::string_view ch, Output& out) {
    size_t before = out.Length();
    bool cut;
    bool ok = Run(cd, ch, 0, out, cut) == ch.size();
    if (!ok) out.Truncate(before);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return ok;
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
    Output out(bytes.size() * 3 / 2);
    std::lock_guard lock(gDescriptorsLock);
    // Invalid or truncated: one byte becomes "?", the next byte starts afresh.
    Convert(gDescriptors.Get(page, false), bytes, out, [&](size_t) {
        out.Append('?');
        return size_t(1);
    });
    return out.Take();
}

std::string EncodeFromUtf8(std::string_view converted, std::string_view original, CodePage page) {
    std::lock_guard lock(gDescriptorsLock);
    iconv_t cd = gDescriptors.Get(page, true);
    Output out(converted.size());
    std::vector<size_t> origin; // built on the first refused character only
    bool aligned = false;
    size_t index = 0, counted = 0; // character index of `converted` at byte `counted`
    Convert(cd, converted, out, [&](size_t at) {
        if (origin.empty() && !original.empty()) {
            origin = CharOffsets(original);
            aligned = origin.size() == CountChars(converted);
        }
        index += CountChars(converted.substr(counted, at - counted));
        size_t len = std::min(Utf8Length(converted[at]), converted.size() - at);
        bool done = false;
        if (aligned && index < origin.size()) {
            size_t from = origin[index];
            size_t end = index + 1 < origin.size() ? origin[index + 1] : original.size();
            done = EncodeOne(cd, original.substr(from, end - from), out);
        }
        if (!done) out.Append('?');
        counted = at;
        return len;
    });
    return out.Take();
}

} // namespace kvlanguage
