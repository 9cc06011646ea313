// The presence worker against a scripted client: heartbeats by period, resting while the events
// poll checks in, the DELETEs of a logout and of the exit, the who-is-online list.
#include "online/presence.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/online/fake_client.h"

namespace chess::net {
namespace {

using testing::eventually;
using testing::FakeClient;
using testing::LogLines;
using testing::SeenRequest;
using testing::stopsPromptly;

const std::string kBase = "http://svc/api/v1";

class PresenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        client.answer([](const HttpRequest& r) {
            if (r.method == "GET") return HttpResponse{200, R"({"players":[{"display_name":"A\tnn","you":true}]})", {}};
            return HttpResponse{204, {}, {}};
        });
    }

    std::unique_ptr<Presence> make(std::int64_t heartbeatMs = 60000, std::int64_t listMs = 60000) {
        PresenceDeps deps;
        deps.client = &client;
        deps.accessToken = [this] {
            std::lock_guard lock(tokenMutex);
            return SessionToken{token, 1};
        };
        deps.renew = [this](const SessionToken& refused) {
            ++renewals;
            return renew(refused.token);
        };
        deps.log = logs.sink();
        deps.heartbeatPeriodMs = heartbeatMs;
        deps.listPeriodMs = listMs;
        return std::make_unique<Presence>(kBase + "//", std::move(deps));
    }
    void setToken(const std::string& t) {
        std::lock_guard lock(tokenMutex);
        token = t;
    }

    FakeClient client{kBase};
    LogLines logs;
    std::mutex tokenMutex;
    std::string token = "t1";
    std::function<bool(const std::string&)> renew = [](const std::string&) { return false; };
    std::atomic<int> renewals = 0;
};

TEST_F(PresenceTest, AHeartbeatAtSignInAndThenEveryPeriod) {
    auto presence = make(200);
    presence->setSignedIn(true);
    presence->setSignedIn(true);  // unchanged: no second heartbeat at once
    ASSERT_TRUE(client.awaitCount(3));
    presence->setSignedIn(false);
    const std::vector<SeenRequest> seen = client.requests();
    for (const SeenRequest& r : seen) {
        EXPECT_EQ(r.line(kBase), "PUT /presence");
        EXPECT_EQ(r.bearerToken, "t1");
        EXPECT_EQ(r.timeoutMs, 20000);
    }
    // Deadlines count from the start of each attempt: the second comes about one period later
    // (less the time the first took to reach the client, which a loaded sanitizer run stretches).
    EXPECT_GE(seen[1].at - seen[0].at, std::chrono::milliseconds(150));
    presence->stop();  // signed out: nothing to delete
    EXPECT_TRUE(logs.has("presence: PUT 204"));
    EXPECT_EQ(presence->requestLog().front(), "PUT 204");
}

TEST_F(PresenceTest, RestsWhileTheEventsPollChecksIn) {
    auto presence = make(20);
    presence->setSignedIn(true);
    ASSERT_TRUE(client.awaitCount(1));
    presence->setResting(true);
    presence->setResting(true);
    const std::size_t resting = client.count();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));  // several periods: nothing is sent
    EXPECT_LE(client.count(), resting + 1);                       // at most the heartbeat that was already on its way
    const std::size_t before = client.count();
    presence->setResting(false);
    ASSERT_TRUE(client.awaitCount(before + 1));  // a heartbeat at once
    presence->stop();
    const std::vector<std::string> lines = logs.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "presence: heartbeat rests: the events poll checks in"), 1);
    EXPECT_TRUE(logs.has("presence: heartbeat resumes"));
}

TEST_F(PresenceTest, SignOutDeletesAtTheNextPassAndStopDeletesTheRest) {
    auto presence = make();
    presence->setSignedIn(true);
    ASSERT_TRUE(client.awaitCount(1));
    presence->signOut("t1");
    ASSERT_TRUE(client.awaitCount(2));
    presence->signOut("");
    EXPECT_TRUE(logs.awaitLine("presence: DELETE skipped: no access token"));

    // Signed in again with a new token; two logouts queued behind a held heartbeat.
    client.holdNext(1, false);
    setToken("t2");
    presence->setSignedIn(true);
    ASSERT_TRUE(client.awaitHeld());
    presence->signOut("t2");
    presence->signOut("t3");
    setToken("t4");
    presence->setSignedIn(true);
    std::thread releaser([&] {
        eventually([&] { return client.count() >= 4; }, std::chrono::milliseconds(100));
        client.release();
    });
    presence->stop();
    releaser.join();
    presence->stop();  // a second stop sends nothing
    presence.reset();  // nor does the destructor
    std::vector<std::string> lines;
    std::vector<std::string> tokens;
    std::vector<int> timeouts;
    for (const SeenRequest& r : client.requests()) {
        lines.push_back(r.line(kBase));
        tokens.push_back(r.bearerToken);
        timeouts.push_back(r.timeoutMs);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"PUT /presence", "DELETE /presence", "PUT /presence", "DELETE /presence",
                                               "DELETE /presence", "DELETE /presence"}));
    EXPECT_EQ(tokens, (std::vector<std::string>{"t1", "t1", "t2", "t2", "t3", "t4"}));
    // The thread may have sent t2's DELETE before stop took the queue; the rest share the exit's
    // 5000 ms.
    EXPECT_LE(timeouts.back(), timeouts[4]);
    EXPECT_GT(timeouts.back(), 0);
    EXPECT_LE(timeouts[4], 5000);
    EXPECT_TRUE(logs.has("presence: DELETE 204"));
}

TEST_F(PresenceTest, StopEndsAHeartbeatInFlightAtOnceAndStillSignsOut) {
    auto presence = make();
    client.holdNext(1, true);  // answered only by its cancel flag
    presence->setSignedIn(true);
    ASSERT_TRUE(client.awaitHeld());
    EXPECT_TRUE(stopsPromptly([&] { presence->stop(); }, client)) << "stop waited for the heartbeat's whole time-out";
    const std::vector<SeenRequest> seen = client.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].line(kBase), "DELETE /presence");
    EXPECT_LE(seen[1].timeoutMs, 5000);
    EXPECT_TRUE(logs.has("presence: DELETE 204"));  // the sign-out itself is not cancelled
}

// A logout's DELETE that a silent service holds when the program quits: the stop ends it and
// sends it once more within the exit's bound, and the logout waiting for it is let go.
TEST_F(PresenceTest, StopEndsALogoutsDeleteInFlightAndSendsItAgainWithinTheExitBound) {
    auto presence = make();
    presence->setSignedIn(true);
    ASSERT_TRUE(client.awaitCount(1));
    client.holdNext(1, true);  // answered only by its cancel flag
    presence->signOut("t1");
    ASSERT_TRUE(client.awaitHeld());
    EXPECT_TRUE(stopsPromptly([&] { presence->stop(); }, client)) << "stop waited for the logout's DELETE";
    const std::vector<SeenRequest> seen = client.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].line(kBase), "DELETE /presence");
    EXPECT_EQ(seen[2].bearerToken, "t1");
    EXPECT_LE(seen[2].timeoutMs, 5000);
    EXPECT_TRUE(presence->awaitSignOuts(std::chrono::milliseconds(0)));
    EXPECT_EQ(presence->requestLog(), (std::vector<std::string>{"PUT 204", "DELETE 204"}));
}

// The exit's sign-outs share one bound: a slow first DELETE leaves the next only what is left.
TEST_F(PresenceTest, TheExitsDeletesShareOneBound) {
    auto presence = make();
    client.holdNext(1, false);
    presence->setSignedIn(true);
    ASSERT_TRUE(client.awaitHeld());
    presence->signOut("t1");  // queued behind the held heartbeat, so the stop sends it
    setToken("t2");
    presence->setSignedIn(true);
    client.answer([](const HttpRequest& r) {
        if (r.bearerToken == "t1") std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a slow service
        return HttpResponse{204, {}, {}};
    });
    std::thread releaser([&] {
        eventually([&] { return client.count() >= 2; }, std::chrono::milliseconds(100));
        client.release();
    });
    presence->stop();
    releaser.join();
    const std::vector<SeenRequest> seen = client.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].bearerToken, "t1");
    EXPECT_EQ(seen[2].bearerToken, "t2");
    EXPECT_LE(seen[1].timeoutMs, 5000);
    EXPECT_LE(seen[2].timeoutMs, 4700);
}

// The heartbeat's token refused: renewed once, and the request sent again with the new one.
TEST_F(PresenceTest, A401IsRenewedOnceAndTheRequestSentAgain) {
    client.answer([](const HttpRequest& r) { return HttpResponse{r.bearerToken == "t1" ? 401 : 204, {}, {}}; });
    renew = [this](const std::string& refused) {
        EXPECT_EQ(refused, "t1");
        setToken("t2");
        return true;
    };
    auto presence = make();
    presence->setSignedIn(true);
    ASSERT_TRUE(logs.awaitLine("presence: PUT 204"));
    presence->stop();
    EXPECT_EQ(renewals, 1);
    std::vector<std::string> tokens;
    for (const SeenRequest& r : client.requests()) tokens.push_back(r.line(kBase) + " " + r.bearerToken);
    EXPECT_EQ(tokens, (std::vector<std::string>{"PUT /presence t1", "PUT /presence t2", "DELETE /presence t2"}));
    EXPECT_TRUE(logs.has("presence: PUT 401: renewing the access token"));
    EXPECT_EQ(presence->requestLog(), (std::vector<std::string>{"PUT 204", "DELETE 204"}));
}

// The exit's DELETE refused: nothing is renewed, since a renewal would wait on the login realm.
TEST_F(PresenceTest, TheExitsDeleteRenewsNoToken) {
    renew = [this](const std::string&) {
        setToken("t2");
        return true;
    };
    auto presence = make();
    presence->setSignedIn(true);
    ASSERT_TRUE(client.awaitCount(1));
    client.answer([](const HttpRequest&) { return HttpResponse{401, {}, {}}; });
    presence->stop();
    EXPECT_EQ(renewals, 0);
    EXPECT_EQ(client.lines(), (std::vector<std::string>{"PUT /presence", "DELETE /presence"}));
    EXPECT_TRUE(logs.has("presence: DELETE 401: not renewed")) << logs.text();
    EXPECT_FALSE(logs.has("presence: DELETE 401: renewing the access token"));
}

TEST_F(PresenceTest, DestroyingWithoutStopSendsNothing) {
    auto presence = make();
    client.holdNext(1, false);
    presence->setSignedIn(true);
    ASSERT_TRUE(client.awaitHeld());
    presence->signOut("t1");
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        client.release();
    });
    presence.reset();
    releaser.join();
    EXPECT_EQ(client.lines(), std::vector<std::string>{"PUT /presence"});
}

TEST_F(PresenceTest, ALogoutCanAwaitItsDeleteBeforeTheRevocation) {
    auto presence = make();
    EXPECT_TRUE(presence->awaitSignOuts(std::chrono::milliseconds(0)));  // nothing owed
    presence->setSignedIn(true);
    ASSERT_TRUE(client.awaitCount(1));
    client.holdNext(1, false);
    presence->signOut("t1");
    ASSERT_TRUE(client.awaitHeld());
    EXPECT_FALSE(presence->awaitSignOuts(std::chrono::milliseconds(50)));  // its DELETE is on its way
    client.release();
    EXPECT_TRUE(presence->awaitSignOuts(std::chrono::seconds(20)));
    EXPECT_EQ(client.lines().back(), "DELETE /presence");
    // A refused DELETE is answered too, and so no longer owed.
    client.answer([](const HttpRequest&) { return HttpResponse{401, {}, {}}; });
    presence->signOut("t2");
    EXPECT_TRUE(presence->awaitSignOuts(std::chrono::seconds(20)));
    EXPECT_EQ(presence->requestLog().back(), "DELETE 401");
    presence->stop();
}

TEST_F(PresenceTest, TheListWhenWanted) {
    auto presence = make(60000, 30);
    presence->setListWanted(true);
    EXPECT_EQ(presence->snapshot().listState, OnlineListState::Loading);
    presence->setSignedIn(true);
    presence->setResting(true);  // list fetches go on while resting
    ASSERT_TRUE(eventually([&] { return presence->snapshot().revision >= 3; }));
    client.answer([](const HttpRequest&) { return HttpResponse{204, {}, {}}; });
    ASSERT_TRUE(eventually([&] { return presence->snapshot().listState == OnlineListState::Failed; }));
    presence->stop();
    EXPECT_TRUE(logs.has("presence: GET 200 players 1"));
    EXPECT_TRUE(logs.has("presence: GET 204"));
    EXPECT_TRUE(presence->snapshot().players.empty());
}

TEST_F(PresenceTest, NoTokenSkipsTheHeartbeat) {
    setToken("");
    auto presence = make(20);
    presence->setSignedIn(true);
    EXPECT_TRUE(logs.awaitLine("presence: PUT skipped: no access token"));
    presence->stop();
    EXPECT_EQ(client.count(), 0u);
    EXPECT_TRUE(presence->requestLog().empty());
}

TEST(ParseOnlinePlayers, ReadsRowsOrNothing) {
    const auto rows = parseOnlinePlayers(R"({"players":[{"display_name":"A\tn\u007fn","you":true},)"
                                         R"({"display_name":null,"you":false}]})");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].displayName, "Ann");
    EXPECT_TRUE((*rows)[0].you);
    EXPECT_EQ((*rows)[1].displayName, "");
    for (const char* bad : {R"({"players":[{"display_name":"A","you":"true"}]})", R"({"players":[{"you":true}]})",
                            R"({"players":[{"display_name":3,"you":true}]})", R"({"players":{}})", R"([])"})
        EXPECT_FALSE(parseOnlinePlayers(bad)) << bad;
    EXPECT_TRUE(parseOnlinePlayers(R"({"players":[]})")->empty());
}

}  // namespace
}  // namespace chess::net
