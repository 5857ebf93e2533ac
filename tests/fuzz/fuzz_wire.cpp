// Variant values as a frame of the server link carries them.
#include "FuzzTarget.h"
#include "platform/net/VariantWire.h"

#include <cstdlib>

KV_FUZZ_TARGET(wire) {
    kv::Variant v;
    try {
        v = kv::wire::Decode(kvfuzz::Text(data, size));
    } catch (const kv::EWireError&) {
        return 0;
    }
    // What was read travels again unchanged.
    std::string again = kv::wire::Encode(v);
    if (kv::wire::Encode(kv::wire::Decode(again)) != again) kvfuzz::Fail("a wire value does not travel again unchanged");
    return 0;
}
