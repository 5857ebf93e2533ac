// Code signatures of server-side libraries: an Ed25519 detached signature
// over the whole file, kept beside it as <file>.sig (the 64 signature bytes
// as hexadecimal text), checked against the publisher keys an installation
// trusts. Keys travel as hexadecimal text: 64 digits for a public key, 128
// for a secret key.
#pragma once
#include "kelm44/Export.h"
#include <string>
#include <vector>

namespace kv {

struct KV_EXPORT SigningKeyPair {
    std::string PublicKey; // hex
    std::string SecretKey; // hex; never log or show it
};

KV_EXPORT SigningKeyPair GenerateSigningKeyPair();

// The public key that belongs to a secret key; "" for a malformed one.
KV_EXPORT std::string PublicKeyOf(const std::string& secretKeyHex);

// The detached signature of the file's whole content as hex; raises
// kv::EInOutError when the file cannot be read, kv::Exception for a bad key.
KV_EXPORT std::string SignFileContent(const std::string& path, const std::string& secretKeyHex);

// Writes SignFileContent into path + ".sig" (atomically, mode 0644).
KV_EXPORT void SignFile(const std::string& path, const std::string& secretKeyHex);

// True when path + ".sig" holds a signature over the file's current content
// made with one of the trusted keys. Why says which check failed otherwise.
// Content, when given, receives the bytes that were verified, so that a
// caller can use exactly those and not whatever the file holds a moment later.
KV_EXPORT bool VerifyFileSignature(const std::string& path,
                                   const std::vector<std::string>& trustedKeys, std::string& why,
                                   std::string* content = nullptr);

} // namespace kv
