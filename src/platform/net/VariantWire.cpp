#include "platform/net/VariantWire.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/variant/VarConvert.h"

namespace kv::wire {

namespace {

// Into a text, encoding runs twice: once to count the bytes (and refuse what
// cannot be sent), then writing into room made once, so a large array costs
// no appends and no regrowth. Into a frame buffer it runs once: each value
// asks for the room it takes before writing it unchecked.
struct Counter {
    size_t n = 0;
    void room(size_t) {}
    void push_back(char) { ++n; }
    void append(const char*, size_t k) { n += k; }
    Counter& operator+=(const std::string& s) {
        n += s.size();
        return *this;
    }
};
struct Writer {
    char* p;
    void room(size_t) {}
    void push_back(char c) { *p++ = c; }
    void append(const char* s, size_t k) {
        std::memcpy(p, s, k);
        p += k;
    }
    Writer& operator+=(const std::string& s) {
        append(s.data(), s.size());
        return *this;
    }
};

// Writes into a frame buffer, growing it when a value needs more room.
struct Cursor {
    FrameBuffer& buf;
    char* begin = nullptr;
    char* p = nullptr;
    char* end = nullptr;
    explicit Cursor(FrameBuffer& b) : buf(b) { Refresh(0); }
    void room(size_t k) {
        if (size_t(end - p) < k) [[unlikely]]
            Refresh(k);
    }
    void Refresh(size_t k) {
        const size_t written = begin ? size_t(p - begin) : 0;
        begin = buf.Reserve(written + k);
        p = begin + written;
        end = begin + (buf.Capacity() - buf.Size());
    }
    // Counts what was written into the buffer (not when encoding failed).
    void Done() { buf.Commit(size_t(p - begin)); }
    void push_back(char c) { *p++ = c; }
    void append(const char* s, size_t k) {
        std::memcpy(p, s, k);
        p += k;
    }
    Cursor& operator+=(const std::string& s) {
        append(s.data(), s.size());
        return *this;
    }
};

// Compares what would be written with bytes there already.
struct Comparer {
    const char* p;
    const char* end;
    bool same = true;
    void room(size_t) {}
    void push_back(char c) { append(&c, 1); }
    void append(const char* s, size_t k) {
        if (same && size_t(end - p) >= k && std::memcmp(p, s, k) == 0)
            p += k;
        else
            same = false;
    }
    Comparer& operator+=(const std::string& s) {
        append(s.data(), s.size());
        return *this;
    }
};

template <class Out, class T> void PutLE(Out& out, T v) {
    char b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out.append(b, sizeof(T));
}
template <class Out> void PutU16(Out& out, uint16_t v) {
    PutLE(out, v);
}
template <class Out> void PutU32(Out& out, uint32_t v) {
    PutLE(out, v);
}
template <class Out> void PutU64(Out& out, uint64_t v) {
    PutLE(out, v);
}
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// VarIsOrdinalType as one bit test: it is asked for every value.
constexpr bool Ordinal(VarType t) {
    constexpr uint32_t kinds = 1u << varSmallint | 1u << varInteger | 1u << varShortInt |
                               1u << varByte | 1u << varWord | 1u << varLongWord | 1u << varInt64;
    return t < 32 && (kinds >> t & 1u);
}

template <class Out> void EncodeOther(const Variant& v, VarType t, Out& out, int depth);
void ElementsInto(std::span<const Variant> elements, Cursor& out, int depth);

// Integers and wide texts, what large arrays mostly hold, are written here,
// in the loop over an array's elements.
template <class Out>
[[gnu::always_inline]] inline void EncodeAt(const Variant& value, Out& out, int depth) {
    const Variant& v = value.Target();
    const VarType t = v.VType();
    if (Ordinal(t)) {
        out.room(10);
        PutU16(out, t);
        PutU64(out, static_cast<uint64_t>(detail::Raw::I(v)));
    } else if (t == varOleStr) {
        const std::u16string_view w = *v.WStringPtr();
        if (w.size() > MaxFrameBytes / 2) [[unlikely]]
            throw EWireError("A text is too long to send");
        out.room(6 + w.size() * 2);
        PutU16(out, t);
        PutU32(out, static_cast<uint32_t>(w.size()));
        if constexpr (kLittleEndian)
            out.append(reinterpret_cast<const char*>(w.data()), w.size() * 2);
        else
            for (char16_t c : w)
                PutU16(out, c);
    } else {
        EncodeOther(v, t, out, depth);
    }
}

template <class Out> void EncodeOther(const Variant& v, VarType t, Out& out, int depth) {
    if (t & varArray) {
        if (depth >= MaxDepth) throw EWireError("A variant array is nested too deeply to send");
        const VarArray& a = v.Array();
        out.room(3 + 8 * size_t(a.DimCount()));
        PutU16(out, t);
        out.push_back(static_cast<char>(a.DimCount()));
        for (int d = 1; d <= a.DimCount(); ++d) {
            PutU32(out, static_cast<uint32_t>(a.LowBound(d)));
            PutU32(out, static_cast<uint32_t>(int64_t(a.HighBound(d)) - a.LowBound(d) + 1));
        }
        if constexpr (std::is_same_v<Out, Cursor>)
            ElementsInto(a.Elements(), out, depth + 1);
        else
            for (const Variant& e : a.Elements())
                EncodeAt(e, out, depth + 1);
        return;
    }
    out.room(10); // a type and at most 8 bytes of value; texts ask for more below
    PutU16(out, t);
    switch (t) {
    case varEmpty:
    case varNull:
        break;
    case varBoolean:
        out.push_back(v.ToBool() ? 1 : 0);
        break;
    case varError:
    case varCurrency:
        PutU64(out, static_cast<uint64_t>(detail::Raw::I(v)));
        break;
    case varSingle:
    case varDouble:
    case varDate:
        PutU64(out, std::bit_cast<uint64_t>(detail::Raw::D(v)));
        break;
    case varString: {
        const std::string& s = *v.StringPtr();
        if (s.size() > MaxFrameBytes) throw EWireError("A text is too long to send");
        out.room(4 + s.size());
        PutU32(out, static_cast<uint32_t>(s.size()));
        out += s;
        break;
    }
    case varDispatch:
        throw EWireError("An object cannot be sent to or from the application server");
    default:
        throw EWireError("A variant of type " + VarTypeName(t) + " cannot be sent");
    }
}

// The elements of an array into a frame buffer. Integers and short wide
// texts, what large arrays mostly hold, are written here with the cursor kept
// at hand and a short text's whole room copied at once where the buffer has
// room for it (the bytes past the text are written over next); the bytes
// are those EncodeAt writes, and anything else goes there.
void ElementsInto(std::span<const Variant> elements, Cursor& out, int depth) {
    if constexpr (!kLittleEndian) {
        for (const Variant& e : elements)
            EncodeAt(e, out, depth);
        return;
    }
    constexpr size_t ShortBytes = detail::Raw::ShortWide * 2;
    char* p = out.p;
    for (const Variant& value : elements) {
        const Variant& v = value.Target();
        const uint16_t t = v.VType();
        if (size_t(out.end - p) >= 6 + ShortBytes) {
            if (Ordinal(static_cast<VarType>(t))) {
                const int64_t i = detail::Raw::I(v);
                std::memcpy(p, &t, 2);
                std::memcpy(p + 2, &i, 8);
                p += 10;
                continue;
            }
            if (const char16_t* s = detail::Raw::ShortWideChars(v)) {
                const uint32_t n = static_cast<uint32_t>(detail::Raw::ShortWideSize(v));
                std::memcpy(p, &t, 2);
                std::memcpy(p + 2, &n, 4);
                std::memcpy(p + 6, s, ShortBytes);
                p += 6 + size_t(n) * 2;
                continue;
            }
        }
        out.p = p;
        EncodeAt(value, out, depth);
        p = out.p;
    }
    out.p = p;
}

EWireError Malformed(const std::string& what) {
    return EWireError("A malformed frame from the application server: " + what);
}

class Reader {
public:
    explicit Reader(std::string_view b) : b_(b) {}
    size_t Left() const { return b_.size() - pos_; }
    void Need(size_t n) const {
        if (Left() < n) [[unlikely]]
            Truncated();
    }
    uint8_t U8() {
        Need(1);
        return static_cast<uint8_t>(b_[pos_++]);
    }
    uint16_t U16() { return Load<uint16_t>(); }
    uint32_t U32() { return Load<uint32_t>(); }
    uint64_t U64() { return Load<uint64_t>(); }
    std::string_view Bytes(size_t n) {
        Need(n);
        std::string_view s = b_.substr(pos_, n);
        pos_ += n;
        return s;
    }

    Variant Value(int depth) {
        Variant v;
        ValueInto(v, depth);
        return v;
    }
    // Decodes one value into v, which is empty: array elements are made where they stay.
    // Integers and wide texts, what large arrays mostly hold, are read here.
    void ValueInto(Variant& v, int depth) {
        const VarType t = static_cast<VarType>(U16());
        if (Ordinal(t)) {
            detail::Raw::SetInt(v, t, static_cast<int64_t>(U64()));
        } else if (t == varOleStr) {
            const uint32_t n = U32();
            if (n > Left() / 2) [[unlikely]]
                throw Malformed("text longer than its frame");
            char16_t* w = detail::Raw::NewWide(v, n);
            if constexpr (kLittleEndian)
                std::memcpy(w, Bytes(size_t(n) * 2).data(), size_t(n) * 2);
            else
                for (uint32_t i = 0; i < n; ++i)
                    w[i] = static_cast<char16_t>(U16());
        } else {
            OtherInto(v, t, depth);
        }
    }
    // Steps over one value without making it (its bytes were decoded before).
    void Skip(int depth);
    size_t Pos() const { return pos_; }

private:
    // A little-endian unsigned number of the next sizeof(T) bytes.
    template <class T> T Load() {
        Need(sizeof(T));
        T v;
        if constexpr (kLittleEndian) {
            std::memcpy(&v, b_.data() + pos_, sizeof(T));
        } else {
            v = 0;
            for (size_t i = 0; i < sizeof(T); ++i)
                v |= T(static_cast<uint8_t>(b_[pos_ + i])) << (8 * i);
        }
        pos_ += sizeof(T);
        return v;
    }
    [[noreturn]] static void Truncated();
    void VariantsInto(std::span<Variant> elements, int depth);
    void OtherInto(Variant& v, VarType t, int depth);
    Variant ArrayValue(VarType t, int depth);
    std::string_view b_;
    size_t pos_ = 0;
};

bool KnownScalar(VarType t) {
    if (Ordinal(t)) return true;
    switch (t) {
    case varEmpty:
    case varNull:
    case varBoolean:
    case varError:
    case varCurrency:
    case varSingle:
    case varDouble:
    case varDate:
    case varString:
    case varOleStr:
        return true;
    default:
        return false;
    }
}

Variant Reader::ArrayValue(VarType t, int depth) {
    if (depth >= MaxDepth) throw Malformed("arrays nested too deeply");
    const VarType elem = static_cast<VarType>(t & varTypeMask);
    // A null is a value, not an element type: no array holds nulls only.
    if (elem == varNull || (elem != varVariant && !KnownScalar(elem)))
        throw Malformed("unknown array element type");
    const int dims = U8();
    if (dims < 1 || dims > MaxDims) throw Malformed("bad array dimension count");
    std::vector<VarArray::Bound> bounds(dims);
    // Every element takes at least its two type bytes, which caps the count
    // by what is left before anything is allocated.
    const uint64_t cap = Left() / 2;
    uint64_t total = 1;
    for (auto& b : bounds) {
        b.Low = static_cast<int32_t>(U32());
        const uint32_t count = U32();
        // In 64 bits: the high bound of any low bound and count is computed without overflow,
        // and the array keeps a step of room at both ends of the 32-bit range.
        const int64_t high = int64_t(b.Low) + int64_t(count) - 1;
        if (count > cap || b.Low == INT32_MIN || high >= INT32_MAX)
            throw Malformed("array bounds out of range");
        total *= count;
        if (total > cap) throw Malformed("array larger than its frame");
        b.Count = static_cast<int>(count);
    }
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(dims);
    for (const auto& b : bounds)
        pairs.emplace_back(b.Low, static_cast<int>(int64_t(b.Low) + b.Count - 1));
    Variant out = VarArrayCreate(pairs, elem);
    if (elem == varVariant)
        VariantsInto(out.Array().Elements(), depth + 1);
    else
        for (Variant& e : out.Array().Elements()) {
            // Typed arrays start with zero values; their elements are decoded over them.
            e.Clear();
            ValueInto(e, depth + 1);
        }
    return out;
}

// The elements of a variant array, which are empty. Integers and short wide
// texts, what large arrays mostly hold, are read here with the position kept
// at hand and a short text's whole room copied at once when the frame has
// that many bytes left; what they read is checked as ValueInto checks it, and
// anything else goes there.
void Reader::VariantsInto(std::span<Variant> elements, int depth) {
    if constexpr (!kLittleEndian) {
        for (Variant& e : elements)
            ValueInto(e, depth);
        return;
    }
    constexpr size_t ShortBytes = detail::Raw::ShortWide * 2;
    const char* const base = b_.data();
    const size_t size = b_.size();
    size_t pos = pos_;
    for (Variant& e : elements) {
        if (size - pos >= 6 + ShortBytes) {
            uint16_t t;
            std::memcpy(&t, base + pos, 2);
            if (Ordinal(static_cast<VarType>(t))) {
                int64_t i;
                std::memcpy(&i, base + pos + 2, 8);
                detail::Raw::SetInt(e, static_cast<VarType>(t), i);
                pos += 10;
                continue;
            }
            uint32_t n;
            std::memcpy(&n, base + pos + 2, 4);
            if (t == varOleStr && n <= detail::Raw::ShortWide) {
                std::memcpy(detail::Raw::NewWide(e, n), base + pos + 6, ShortBytes);
                pos += 6 + size_t(n) * 2;
                continue;
            }
        }
        pos_ = pos;
        ValueInto(e, depth);
        pos = pos_;
    }
    pos_ = pos;
}

void Reader::Truncated() {
    throw EWireError("A frame from the application server is truncated");
}

void Reader::OtherInto(Variant& v, VarType t, int depth) {
    if (t & varArray) {
        if (t & ~(varArray | varTypeMask)) throw Malformed("bad type flags");
        v = ArrayValue(t, depth);
        return;
    }
    switch (t) {
    case varEmpty:
        return;
    case varNull:
        v = Variant::Null();
        return;
    case varBoolean: {
        const uint8_t b = U8();
        if (b > 1) throw Malformed("bad boolean");
        v = Variant(b == 1);
        return;
    }
    case varError:
        v = Variant::OfType(t, static_cast<int64_t>(U64()));
        return;
    case varCurrency:
        v = Variant::CurrencyScaled(static_cast<int64_t>(U64()));
        return;
    case varSingle:
        v = Variant::Single(static_cast<float>(std::bit_cast<double>(U64())));
        return;
    case varDouble:
        v = Variant(std::bit_cast<double>(U64()));
        return;
    case varDate:
        v = Variant::Date(std::bit_cast<double>(U64()));
        return;
    case varString: {
        const uint32_t n = U32();
        v = Variant(std::string(Bytes(n)));
        return;
    }
    default:
        throw Malformed("unknown variant type " + std::to_string(t));
    }
}

void Reader::Skip(int depth) {
    const VarType t = static_cast<VarType>(U16());
    if (t & varArray) {
        if (depth >= MaxDepth) throw Malformed("arrays nested too deeply");
        const int dims = U8();
        if (dims < 1 || dims > MaxDims) throw Malformed("bad array dimension count");
        uint64_t total = 1;
        for (int d = 0; d < dims; ++d) {
            U32();
            total *= U32();
            if (total > Left() / 2) throw Malformed("array larger than its frame");
        }
        for (uint64_t i = 0; i < total; ++i)
            Skip(depth + 1);
        return;
    }
    switch (t) {
    case varEmpty:
    case varNull:
        return;
    case varBoolean:
        Bytes(1);
        return;
    case varString:
        Bytes(U32());
        return;
    case varOleStr:
        Bytes(size_t(U32()) * 2);
        return;
    default:
        if (!KnownScalar(t)) throw Malformed("unknown variant type " + std::to_string(t));
        Bytes(8);
        return;
    }
}

} // namespace

void Encode(const Variant& v, std::string& out) {
    Counter count;
    EncodeAt(v, count, 0);
    const size_t at = out.size();
    out.resize(at + count.n);
    Writer w{out.data() + at};
    EncodeAt(v, w, 0);
}

void Encode(const Variant& v, FrameBuffer& out) {
    Cursor c(out);
    EncodeAt(v, c, 0);
    c.Done();
}

void FrameBuffer::Grow(size_t n) {
    // At least doubled, so a large frame written in small steps grows a few times only.
    room_.resize(std::max({size_ + n, 2 * room_.size(), size_t(4096)}));
}

bool EncodesAs(const Variant& v, std::string_view bytes) {
    Comparer c{bytes.data(), bytes.data() + bytes.size()};
    EncodeAt(v, c, 0);
    return c.same && c.p == c.end;
}

std::string Encode(const Variant& v) {
    std::string out;
    Encode(v, out);
    return out;
}

namespace {
template <class Out> void PutArrayHeader(size_t count, Out& out) {
    if (count > MaxFrameBytes / 2) throw EWireError("An array is too large to send");
    out.room(11);
    PutU16(out, static_cast<uint16_t>(varArray | varVariant));
    out.push_back(1);
    PutU32(out, 0);
    PutU32(out, static_cast<uint32_t>(count));
}
} // namespace

void EncodeArrayHeader(size_t count, std::string& out) {
    struct Append {
        std::string& s;
        void room(size_t) {}
        void push_back(char c) { s.push_back(c); }
        void append(const char* p, size_t k) { s.append(p, k); }
    } a{out};
    PutArrayHeader(count, a);
}

void EncodeArrayHeader(size_t count, FrameBuffer& out) {
    Cursor c(out);
    PutArrayHeader(count, c);
    c.Done();
}

std::vector<std::string_view> ArrayElementBytes(std::string_view bytes, bool decoded) {
    Reader r(bytes);
    const VarType t = static_cast<VarType>(r.U16());
    if (t != (varArray | varVariant) || r.U8() != 1) throw Malformed("not a list");
    r.U32();
    const uint32_t n = r.U32();
    if (n > r.Left() / 2) throw Malformed("array larger than its frame");
    std::vector<std::string_view> out;
    out.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const size_t at = r.Pos();
        if (decoded && i + 1 == n) {
            out.push_back(bytes.substr(at));
            return out;
        }
        r.Skip(1);
        out.push_back(bytes.substr(at, r.Pos() - at));
    }
    if (r.Left() != 0) throw Malformed("bytes after the value");
    return out;
}

Variant Decode(std::string_view bytes) {
    if (bytes.size() > MaxFrameBytes) throw Malformed("frame too large");
    Reader r(bytes);
    Variant v = r.Value(0);
    // Leftover bytes mean that sender and receiver disagree about the layout, so the value already
    // read is not handed out.
    if (r.Left() != 0) throw Malformed("bytes after the value");
    return v;
}

} // namespace kv::wire
