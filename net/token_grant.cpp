#include "net/token_grant.h"

#include "net/json.h"
#include "net/json_fields.h"

namespace chess::net {

GrantAnswer readGrantAnswer(const HttpResponse& response) {
    GrantAnswer answer;
    if (response.status == 0) {
        answer.error = response.error;
        return answer;
    }
    TokenResponse parsed = parseTokenResponse(response.status, response.body);
    if (parsed.tokens) {
        answer.kind = GrantAnswer::Kind::Tokens;
        answer.tokens = std::move(*parsed.tokens);
        return answer;
    }
    if (response.status == 400 || response.status == 401) {
        const std::optional<JsonObject> body = parseJsonObject(response.body, nullptr);
        if (body && jsonString(*body, "error")) {
            answer.kind = GrantAnswer::Kind::Refused;
            answer.error = std::move(parsed.error);
            return answer;
        }
    }
    // A 200 is the realm's answer all the same, only not one the game can use: said as the login says it.
    answer.error = response.status == 200 ? kMalformedResponse : "http " + std::to_string(response.status);
    return answer;
}

}  // namespace chess::net
