/*
 * Hashes the verifier with SHA-256 and base64url-encodes the 32 raw digest bytes.
 */
#include "net/pkce.h"

#include "net/base64url.h"
#include "net/sha256.h"

namespace chess::net {

std::string pkceChallenge(std::string_view codeVerifier) {
    const auto digest = sha256(codeVerifier);
    return base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

}  // namespace chess::net
