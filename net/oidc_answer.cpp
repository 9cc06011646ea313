/*
 * Turns what the provider sends back into values: the redirect's query into a Callback, the token
 * endpoint's JSON into a TokenResponse and the ID token's payload into claim strings. A redirect
 * reaches parseCallbackQuery through parseCallbackTarget for the loopback listener, or through
 * parseAppRedirect for a platform hook, and is then judged by checkCallback. Provider text passes
 * through withoutControlBytes before it can reach a log line.
 */
#include "net/oidc_answer.h"

#include <algorithm>

#include "net/base64url.h"
#include "net/hex_digit.h"
#include "net/json.h"
#include "net/json_fields.h"
#include "net/realm_url.h"
#include "net/text_guard.h"
#include "net/token_store.h"

namespace chess::net {
namespace {

// Maps a decoded parameter name to its Callback member; unknown names give null and the query
// parser ignores them.
std::string* callbackField(Callback& callback, std::string_view name) {
    if (name == "code") return &callback.code;
    if (name == "state") return &callback.state;
    if (name == "iss") return &callback.iss;
    if (name == "error") return &callback.error;
    if (name == "error_description") return &callback.errorDescription;
    return nullptr;
}

// RFC 6749, appendix A: an access or refresh token is 1*VSCHAR, VSCHAR being %x20-7E. Any
// other byte, a line break above all, would reach the requests' headers and the token file.
bool isTokenText(std::string_view token) {
    return std::all_of(token.begin(), token.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

TokenResponse refused(std::string error) {
    TokenResponse response;
    response.error = std::move(error);
    return response;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // A % needs two bytes after it. In "ab%4" only "%4" remains, and 2 < 3, so the text is
            // malformed.
            if (text.size() - i < 3) return std::nullopt;
            const int high = hexDigitValue(text[i + 1]), low = hexDigitValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<Callback> parseCallbackQuery(std::string_view query) {
    // A fragment is no part of the query, so it is cut off first.
    query = query.substr(0, query.find('#'));
    Callback callback;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        // A trailing '&' leaves an empty rest that ends the loop, and "a&&b" yields an empty piece
        // that is skipped.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (piece.empty()) continue;
        const std::size_t eq = piece.find('=');
        const std::optional<std::string> name = percentDecode(piece.substr(0, eq));
        // A name without '=' gets an empty value.
        const std::optional<std::string> value =
            percentDecode(eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1));
        if (!name || !value) return std::nullopt;
        if (std::string* field = callbackField(callback, *name)) *field = *value;
    }
    return callback;
}

std::optional<Callback> parseCallbackTarget(std::string_view target) {
    if (target.empty()) return std::nullopt;
    const std::size_t question = target.find('?');
    if (target.substr(0, question) != "/callback") return std::nullopt;
    // A bare "/callback" is a Callback with every field empty, which checkCallback then refuses.
    if (question == std::string_view::npos) return Callback{};
    return parseCallbackQuery(target.substr(question + 1));
}

std::optional<Callback> parseAppRedirect(std::string_view url, std::string_view redirectUri) {
    // The match is a prefix only: the URL must begin with the redirect URI byte for byte.
    if (redirectUri.empty() || !url.starts_with(redirectUri)) return std::nullopt;
    const std::string_view rest = url.substr(redirectUri.size());
    // Nothing, or only a fragment, after the redirect URI reads as an empty Callback. Any other
    // next byte, as in a longer path, gives nothing.
    if (rest.empty() || rest.front() == '#') return Callback{};
    if (rest.front() == '?') return parseCallbackQuery(rest.substr(1));
    return std::nullopt;
}

std::string checkCallback(const Callback& callback, std::string_view expectedState, std::string_view realm) {
    // The provider's code ends up in a log line: it must not carry line breaks of its own.
    if (!callback.error.empty()) return "the server said " + withoutControlBytes(callback.error);
    // The state is checked before the code, so a redirect from another login fails here even when
    // it carries a code.
    if (callback.state != expectedState) return "the state is not this login's";
    // iss is optional; when it is sent, it must name the same realm once both go through
    // realmBase.
    if (!callback.iss.empty() && realmBase(callback.iss) != realmBase(realm)) return "the issuer is not the realm";
    if (callback.code.empty()) return "no code";
    return {};
}

std::string idTokenClaim(std::string_view idToken, const char* claim) {
    const std::size_t first = idToken.find('.');
    // An ID token is header.payload.signature, and only the middle part is decoded. A token with
    // fewer than two dots, or nothing after the first, gives an empty claim.
    if (first == std::string_view::npos || first + 1 == idToken.size()) return {};
    const std::size_t second = idToken.find('.', first + 1);
    if (second == std::string_view::npos) return {};
    const std::optional<std::string> payload = base64UrlDecode(idToken.substr(first + 1, second - first - 1));
    if (!payload) return {};
    const std::optional<JsonObject> claims = parseJsonObject(*payload, nullptr);
    if (!claims) return {};
    // A missing claim, or one of another kind, reads as an empty string.
    return withoutControlBytes(jsonString(*claims, claim).value_or(std::string()));
}

std::string displayNameClaim(std::string_view idToken) {
    return displayNameText(idTokenClaim(idToken, "display_name"));
}

std::string preferredUsernameClaim(std::string_view idToken) { return idTokenClaim(idToken, "preferred_username"); }

TokenResponse parseTokenResponse(int status, std::string_view body) {
    const std::optional<JsonObject> answer = parseJsonObject(body, nullptr);
    const std::string httpError = "http " + std::to_string(status);
    // Unparsable JSON counts as malformed on a 200; on any other status it is just the status,
    // e.g. "http 502".
    if (!answer) return refused(status == 200 ? kMalformedResponse : httpError);
    if (status == 200) {
        const std::string accessToken = jsonString(*answer, "access_token").value_or(std::string());
        // A 200 without an access token falls through to read an error member, as a non-200 answer
        // does.
        if (!accessToken.empty()) {
            // An empty refresh token counts as none, as an absent one does.
            std::string refreshToken = jsonString(*answer, "refresh_token").value_or(std::string());
            // A session whose refresh token the token file could not keep would be lost at the next start.
            if (!isTokenText(accessToken) || !isTokenText(refreshToken) || refreshToken.size() > kRefreshTokenLimit)
                return refused(kMalformedResponse);
            TokenResponse response;
            response.tokens =
                TokenSet{accessToken, std::move(refreshToken), jsonString(*answer, "id_token").value_or(std::string()),
                         jsonInt(*answer, "expires_in").value_or(0)};
            return response;
        }
    }
    const std::optional<std::string> error = jsonString(*answer, "error");
    if (!error) return refused(status == 200 ? kMalformedResponse : httpError);
    // Both texts come from the provider and end up in log lines.
    TokenResponse response = refused(withoutControlBytes(*error));
    response.errorDescription = withoutControlBytes(jsonString(*answer, "error_description").value_or(std::string()));
    return response;
}

}  // namespace chess::net
