#pragma once

// The PKCE proof of the browser login (RFC 7636, method S256).
#include <string>
#include <string_view>

namespace chess::net {

// base64url(SHA-256(verifier)): always 43 characters.
std::string pkceChallenge(std::string_view codeVerifier);

}  // namespace chess::net
