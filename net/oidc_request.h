#pragma once

// Everything the game sends to the OpenID Connect provider, built as text: the endpoints of
// a realm, the browser's authorization URL and the token and revocation forms.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace chess::net {

struct AuthorizeRequest {
    std::string realm;  // issuer URL of the login realm
    std::string clientId;
    std::string redirectUri;
    std::string state;
    std::string codeChallenge;  // PKCE S256
    bool create = false;        // the provider's account-creation page
    std::string action;         // a provider action (kc_action); empty for none
    bool login = false;         // ask for the credentials again
    std::string loginHint;      // user name to prefill; empty for none
};

struct RealmEndpoints {
    std::string authorize;
    std::string token;
    std::string revoke;
};

// Name and value pairs in wire order; names may repeat.
using FormPairs = std::vector<std::pair<std::string, std::string>>;

// Every byte but A-Z a-z 0-9 - . _ ~ as %XX with upper-case hex; a space is %20, never "+".
std::string percentEncode(std::string_view text);
std::string formEncode(const FormPairs& pairs);
std::string loopbackRedirectUri(int port);
RealmEndpoints realmEndpoints(std::string_view realm);
std::string authorizeUrl(const AuthorizeRequest& request);
std::string codeGrantForm(std::string_view code, std::string_view redirectUri, std::string_view codeVerifier,
                          std::string_view clientId);
std::string refreshGrantForm(std::string_view refreshToken, std::string_view clientId);
std::string revocationForm(std::string_view token, std::string_view clientId);

}  // namespace chess::net
