/*
 * Makes and checks the keyed hash that shows a peer knows the sign-on key. SignOnProof and
 * CheckSignOnProof both go through Mac, so they agree only when key, challenge and all three names
 * match byte for byte. Results leave as hexadecimal text, and a received proof is decoded to bytes
 * before it is compared.
 */
#include "platform/net/SignOnKey.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace kv::net {

namespace {

void Init() {
    // The static runs sodium_init once, even when several threads arrive together. A result of 1
    // means the library was already started, so it counts as success.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("the cryptography library cannot start");
}

std::string Hex(const unsigned char* p, size_t n) {
    // sodium_bin2hex also writes a terminating NUL, which needs the extra character and is dropped
    // again below: 32 bytes give 64 characters.
    std::string out(2 * n + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), p, n);
    out.pop_back();
    return out;
}

// The MAC over the sign-on, keyed with a hash of the configured key (which
// may have any length); each part is prefixed by its length, so no two
// sign-ons give the same message.
void Mac(const std::string& key, const std::string& challenge, const std::string& serverName,
         const std::string& user, const std::string& company,
         unsigned char out[crypto_auth_BYTES]) {
    Init();
    unsigned char k[crypto_auth_KEYBYTES];
    crypto_generichash(k, sizeof k, reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                       nullptr, 0);
    std::string msg = "KV sign-on 1";
    for (const std::string* part : {&challenge, &serverName, &user, &company}) {
        // The parts "ab" and "c" add "2:ab1:c", while "a" and "bc" add "1:a2:bc". Both ends must
        // keep this order of parts.
        msg += std::to_string(part->size()) + ":";
        msg += *part;
    }
    crypto_auth(out, reinterpret_cast<const unsigned char*>(msg.data()), msg.size(), k);
    sodium_memzero(k, sizeof k);
}

} // namespace

std::string NewChallenge() {
    Init();
    unsigned char n[32];
    randombytes_buf(n, sizeof n);
    return Hex(n, sizeof n);
}

std::string SignOnProof(const std::string& key, const std::string& challenge,
                        const std::string& serverName, const std::string& user,
                        const std::string& company) {
    unsigned char mac[crypto_auth_BYTES];
    Mac(key, challenge, serverName, user, company, mac);
    return Hex(mac, sizeof mac);
}

bool CheckSignOnProof(const std::string& key, const std::string& challenge,
                      const std::string& serverName, const std::string& user,
                      const std::string& company, const std::string& proof) {
    // An empty key fails before any hashing, and a proof of the wrong length is never decoded.
    if (key.empty() || proof.size() != 2 * crypto_auth_BYTES) return false;
    unsigned char want[crypto_auth_BYTES], got[crypto_auth_BYTES];
    size_t len = 0;
    if (sodium_hex2bin(got, sizeof got, proof.data(), proof.size(), nullptr, &len, nullptr) != 0 ||
        len != sizeof got)
        return false;
    Mac(key, challenge, serverName, user, company, want);
    return sodium_memcmp(want, got, sizeof want) == 0;
}

} // namespace kv::net
