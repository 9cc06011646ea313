/*
 * Checks the string builders for the browser sign-in flow: percent and form encoding, the loopback
 * redirect, the realm's three endpoint URLs, the authorization URL and the three token-endpoint
 * forms. Each test compares whole strings, so both the order of the pairs and the encoding of
 * every byte are fixed. loginRequest and kCommonQuery are built to match each other: the shared
 * query is what authorizeUrl writes for that request before any optional prompt, hint or action
 * pairs.
 */
#include "net/oidc_request.h"

#include <gtest/gtest.h>

namespace chess::net {
namespace {

// Expected endpoint prefix: the realm, with its trailing slashes gone, followed by the protocol
// path. Every realm spelling in the endpoint test must reduce to it.
const std::string kBase = "https://login.example/realms/zirn/protocol/openid-connect";
// The loopback redirect for port 49152 after percent encoding: colons and slashes become escapes,
// while dots and digits stay.
const std::string kRedirectEncoded = "http%3A%2F%2F127.0.0.1%3A49152%2Fcallback";

// Builds the request whose authorization URL, with no flags set, is kBase plus "/auth?" plus
// kCommonQuery. The realm's trailing slash must not be doubled in the URL.
AuthorizeRequest loginRequest() {
    AuthorizeRequest request;
    request.realm = "https://login.example/realms/zirn/";
    request.clientId = "zirn-chess-app";
    request.redirectUri = loopbackRedirectUri(49152);
    request.state = "c3RhdGUtb2YtbG9naW4xMg";
    request.codeChallenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
    return request;
}

// The seven fixed pairs in wire order. The space in scope becomes %20; the state and challenge
// pass through unchanged because they use only unreserved characters.
const std::string kCommonQuery = "response_type=code&client_id=zirn-chess-app&redirect_uri=" + kRedirectEncoded +
                                 "&scope=openid%20offline_access&state=c3RhdGUtb2YtbG9naW4xMg"
                                 "&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"
                                 "&code_challenge_method=S256";

// Letters, digits and -._~ pass through. Every other byte, including '+', '*' and each byte of a
// multi-byte character, becomes '%' and two upper-case hex digits.
TEST(OidcRequest, PercentEncoding) {
    EXPECT_EQ(percentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(percentEncode(" +/:*"), "%20%2B%2F%3A%2A");
    EXPECT_EQ(percentEncode("\xC3\xA9"), "%C3%A9");
    // The explicit length keeps the leading NUL. Bytes at 0x80 and above must come out as one
    // escape each, e.g. 0xFF as %FF.
    EXPECT_EQ(percentEncode(std::string("\0\x7F\xFF", 3)), "%00%7F%FF");
    EXPECT_EQ(percentEncode(""), "");
}

TEST(OidcRequest, FormEncoding) {
    EXPECT_EQ(formEncode({}), "");
    // An empty key and an empty value still give "=", so no pair is ever dropped.
    EXPECT_EQ(formEncode({{"", ""}}), "=");
    // Duplicate keys are kept in their order, and '&' or '=' inside a key or value is escaped so
    // it cannot split a pair.
    EXPECT_EQ(formEncode({{"a b", "c&d"}, {"a b", ""}, {"e=", "f"}}), "a%20b=c%26d&a%20b=&e%3D=f");
}

TEST(OidcRequest, RedirectUriAndEndpoints) {
    EXPECT_EQ(loopbackRedirectUri(49152), "http://127.0.0.1:49152/callback");
    // Port 8 shows that the port is written as a plain number with no padding.
    EXPECT_EQ(loopbackRedirectUri(8), "http://127.0.0.1:8/callback");
    // Any number of trailing slashes on the realm is removed before the protocol path is added.
    for (const char* realm : {"https://login.example/realms/zirn", "https://login.example/realms/zirn/",
                              "https://login.example/realms/zirn///"}) {
        const RealmEndpoints endpoints = realmEndpoints(realm);
        EXPECT_EQ(endpoints.authorize, kBase + "/auth") << realm;
        EXPECT_EQ(endpoints.token, kBase + "/token") << realm;
        EXPECT_EQ(endpoints.revoke, kBase + "/revoke") << realm;
    }
}

TEST(OidcRequest, AuthorizationUrls) {
    AuthorizeRequest login = loginRequest();
    EXPECT_EQ(authorizeUrl(login), kBase + "/auth?" + kCommonQuery);

    AuthorizeRequest create = loginRequest();
    create.create = true;
    // create adds prompt=create after the common pairs.
    EXPECT_EQ(authorizeUrl(create), kBase + "/auth?" + kCommonQuery + "&prompt=create");

    AuthorizeRequest deletion = loginRequest();
    deletion.action = "delete_account";
    deletion.login = true;
    deletion.loginHint = "J\xC3\xA9r\xC3\xB4me K";
    // login_hint is encoded byte by byte from UTF-8. The optional pairs follow the order prompt,
    // login_hint, kc_action.
    EXPECT_EQ(authorizeUrl(deletion), kBase + "/auth?" + kCommonQuery +
                                          "&prompt=login&login_hint=J%C3%A9r%C3%B4me%20K&kc_action=delete_account");

    // Both flags go out as one parameter: a repeated "prompt" is refused by providers.
    AuthorizeRequest both = deletion;
    // Copying deletion keeps login, the hint and the action, so this case has both prompt values,
    // create first, joined by an encoded space.
    both.create = true;
    EXPECT_EQ(authorizeUrl(both),
              kBase + "/auth?" + kCommonQuery +
                  "&prompt=create%20login&login_hint=J%C3%A9r%C3%B4me%20K&kc_action=delete_account");

    // The first seven pairs are written even when empty.
    EXPECT_EQ(authorizeUrl(AuthorizeRequest{}),
              "/protocol/openid-connect/auth?response_type=code&client_id=&redirect_uri=&scope=openid%20offline_access"
              "&state=&code_challenge=&code_challenge_method=S256");
}

// Token-endpoint forms use a fixed pair order with grant_type first. The '+' in the code must
// become %2B, because a form parser reads a bare '+' as a space.
TEST(OidcRequest, FormsInWireOrder) {
    EXPECT_EQ(codeGrantForm("c+de", loopbackRedirectUri(49152), "verifier", "zirn-chess-app"),
              "grant_type=authorization_code&code=c%2Bde&redirect_uri=" + kRedirectEncoded +
                  "&client_id=zirn-chess-app&code_verifier=verifier");
    // Empty arguments still write every key, just as the authorization URL does.
    EXPECT_EQ(codeGrantForm("", "", "", ""),
              "grant_type=authorization_code&code=&redirect_uri=&client_id=&code_verifier=");
    EXPECT_EQ(refreshGrantForm("r/t.1", "zirn-chess-app"),
              "grant_type=refresh_token&refresh_token=r%2Ft.1&client_id=zirn-chess-app");
    EXPECT_EQ(refreshGrantForm("", ""), "grant_type=refresh_token&refresh_token=&client_id=");
    // The revocation form always names refresh_token as the token type hint.
    EXPECT_EQ(revocationForm("tok en", "zirn-chess-app"),
              "token=tok%20en&token_type_hint=refresh_token&client_id=zirn-chess-app");
    EXPECT_EQ(revocationForm("", ""), "token=&token_type_hint=refresh_token&client_id=");
}

}  // namespace
}  // namespace chess::net
