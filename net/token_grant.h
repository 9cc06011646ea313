#pragma once

#include <cstdint>
#include <string>

#include "net/http_client.h"
#include "net/oidc_answer.h"

namespace chess::net {

// How the token endpoint answered a refresh grant. Only an OAuth error answer (400 or 401
// with a JSON "error") refuses the token; anything else without tokens (a 429, a redirect,
// a proxy's or a captive portal's page, a failing realm) is no answer, and the token stays.
struct GrantAnswer {
    enum class Kind : std::uint8_t { NoAnswer, Tokens, Refused };
    Kind kind = Kind::NoAnswer;
    TokenSet tokens;    // with Tokens
    // NoAnswer: "http " + status, kMalformedResponse for a 200 without tokens, or the client's error;
    // Refused: the realm's "error".
    std::string error;
};

GrantAnswer readGrantAnswer(const HttpResponse& response);

}  // namespace chess::net
