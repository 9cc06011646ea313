#pragma once

// What comes back from the OpenID Connect provider: the browser's return to the redirect URI,
// its check against the login that started it, the name claims of the ID token and the token
// endpoint's answer. Every failure is a value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chess::net {

// The parameters of one return to the redirect URI; empty when absent.
struct Callback {
    std::string code;
    std::string state;
    std::string iss;
    std::string error;
    std::string errorDescription;
};

struct TokenSet {
    std::string accessToken;  // never empty
    std::string refreshToken;
    std::string idToken;
    std::int64_t expiresIn = 0;  // seconds as sent; 0 when absent
};

// The error of a token answer that is neither tokens nor the provider's error.
inline constexpr char kMalformedResponse[] = "malformed response";

struct TokenResponse {
    std::optional<TokenSet> tokens;  // engaged exactly when the answer granted tokens
    // Without tokens: the provider's "error" code, kMalformedResponse or "http " + status.
    std::string error;
    std::string errorDescription;
};

// "+" is a space, %XX a byte; a malformed escape gives nothing.
std::optional<std::string> percentDecode(std::string_view text);
std::optional<Callback> parseCallbackQuery(std::string_view query);
// The request target that reaches the loopback listener: "/callback" with its query.
std::optional<Callback> parseCallbackTarget(std::string_view target);
// The URL a platform authorize hook hands back, which must begin with the redirect URI.
std::optional<Callback> parseAppRedirect(std::string_view url, std::string_view redirectUri);
// Empty when the callback belongs to this login and carries a code, else the reason.
std::string checkCallback(const Callback& callback, std::string_view expectedState, std::string_view realm);

// One string claim of the ID token's payload, without control bytes; the signature is not
// read, as the claims only name the user on screen and in a later login hint.
std::string idTokenClaim(std::string_view idToken, const char* claim);
// Cut to a display name's length (displayNameText).
std::string displayNameClaim(std::string_view idToken);
std::string preferredUsernameClaim(std::string_view idToken);

// The token endpoint's answer to a code-grant or refresh-grant form; status is not 0. Tokens
// outside RFC 6749's token characters (printable ASCII) make the answer malformed, and so does
// a refresh token longer than the token file can keep (kRefreshTokenLimit).
TokenResponse parseTokenResponse(int status, std::string_view body);

}  // namespace chess::net
