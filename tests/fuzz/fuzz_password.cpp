// Stored passwords as the server configuration holds them.
#include "FuzzSandbox.h"
#include "FuzzTarget.h"
#include "config/Passwords.h"
#include "kelm44/Exception.h"

#include <cstdlib>

KV_FUZZ_TARGET(password) {
    kvfuzz::Sandbox(); // a malformed text writes an error report
    std::string_view text = kvfuzz::Text(data, size);
    std::string password = kelm44::UnscramblePassword(text);
    // Whatever a stored text reads as, storing it again reads back the same.
    try {
        if (kelm44::UnscramblePassword(kelm44::ScramblePassword(password)) != password) kvfuzz::Fail("a stored password does not read back");
    } catch (const kv::EConvertError&) {
        // not a text of the system code page
    }
    try {
        if (kelm44::UnscramblePassword(kelm44::ScramblePassword(text)) != text) kvfuzz::Fail("a password does not read back");
    } catch (const kv::EConvertError&) {
    }
    return 0;
}
