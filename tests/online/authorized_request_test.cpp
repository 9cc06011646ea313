// The token rule of the online workers, with a fake service: a renewed token is sent only when
// it belongs to the session that made the request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/authorized_request.h"
#include "tests/online/fake_client.h"

namespace chess::net {
namespace {

using testing::FakeClient;
using testing::LogLines;

const std::string kBase = "http://svc/api/v1";

// The request starts with `first`; its renewal succeeds, after which the account hands out
// `renewed`: a token of the same session, or one of a sign-in that followed meanwhile.
TEST(AuthorizedRequest, ARenewedTokenIsSentOnlyWithinTheRequestsSession) {
    struct Case {
        const char* what;
        SessionToken first, renewed;
        std::vector<std::string> bearers;  // what the service got
        int status;
        bool renewalFailed;
        std::string line;
    };
    const std::vector<Case> table = {
        {"a 401 renewed in the same session", {"A1", 1}, {"A2", 1}, {"A1", "A2"}, 204, false, ""},
        {"a 401 renewed while another login began", {"A1", 1}, {"B1", 2}, {"A1"}, 401, true, "move 401: not renewed"},
        {"no token, then the next login's", {"", 1}, {"B1", 2}, {}, -1, false, "move skipped: no access token"},
        {"no token, then one of the same session", {"", 1}, {"A2", 1}, {"A2"}, 204, false, ""},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        FakeClient client{kBase};
        client.answer([](const HttpRequest& r) { return HttpResponse{r.bearerToken == "A1" ? 401 : 204, {}, {}}; });
        LogLines logs;
        SessionToken current = c.first;
        std::vector<SessionToken> refused;
        TokenHooks hooks;
        hooks.accessToken = [&] { return current; };
        hooks.renew = [&](const SessionToken& token) {
            refused.push_back(token);
            current = c.renewed;
            return true;
        };
        hooks.log = logs.sink();
        HttpRequest request;
        request.method = "POST";
        request.url = kBase + "/games/g1/moves";
        const AuthorizedAnswer answer = sendAuthorized(client, request, "move", hooks);

        std::vector<std::string> bearers;
        for (const auto& seen : client.requests()) bearers.push_back(seen.bearerToken);
        EXPECT_EQ(bearers, c.bearers);
        EXPECT_EQ(answer.response.status, c.status);
        EXPECT_EQ(answer.renewalFailed, c.renewalFailed);
        if (!c.line.empty()) {
            EXPECT_TRUE(logs.has(c.line)) << logs.text();
        }
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].token, c.first.token);
        EXPECT_EQ(refused[0].session, c.first.session);
    }
}

}  // namespace
}  // namespace chess::net
