/*
 * Checks the pure helpers that turn the login server's answers into values, through tables of
 * input and expected result. The tables cover percent decoding, parsing a query, a listener target
 * or an app redirect into a `Callback`, and the reason `checkCallback` gives. Other tables cover
 * claims read from an ID token, how a token endpoint answer becomes a `TokenResponse`, and the
 * length limits on refresh tokens and display names. `shown` flattens an optional `Callback` into
 * one string, so each table row states its whole expected outcome.
 */
#include "net/oidc_answer.h"

#include <gtest/gtest.h>

#include "net/base64url.h"
#include "net/token_store.h"

namespace chess::net {
namespace {

const char* kRealm = "https://login.example/realms/zirn";

// The five fields in one text, so that a table row states a whole callback.
std::string shown(const std::optional<Callback>& c) {
    // "none" stands for a rejected input, unlike `kEmpty`, which is an accepted callback with all
    // fields empty.
    if (!c) return "none";
    return "code=" + c->code + " state=" + c->state + " iss=" + c->iss + " error=" + c->error +
           " description=" + c->errorDescription;
}

const std::string kEmpty = "code= state= iss= error= description=";

TEST(OidcAnswer, PercentDecoding) {
    EXPECT_EQ(percentDecode(""), "");
    // '+' decodes to a space, while `%2B` and `%2b` both decode to '+', so hex digits may be
    // either case.
    EXPECT_EQ(percentDecode("a+b%2B%2b%C3%A9%41"),
              "a b++\xC3\xA9"
              "A");
    // `%00` decodes to a real NUL byte, so the result may hold bytes that C strings cannot.
    EXPECT_EQ(percentDecode("%00"), std::string(1, '\0'));
    // A lone '%', a single hex digit, a non-hex digit on either side, or `%%` makes the whole
    // decode fail.
    for (const char* bad : {"%", "%4", "a%zz", "%4G", "%G4", "%%41"})
        EXPECT_EQ(percentDecode(bad), std::nullopt) << bad;
}

TEST(OidcAnswer, CallbackQueries) {
    const struct {
        const char* query;
        std::string callback;
    } cases[] = {
        {"", kEmpty},
        {"#state=x", kEmpty},
        {"code=%2Babc&state=a+b", "code=+abc state=a b iss= error= description="},
        {"code=1&x=y&code=2", "code=2 state= iss= error= description="},
        {"code", kEmpty},
        {"state=a=b=c", "code= state=a=b=c iss= error= description="},
        {"code=c&state=s#state=x", "code=c state=s iss= error= description="},
        {"&&code=c&", "code=c state= iss= error= description="},
        {"iss=https%3A%2F%2Fl&error=access_denied&error_description=no+way",
         "code= state= iss=https://l error=access_denied description=no way"},
        {"Code=c&STATE=s", kEmpty},  // names are case-sensitive
        {"code=c&other=%zz", "none"},
        {"code=%4", "none"},
        {"%zz=1", "none"},
    };
    // The table shows that text after '#' is dropped, that a repeated name keeps its last value,
    // and that a value splits only at its first '='. It also shows that empty or '='-less pairs
    // are skipped and names are case-sensitive. One bad escape anywhere, even in an unknown name
    // or value, rejects the whole query.
    for (const auto& c : cases) EXPECT_EQ(shown(parseCallbackQuery(c.query)), c.callback) << c.query;
}

TEST(OidcAnswer, CallbackTargets) {
    const struct {
        const char* target;
        std::string callback;
    } cases[] = {
        {"", "none"},
        {"/callback", kEmpty},
        {"/callback?", kEmpty},
        {"/callback?code=c&state=s", "code=c state=s iss= error= description="},
        {"/callback/?code=c", "none"},
        {"/Callback?code=c", "none"},
        {"/callback#x", "none"},
        {"/favicon.ico", "none"},
        {"/callback?code=%", "none"},
    };
    // Only the exact path "/callback", with or without a query, is accepted. The empty target, a
    // trailing slash, a capital letter, a '#' straight after the path and a bad escape are all
    // rejected.
    for (const auto& c : cases) EXPECT_EQ(shown(parseCallbackTarget(c.target)), c.callback) << c.target;
}

TEST(OidcAnswer, AppRedirects) {
    const std::string uri = "org.zirn.chess:/oauth";
    const struct {
        std::string url;
        std::string redirect;
        std::string callback;
    } cases[] = {
        {uri, uri, kEmpty},
        {uri + "#frag", uri, kEmpty},
        {uri + "?code=c&state=s#x", uri, "code=c state=s iss= error= description="},
        {uri + "/more", uri, "none"},
        {uri + "x?code=c", uri, "none"},
        {"other:/oauth?code=c", uri, "none"},
        {uri + "?code=c", "", "none"},
    };
    // The URL must begin with the redirect URI, followed by its end, a '?' or a '#'. Extra path,
    // extra letters or another scheme are rejected, and so is every URL when the redirect URI is
    // empty.
    for (const auto& c : cases) EXPECT_EQ(shown(parseAppRedirect(c.url, c.redirect)), c.callback) << c.url;
}

TEST(OidcAnswer, CallbackCheckOrder) {
    const auto callback = [](const char* code, const char* state, const char* iss, const char* error) {
        return Callback{code, state, iss, error, "description"};
    };
    const struct {
        Callback callback;
        const char* state;
        std::string reason;
    } cases[] = {
        {callback("c", "s", "", ""), "s", ""},
        {callback("c", "s", kRealm, ""), "s", ""},
        {callback("c", "s", "https://login.example/realms/zirn//", ""), "s", ""},
        {callback("c", "x", "https://evil", "access_denied"), "s", "the server said access_denied"},
        {callback("c", "x", "https://evil", ""), "s", "the state is not this login's"},
        {callback("c", "", "", ""), "s", "the state is not this login's"},
        {callback("c", "s", "https://LOGIN.example/realms/zirn", ""), "s", "the issuer is not the realm"},
        {callback("", "s", "https://evil", ""), "s", "the issuer is not the realm"},
        {callback("", "s", "", ""), "s", "no code"},
        // A web page cannot write a line of its own into the log through the error.
        {callback("c", "s", "", "x\nzirn-chess: PASS window\r"), "s", "the server said xzirn-chess: PASS window"},
    };
    // The rows fix the order of checks: a server error wins over a wrong state or issuer, then the
    // state, then the issuer, and the missing code comes last. An empty issuer passes, and so does
    // one with extra trailing slashes, but a change of case does not. CR and LF are removed from
    // the error in the reason.
    for (const auto& c : cases) EXPECT_EQ(checkCallback(c.callback, c.state, kRealm), c.reason) << shown(c.callback);
    // A bare "/callback" parses with all fields empty, and it fails on the state before the
    // missing code is reached.
    EXPECT_EQ(checkCallback(*parseCallbackTarget("/callback"), "s", kRealm), "the state is not this login's");
}

// Builds a three-part token from a fixed header and a fixed third part. The claim readers use the
// middle part, and an empty third part still works.
std::string idToken(const std::string& payload) {
    return base64UrlEncode("{\"alg\":\"RS256\"}") + "." + base64UrlEncode(payload) + ".c2lnbmF0dXJl";
}

TEST(OidcAnswer, IdTokenClaims) {
    const std::string token = idToken(
        "{\"display_name\":\"J\xC3\xA9r\xC3\xB4me\\t K\\n\\u007f\",\"preferred_username\":\"jk\",\"sub\":\"1\"}");
    EXPECT_EQ(displayNameClaim(token), "J\xC3\xA9r\xC3\xB4me K");
    EXPECT_EQ(preferredUsernameClaim(token), "jk");
    EXPECT_EQ(idTokenClaim(token, "sub"), "1");
    EXPECT_EQ(idTokenClaim(token, "missing"), "");
    // `display_name` does not fall back to `preferred_username`, and a non-string value also gives
    // "".
    EXPECT_EQ(displayNameClaim(idToken("{\"preferred_username\":\"jk\"}")), "");  // no fallback
    EXPECT_EQ(displayNameClaim(idToken("{\"display_name\":17}")), "");
    EXPECT_EQ(displayNameClaim("a." + base64UrlEncode("{\"display_name\":\"x\"}") + "."), "x");

    const std::string payload = base64UrlEncode("{\"display_name\":\"x\"}");
    const std::vector<std::string> bad = {"",
                                          "a." + payload,
                                          "a.",
                                          "a.." + payload,
                                          "a.!!!.c",
                                          "a." + base64UrlEncode("not json") + ".c",
                                          "a." + base64UrlEncode("[\"display_name\"]") + ".c",
                                          payload};
    // Each bad token gives "": empty, two parts, an empty or undecodable middle part, a middle
    // part that is not JSON or is an array, or a single part.
    for (const std::string& token : bad) EXPECT_EQ(displayNameClaim(token), "") << token;
}

TEST(OidcAnswer, TokenResponses) {
    const struct {
        int status;
        const char* body;
        std::optional<TokenSet> tokens;
        const char* error;
        const char* description;
    } cases[] = {
        {200, "{\"access_token\":\"A\",\"refresh_token\":\"R\",\"id_token\":\"I\",\"expires_in\":300}",
         TokenSet{"A", "R", "I", 300}, "", ""},
        {200, "{\"access_token\":\"A\"}", TokenSet{"A", "", "", 0}, "", ""},
        {200, "{\"access_token\":\"A\",\"refresh_token\":5,\"expires_in\":\"300\"}", TokenSet{"A", "", "", 0}, "", ""},
        {200, "{\"access_token\":\"A\",\"expires_in\":1.5}", TokenSet{"A", "", "", 0}, "", ""},
        {200, "{\"access_token\":\"A\",\"error\":\"x\"}", TokenSet{"A", "", "", 0}, "", ""},
        {200, "not json", std::nullopt, "malformed response", ""},
        {200, "{\"access_token\":\"\"}", std::nullopt, "malformed response", ""},
        {200, "{\"access_token\":7}", std::nullopt, "malformed response", ""},
        {200, "{\"access_token\":\"\",\"error\":\"odd\"}", std::nullopt, "odd", ""},
        // Tokens are printable ASCII, RFC 6749's VSCHAR: a line break would add request headers
        // or split the token file.
        {200, "{\"access_token\":\"A B~\",\"refresh_token\":\" !~\"}", TokenSet{"A B~", " !~", "", 0}, "", ""},
        {200, "{\"access_token\":\"A\\r\\nHost: elsewhere\",\"refresh_token\":\"R\"}", std::nullopt,
         "malformed response", ""},
        {200, "{\"access_token\":\"A\",\"refresh_token\":\"R\\nForged name\"}", std::nullopt, "malformed response", ""},
        {200, "{\"access_token\":\"A\\u0000\"}", std::nullopt, "malformed response", ""},
        {200, "{\"access_token\":\"A\\u007f\"}", std::nullopt, "malformed response", ""},
        {200, "{\"access_token\":\"A\",\"refresh_token\":\"R\\t\"}", std::nullopt, "malformed response", ""},
        {200, "{\"access_token\":\"caf\u00e9\"}", std::nullopt, "malformed response", ""},
        {200, "{\"access_token\":\"A\\r\\n\",\"error\":\"odd\"}", std::nullopt, "malformed response", ""},
        {400, "{\"error\":\"invalid_grant\",\"error_description\":\"Token is not active\"}", std::nullopt,
         "invalid_grant", "Token is not active"},
        {400, "{\"error\":\"\"}", std::nullopt, "", ""},
        {400, "{\"error\":\"invalid_grant\",\"error_description\":3}", std::nullopt, "invalid_grant", ""},
        {400, "{\"access_token\":\"A\",\"error\":\"invalid_request\"}", std::nullopt, "invalid_request", ""},
        {400, "{\"error\":\"a\\nb\",\"error_description\":\"c\\r\\nd\"}", std::nullopt, "ab", "cd"},
        {502, "<html>Bad Gateway</html>", std::nullopt, "http 502", ""},
        {401, "{\"message\":\"no\"}", std::nullopt, "http 401", ""},
        {401, "{\"error\":7}", std::nullopt, "http 401", ""},
        {201, "{\"access_token\":\"A\"}", std::nullopt, "http 201", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        const TokenResponse response = parseTokenResponse(c.status, c.body);
        ASSERT_EQ(response.tokens.has_value(), c.tokens.has_value());
        if (c.tokens) {
            EXPECT_EQ(response.tokens->accessToken, c.tokens->accessToken);
            EXPECT_EQ(response.tokens->refreshToken, c.tokens->refreshToken);
            EXPECT_EQ(response.tokens->idToken, c.tokens->idToken);
            EXPECT_EQ(response.tokens->expiresIn, c.tokens->expiresIn);
        }
        EXPECT_EQ(response.error, c.error);
        EXPECT_EQ(response.errorDescription, c.description);
    }
}

// Whatever refresh token an answer is taken with, its token file loads again at the next start:
// one longer than the file can keep makes the answer malformed, as a login would lose it.
TEST(OidcAnswer, ARefreshTokenTheTokenFileCannotKeepIsMalformed) {
    // The lengths are the limit itself (kept), one more (malformed) and 70,000 (malformed).
    for (const std::size_t length : {kRefreshTokenLimit, kRefreshTokenLimit + 1, std::size_t(70000)}) {
        SCOPED_TRACE(length);
        const std::string refresh(length, 'r');
        const TokenResponse response =
            parseTokenResponse(200, R"({"access_token":"A","refresh_token":")" + refresh + R"("})");
        const bool kept = length <= kRefreshTokenLimit;
        ASSERT_EQ(response.tokens.has_value(), kept);
        EXPECT_EQ(response.error, kept ? "" : "malformed response");
        if (kept) {
            EXPECT_EQ(response.tokens->refreshToken, refresh);
        }
    }
}

// A display name is cut to 64 characters, never inside one; a 70,000-character name from the
// realm comes back as its first 64.
TEST(OidcAnswer, ALongDisplayNameIsCutToANamesLength) {
    const auto claim = [](const std::string& name) {
        return displayNameClaim(idToken(R"({"display_name":")" + name + R"("})"));
    };
    std::string letters, accented, emoji;
    // 70,000 ASCII letters cycling from 'a' to 'z', one byte each.
    for (int i = 0; i < 70000; ++i) letters += static_cast<char>('a' + i % 26);
    for (int i = 0; i < 100; ++i) accented += "\\u00e9";
    for (int i = 0; i < 100; ++i) emoji += "\\ud83d\\ude00";
    // For one-byte characters, 64 characters are 64 bytes.
    EXPECT_EQ(claim(letters), letters.substr(0, 64));
    std::string cutAccented, cutEmoji;
    for (int i = 0; i < 64; ++i) cutAccented += "\xC3\xA9";
    for (int i = 0; i < 64; ++i) cutEmoji += "\xF0\x9F\x98\x80";
    EXPECT_EQ(claim(accented), cutAccented);
    EXPECT_EQ(claim(emoji), cutEmoji);
    // Each surrogate-pair escape becomes four bytes. With the leading "x", 63 of them fill the 64
    // characters, which gives 1 + 63 × 4 = 253 bytes, and the cut never splits a sequence.
    EXPECT_EQ(claim("x" + emoji), "x" + cutEmoji.substr(0, 63 * 4));
}

}  // namespace
}  // namespace chess::net
