/*
 * Builds the text the game sends to the OpenID Connect provider. percentEncode escapes every byte
 * outside the unreserved set, and formEncode joins name=value pairs with '&' through it. The URL
 * and form builders hand their fixed and caller-given pairs to formEncode. realmEndpoints derives
 * the three endpoint URLs from the realm with its trailing slashes removed, and authorizeUrl
 * appends its encoded query to the authorize one. No state is kept between calls.
 */
#include "net/oidc_request.h"

#include "net/realm_url.h"

namespace chess::net {
namespace {

// ASCII tests only: a byte with the high bit set matches no range, whatever the sign of char, and
// is escaped.
bool unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (unreserved(c)) {
            out += c;
        } else {
            // The cast keeps bytes above 0x7F from shifting as negative values; for example, 0xC3
            // becomes "%C3" and a space becomes "%20", high nibble first.
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::string formEncode(const FormPairs& pairs) {
    std::string out;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // A separator goes before each pair but the first. An empty list gives an empty string,
        // and repeated names stay in order.
        if (i > 0) out += '&';
        out += percentEncode(pairs[i].first);
        out += '=';
        out += percentEncode(pairs[i].second);
    }
    return out;
}

std::string loopbackRedirectUri(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/callback"; }

RealmEndpoints realmEndpoints(std::string_view realm) {
    // For example, the realm "…/realms/x/" gives "…/realms/x/protocol/openid-connect" as the base,
    // then "/auth", "/token" and "/revoke".
    const std::string base = std::string(realmBase(realm)) + "/protocol/openid-connect";
    return {base + "/auth", base + "/token", base + "/revoke"};
}

std::string authorizeUrl(const AuthorizeRequest& request) {
    FormPairs pairs = {
        {"response_type", "code"},          {"client_id", request.clientId}, {"redirect_uri", request.redirectUri},
        {"scope", "openid offline_access"}, {"state", request.state},        {"code_challenge", request.codeChallenge},
        {"code_challenge_method", "S256"},
    };
    // One "prompt" holding both values: the OAuth rules allow each parameter only once.
    std::string prompt;
    if (request.create) prompt = "create";
    // With both flags set, the value is "create login", which goes out as "create%20login".
    if (request.login) prompt += prompt.empty() ? "login" : " login";
    if (!prompt.empty()) pairs.emplace_back("prompt", prompt);
    if (!request.loginHint.empty()) pairs.emplace_back("login_hint", request.loginHint);
    if (!request.action.empty()) pairs.emplace_back("kc_action", request.action);
    // Optional parameters follow the fixed ones, and only when set, in this order.
    return realmEndpoints(request.realm).authorize + "?" + formEncode(pairs);
}

std::string codeGrantForm(std::string_view code, std::string_view redirectUri, std::string_view codeVerifier,
                          std::string_view clientId) {
    // The verifier goes with the code so that the provider can match it against the challenge sent
    // in the authorization URL.
    return formEncode({{"grant_type", "authorization_code"},
                       {"code", std::string(code)},
                       {"redirect_uri", std::string(redirectUri)},
                       {"client_id", std::string(clientId)},
                       {"code_verifier", std::string(codeVerifier)}});
}

std::string refreshGrantForm(std::string_view refreshToken, std::string_view clientId) {
    return formEncode({{"grant_type", "refresh_token"},
                       {"refresh_token", std::string(refreshToken)},
                       {"client_id", std::string(clientId)}});
}

std::string revocationForm(std::string_view token, std::string_view clientId) {
    // The hint names a refresh token, so callers pass one here.
    return formEncode(
        {{"token", std::string(token)}, {"token_type_hint", "refresh_token"}, {"client_id", std::string(clientId)}});
}

}  // namespace chess::net
