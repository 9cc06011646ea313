// The token endpoint's answer and the ID token's claims on any bytes. The first two bytes
// choose the status. A refresh token that is taken fits the token file; a display name is no
// longer than a name.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/guarded_text.h"
#include "net/oidc_answer.h"
#include "net/token_store.h"

namespace {

bool hasControlBytes(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

// RFC 6749's token characters: printable ASCII.
bool isTokenText(std::string_view token) {
    for (const char c : token)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace chess::net;
    if (size < 2) return 0;
    const int status = 100 + (data[0] << 8 | data[1]) % 500;
    const std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);
    const TokenResponse response = parseTokenResponse(status, body);
    if (response.tokens && (response.tokens->accessToken.empty() || status != 200 || !response.error.empty()))
        std::abort();
    if (response.tokens && (!isTokenText(response.tokens->accessToken) || !isTokenText(response.tokens->refreshToken)))
        std::abort();
    if (response.tokens && response.tokens->refreshToken.size() > kRefreshTokenLimit) std::abort();
    if (!response.tokens && (hasControlBytes(response.error) || hasControlBytes(response.errorDescription)))
        std::abort();
    if (hasControlBytes(displayNameClaim(body)) || hasControlBytes(preferredUsernameClaim(body))) std::abort();
    if (chess::fuzz::characterCount(displayNameClaim(body)) > kDisplayNameCharacters) std::abort();
    return 0;
}
