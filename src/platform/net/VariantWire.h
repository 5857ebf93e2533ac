// The wire form of kv::Variant: a compact little-endian encoding of every
// automation type, arrays of any dimension and bounds included, nested.
// Decoding trusts nothing: every length is checked against the bytes that
// are left and against fixed caps, so a damaged or hostile buffer raises
// EWireError instead of crashing or allocating without bound.
#pragma once
#include "kelm44/Export.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kelm44/Variant.h"

namespace kv {

KV_EXCEPTION_CLASS(EWireError, Exception);

namespace wire {

constexpr size_t MaxFrameBytes = 16u << 20; // one frame's payload
constexpr int MaxDepth = 32;                // arrays inside arrays
constexpr int MaxDims = 16;

// A frame being written, kept from one frame to the next: its bytes are the
// first Size() of a room that grows geometrically and, once made, is written
// over rather than zeroed or counted out again.
class KV_EXPORT FrameBuffer {
public:
    std::string_view Bytes() const noexcept { return {room_.data(), size_}; }
    size_t Size() const noexcept { return size_; }
    size_t Capacity() const noexcept { return room_.size(); }
    void Clear() noexcept { size_ = 0; }
    // Gives the room back (after a large frame).
    void Release() noexcept {
        std::string().swap(room_);
        size_ = 0;
    }
    // Where the next n bytes go; Commit(n) then counts them in.
    char* Reserve(size_t n) {
        if (room_.size() - size_ < n) Grow(n);
        return room_.data() + size_;
    }
    void Commit(size_t n) noexcept { size_ += n; }

private:
    void Grow(size_t n);
    std::string room_;
    size_t size_ = 0;
};

// Appends the encoding of v (by-reference values travel as their target).
// Objects cannot travel: EWireError, and out is as it was.
KV_EXPORT void Encode(const Variant& v, std::string& out);
KV_EXPORT void Encode(const Variant& v, FrameBuffer& out);
KV_EXPORT std::string Encode(const Variant& v);
// Whether v encodes to exactly these bytes (EWireError when v cannot travel).
KV_EXPORT bool EncodesAs(const Variant& v, std::string_view bytes);

// Appends what comes before the elements of a one-dimensional array
// [0..count-1] of variants (as VarArrayOf makes it): with the encodings of
// count values after it, the array is sent without being built.
KV_EXPORT void EncodeArrayHeader(size_t count, std::string& out);
KV_EXPORT void EncodeArrayHeader(size_t count, FrameBuffer& out);

// Decodes exactly one value that fills the whole buffer.
KV_EXPORT Variant Decode(std::string_view bytes);
// The encodings of the elements of the one-dimensional variant array that
// fills bytes, in order (views into bytes); EWireError for anything else.
// Bytes that were decoded already are known to be whole: then the last
// element is the rest of them and is not walked again.
KV_EXPORT std::vector<std::string_view> ArrayElementBytes(std::string_view bytes,
                                                          bool decoded = false);

} // namespace wire
} // namespace kv
