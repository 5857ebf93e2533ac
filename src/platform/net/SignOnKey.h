// The installation's sign-on key, proved without sending it: the server
// opens every connection with a fresh random challenge, and the client
// answers with a keyed hash (HMAC-SHA-512-256) of the challenge and of whom
// it signs on as. A proof is good for one challenge only, so a recorded
// sign-on cannot be replayed.
#pragma once
#include "kelm44/Export.h"
#include <string>

namespace kv::net {

// A fresh random challenge (hexadecimal text).
KV_EXPORT std::string NewChallenge();

// The proof for a challenge and a sign-on (hexadecimal text).
KV_EXPORT std::string SignOnProof(const std::string& key, const std::string& challenge,
                                  const std::string& serverName, const std::string& user,
                                  const std::string& company);

// The proof matches (compared in constant time); false for an empty key.
KV_EXPORT bool CheckSignOnProof(const std::string& key, const std::string& challenge,
                                const std::string& serverName, const std::string& user,
                                const std::string& company, const std::string& proof);

} // namespace kv::net
