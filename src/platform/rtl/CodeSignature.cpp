#include "platform/rtl/CodeSignature.h"

#include <sodium.h>

#include <array>
#include <optional>

#include "kelm44/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace kv {

namespace {

void InitSodium() {
    static const int ready = sodium_init();
    if (ready < 0) throw Exception("The cryptography library could not be initialised");
}

std::string ToHex(const unsigned char* bytes, size_t n) {
    std::string hex(n * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, n);
    hex.pop_back();
    return hex;
}

// Exactly N bytes from hex text (surrounding blanks allowed), or nothing.
template <size_t N>
std::optional<std::array<unsigned char, N>> FromHex(const std::string& text) {
    const std::string hex = Trim(text);
    std::array<unsigned char, N> out{};
    size_t len = 0;
    const char* end = nullptr;
    if (hex.size() != N * 2 ||
        sodium_hex2bin(out.data(), N, hex.data(), hex.size(), nullptr, &len, &end) != 0 ||
        len != N)
        return std::nullopt;
    return out;
}

} // namespace

SigningKeyPair GenerateSigningKeyPair() {
    InitSodium();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    SigningKeyPair pair{ToHex(pk, sizeof pk), ToHex(sk, sizeof sk)};
    sodium_memzero(sk, sizeof sk);
    return pair;
}

std::string PublicKeyOf(const std::string& secretKeyHex) {
    InitSodium();
    auto sk = FromHex<crypto_sign_SECRETKEYBYTES>(secretKeyHex);
    if (!sk) return {};
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_ed25519_sk_to_pk(pk, sk->data());
    sodium_memzero(sk->data(), sk->size());
    return ToHex(pk, sizeof pk);
}

std::string SignFileContent(const std::string& path, const std::string& secretKeyHex) {
    InitSodium();
    auto sk = FromHex<crypto_sign_SECRETKEYBYTES>(secretKeyHex);
    if (!sk) throw Exception("The signing key is not a secret key of 128 hexadecimal digits");
    const auto content = ReadFileText(path);
    if (!content) throw EInOutError("Cannot read " + path + " to sign it", 0);
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(content->data()),
                         content->size(), sk->data());
    sodium_memzero(sk->data(), sk->size());
    return ToHex(sig, sizeof sig);
}

void SignFile(const std::string& path, const std::string& secretKeyHex) {
    const std::string sig = SignFileContent(path, secretKeyHex) + "\n";
    if (!WriteFileText(path + ".sig", sig)) throw EInOutError("Cannot write " + path + ".sig", 0);
}

bool VerifyFileSignature(const std::string& path, const std::vector<std::string>& trustedKeys,
                         std::string& why, std::string* verified) {
    InitSodium();
    if (trustedKeys.empty()) {
        why = "the installation trusts no publisher key";
        return false;
    }
    const auto sigText = ReadFileText(path + ".sig");
    if (!sigText) {
        why = path + " is not signed (no " + ExtractFileName(path) + ".sig)";
        return false;
    }
    const auto sig = FromHex<crypto_sign_BYTES>(*sigText);
    if (!sig) {
        why = "the signature file " + path + ".sig is malformed";
        return false;
    }
    const auto content = ReadFileText(path);
    if (!content) {
        why = path + " cannot be read";
        return false;
    }
    bool anyKey = false;
    for (const std::string& key : trustedKeys) {
        const auto pk = FromHex<crypto_sign_PUBLICKEYBYTES>(key);
        if (!pk) continue;
        anyKey = true;
        if (crypto_sign_verify_detached(
                    sig->data(), reinterpret_cast<const unsigned char*>(content->data()),
                    content->size(), pk->data()) == 0) {
            if (verified) *verified = std::move(*content);
            return true;
        }
    }
    why = anyKey ? "the signature of " + path +
                           " does not match its content or no trusted publisher made it"
                 : "no trusted publisher key is a valid public key";
    return false;
}

} // namespace kv
