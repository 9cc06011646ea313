// The three online workers with the real libcurl client against the local game service, signed
// in through the real account: the service's request log shows each worker's exact requests, a
// refused token is renewed once and the request sent once more, and the inbox's stop cancels a
// poll the service holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/account.h"
#include "net/http_client.h"
#include "net/json.h"
#include "net/json_fields.h"
#include "net/random_bytes.h"
#include "net/token_store.h"
#include "online/inbox.h"
#include "online/online.h"
#include "online/presence.h"
#include "tests/online/fake_client.h"
#include "tests/support/local_service.h"
#include "tests/support/scripted_browser.h"
#include "tests/support/service_calls.h"

namespace chess::net {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::LogLines;

// One request as the service's log holds it.
struct Logged {
    // Copied from the log entry's text fields; bearer is the token the request carried and body
    // its raw text.
    std::string method, path, query, bearer, body;
    std::vector<std::string> segments;
    // Stays -1 when the log entry has no status.
    std::int64_t status = -1;
};

// Runs every worker against one local service shared by the suite, with a fresh token store and an
// account signed in as the current player for each test.
class Workers : public ::testing::Test {
protected:
    // Logs alice in once for the whole suite to get a first refresh token. If that fails the token
    // stays empty, the expectation prints the error and the raw answer, and each test then stops
    // in SetUp.
    static void SetUpTestSuite() {
        service_ = std::make_unique<chess::testing::LocalService>();
        std::string error;
        const std::string tokens = chess::testing::loginTokens(service_->issuer(), "alice", &error);
        const std::optional<JsonObject> answer = parseJsonObject(tokens, nullptr);
        // An answer that does not parse and one without the field both leave the token empty.
        refreshToken_ = answer ? jsonString(*answer, "refresh_token").value_or("") : "";
        EXPECT_FALSE(refreshToken_.empty()) << error << tokens;
    }
    static void TearDownTestSuite() { service_.reset(); }

    void SetUp() override {
        ASSERT_FALSE(refreshToken_.empty());
        // The process id keeps runs in other processes apart; remove_all clears what an earlier
        // run left behind.
        dir = std::filesystem::temp_directory_path() / ("zirn-workers-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        store = makeTokenStoreAt(dir / "account");
        ASSERT_TRUE(store->save({refreshToken_, "Alice"}, nullptr));
        AccountDeps deps;
        deps.client = http.get();
        deps.store = store.get();
        deps.randomBytes = randomBytes;
        deps.logSink = logs.sink();
        account = std::make_unique<Account>(service_->issuer(), std::move(deps));
        // Restoring signs in asynchronously, so the test waits for the SignedIn state.
        account->restore();
        ASSERT_TRUE(eventually([&] { return account->snapshot().state == AccountState::SignedIn; }, 60s));
        // The refresh token rotates: the next test signs in with the new one.
        if (const std::optional<SavedAccount> saved = store->load(nullptr)) refreshToken_ = saved->refreshToken;
        // The reset comes after the sign-in, and the tests read the log as holding only their own
        // requests: the first test's log starts with the list fetches, and the id test counts
        // exactly one entry per id.
        ASSERT_EQ(control("POST", "reset", "{}").status, 200);
    }
    // The account is stopped before the store is read, so the refresh token handed to the next
    // test is the last one it saved.
    void TearDown() override {
        if (account) account->stop();
        if (const std::optional<SavedAccount> saved = store ? store->load(nullptr) : std::nullopt)
            refreshToken_ = saved->refreshToken;
        account.reset();
        std::filesystem::remove_all(dir);
    }

    // Calls one of the service's control routes by name: reset, log, state, fail and event are the
    // ones used here.
    static HttpResponse control(const std::string& method, const std::string& name, const std::string& body = "") {
        return chess::testing::sendTo(method, service_->control(name), body);
    }

    // A log that does not parse, or has no requests array, gives an empty list.
    static std::vector<Logged> serviceLog() {
        std::vector<Logged> out;
        const std::optional<JsonObject> log = parseJsonObject(control("GET", "log").body, nullptr);
        if (!log) return out;
        for (const JsonObject& entry : jsonObjects(*log, "requests").value_or(std::vector<JsonObject>{})) {
            Logged l{jsonText(entry, "method"),
                     jsonText(entry, "path"),
                     jsonText(entry, "query"),
                     jsonText(entry, "bearer"),
                     jsonText(entry, "body"),
                     {},
                     jsonInt(entry, "status").value_or(-1)};
            // Segments are kept only when the entry holds them as a nested array; otherwise the
            // list stays empty and a segment comparison fails.
            const auto segments = entry.find("segments");
            if (segments != entry.end() && segments->second.kind == JsonKind::Nested)
                l.segments = parseJsonStringArray(segments->second.text, nullptr).value_or(std::vector<std::string>{});
            out.push_back(std::move(l));
        }
        return out;
    }
    // "METHOD path?query" of every request the service logged.
    static std::vector<std::string> requestLines() {
        std::vector<std::string> lines;
        // The query is added with a "?" only when present, e.g. GET /api/v1/games?status=open.
        for (const Logged& l : serviceLog())
            lines.push_back(l.method + " " + l.path + (l.query.empty() ? "" : "?" + l.query));
        return lines;
    }
    // Gives -1 when the state does not parse or lacks the field, so a wait for one open poll
    // cannot pass by accident.
    static std::int64_t openPolls() {
        const std::optional<JsonObject> state = parseJsonObject(control("GET", "state").body, nullptr);
        return state ? jsonInt(*state, "polls").value_or(-1) : -1;
    }

    // The lambda asks the account on every call, so a worker sees the token as it stands after a
    // renewal or a new sign-in; it captures this, so each worker must be stopped before the
    // fixture goes.
    std::function<SessionToken()> tokenGetter() {
        return [this] { return account->sessionToken(); };
    }
    // Hands the refused token to the account; the worker reads the bool as whether a new token is
    // there to resend with.
    std::function<bool(const SessionToken&)> renewal() {
        return [this](const SessionToken& refused) { return account->renew(refused); };
    }

    static std::unique_ptr<chess::testing::LocalService> service_;
    // Carried from test to test, because every sign-in rotates the refresh token and the old one
    // no longer works.
    static std::string refreshToken_;
    std::filesystem::path dir;
    std::unique_ptr<HttpClient> http = makeHttpClient();
    std::unique_ptr<TokenStore> store;
    LogLines logs;
    // Declared last so it is destroyed first, before the client and store it holds pointers to.
    std::unique_ptr<Account> account;
};

std::unique_ptr<chess::testing::LocalService> Workers::service_;
std::string Workers::refreshToken_;

TEST_F(Workers, OnlineSendsItsExactRequests) {
    OnlineDeps deps{http.get(), tokenGetter(), renewal(), logs.sink(), 600000, 600000, 600000};
    // This base URL ends in a slash, unlike the other tests; the expected request lines show no
    // doubled slash.
    Online online(service_->api() + "/", std::move(deps));
    online.setFocus(OnlineFocus::YourGames, "");
    online.setEnabled(true);
    ASSERT_TRUE(eventually([&] { return online.snapshot().yourGamesState == OnlineListState::Ready; }, 30s));
    online.challenge("bob");
    // The answer's seq counts actions answered, so 1 means the challenge got its reply.
    ASSERT_TRUE(eventually([&] { return online.snapshot().answer.seq == 1; }, 30s));
    const OnlineView view = online.snapshot();
    EXPECT_EQ(view.answer.status, 201);
    EXPECT_FALSE(view.answer.challenge.empty());
    ASSERT_TRUE(eventually([&] { return online.snapshot().outgoing.size() == 1; }, 30s));
    online.stop();
    const std::vector<std::string> lines = requestLines();
    // Only the first six requests are compared: the list fetches in this order, then the
    // challenge; refreshes after it may add more.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
              (std::vector<std::string>{"GET /api/v1/challenges", "GET /api/v1/games?status=open",
                                        "GET /api/v1/games?status=finished", "GET /api/v1/record", "GET /api/v1/blocks",
                                        "POST /api/v1/challenges"}));
    // Entry 5 is the POST; it must carry exactly the player's name as JSON and the account's
    // current access token.
    const Logged challenge = serviceLog()[5];
    EXPECT_EQ(challenge.body, R"({"player":"bob"})");
    EXPECT_EQ(challenge.bearer, account->accessToken());
    EXPECT_TRUE(logs.has("online: challenge 201"));
}

// Ids holding a slash, dot segments, a question mark or a space must reach the service as one path
// segment each; the 404 shows each request landed on the blocks route itself.
TEST_F(Workers, IdsReachTheServiceAsOneSegment) {
    const std::vector<std::string> ids = {"a/b", "../x", "..", "a?b", "a b", "."};
    OnlineDeps deps{http.get(), tokenGetter(), renewal(), logs.sink(), 600000, 600000, 600000};
    Online online(service_->api(), std::move(deps));
    online.setEnabled(true);
    for (const std::string& id : ids) online.unblock(id);
    ASSERT_TRUE(eventually([&] { return online.snapshot().answer.seq == ids.size(); }, 30s));
    online.stop();
    const std::vector<Logged> log = serviceLog();
    // With no focus set the worker sends nothing but the six deletes, so the log holds exactly one
    // entry per id.
    ASSERT_EQ(log.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(log[i].method, "DELETE") << ids[i];
        EXPECT_EQ(log[i].segments, (std::vector<std::string>{"api", "v1", "blocks", ids[i]})) << log[i].path;
        EXPECT_EQ(log[i].status, 404) << ids[i];  // not_blocked: the request reached the blocks route
    }
}

TEST_F(Workers, ARefusedTokenIsRenewedOnceThroughTheAccount) {
    // The service is told to refuse alice's next request with 401 invalid_token; the log below
    // shows only the first request was refused.
    ASSERT_EQ(control("POST", "fail", R"({"player":"alice","status":401,"body":{"error":"invalid_token"}})").status,
              200);
    const std::string before = account->accessToken();
    OnlineDeps deps{http.get(), tokenGetter(), renewal(), logs.sink(), 600000, 600000, 600000};
    Online online(service_->api(), std::move(deps));
    online.setFocus(OnlineFocus::Players, "");
    online.setEnabled(true);
    ASSERT_TRUE(eventually([&] { return online.snapshot().playersState == OnlineListState::Ready; }, 30s));
    online.stop();
    std::vector<Logged> log;
    bool renewedAtTheRealm = false;
    // API requests go to the list; any other path is the realm's token endpoint, which shows the
    // renewal went through the account.
    for (Logged& l : serviceLog()) {
        if (l.path.rfind("/api/v1/", 0) == 0)
            log.push_back(std::move(l));
        else
            renewedAtTheRealm |= l.path.find("/protocol/openid-connect/token") != std::string::npos;
    }
    EXPECT_TRUE(renewedAtTheRealm);
    // Exactly two API requests: the refused one and one resend with the new token, no more.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].path, "/api/v1/players");
    EXPECT_EQ(log[0].query, "limit=50");
    EXPECT_EQ(log[0].status, 401);
    EXPECT_EQ(log[1].path, "/api/v1/players");
    EXPECT_EQ(log[1].status, 200);
    EXPECT_EQ(log[0].bearer, before);
    EXPECT_NE(log[1].bearer, before);
    // The worker's own log keeps only the final outcome, not the refused attempt.
    EXPECT_EQ(online.requestLog(), std::vector<std::string>{"players 200"});
    EXPECT_TRUE(logs.has("online: players 401: renewing the access token"));
}

// The real client, with a gate that holds the first request to one path until the test opens it.
class GatedClient : public HttpClient {
public:
    explicit GatedClient(std::string path) : path_(std::move(path)) {}
    // Form posts are not gated and go straight to the real client.
    HttpResponse postForm(const std::string& url, const std::string& form) override {
        return real_->postForm(url, form);
    }
    // The first request whose URL ends with the path marks itself used and held, wakes awaitHeld
    // and sleeps until open clears the hold; used_ lets every later match through at once. The
    // lock is dropped before the real send, so open and awaitHeld never wait on the transfer.
    HttpResponse send(const HttpRequest& request) override {
        {
            std::unique_lock lock(mutex_);
            if (!used_ && request.url.ends_with(path_)) {
                used_ = held_ = true;
                changed_.notify_all();
                changed_.wait(lock, [this] { return !held_; });
            }
        }
        return real_->send(request);
    }
    // Returns false if no matching request arrived within 30 seconds.
    bool awaitHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 30s, [this] { return held_; });
    }
    void open() {
        const std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }

private:
    const std::string path_;
    std::unique_ptr<HttpClient> real_ = makeHttpClient();
    std::mutex mutex_;
    std::condition_variable changed_;
    bool used_ = false, held_ = false;
};

// Alice's challenge is on its way when she logs out and Bob signs in; the service refuses her
// token. Her challenge is not sent again with Bob's: it ends as one whose renewal failed.
TEST_F(Workers, AnActionOfALoginThatEndedIsNotSentAgainUnderTheNext) {
    const chess::testing::PlayerTokens bob = chess::testing::signInTokens(*service_, "bob");
    ASSERT_FALSE(bob.refresh.empty());
    // With no focus set the first request to this path is the challenge's POST, which is held
    // before it leaves.
    GatedClient gated("/api/v1/challenges");
    OnlineDeps deps{&gated, tokenGetter(), renewal(), logs.sink(), 600000, 600000, 600000};
    Online online(service_->api(), std::move(deps));
    online.setEnabled(true);
    // Alice's token is read while the challenge is in flight; it is the token the held request
    // will carry.
    const std::string alices = account->accessToken();
    online.challenge("bob");
    ASSERT_TRUE(gated.awaitHeld());

    account->logOut();
    ASSERT_TRUE(eventually([&] { return account->snapshot().state == AccountState::SignedOut; }, 30s));
    // Bob is signed in by saving his refresh token to the store and restoring from it.
    ASSERT_TRUE(store->save({bob.refresh, "Bob"}, nullptr));
    account->restore();
    ASSERT_TRUE(eventually([&] { return account->snapshot().state == AccountState::SignedIn; }, 30s));
    ASSERT_EQ(account->snapshot().userName, "Bob");
    // The refusal is set only now, so it hits the held request that still carries alice's token.
    ASSERT_EQ(control("POST", "fail", R"({"player":"alice","status":401,"body":{"error":"invalid_token"}})").status,
              200);
    gated.open();
    ASSERT_TRUE(eventually([&] { return online.snapshot().answer.seq == 1; }, 30s));
    online.stop();

    EXPECT_EQ(online.snapshot().answer.status, 401);
    EXPECT_TRUE(logs.has("online: challenge 401: not renewed"));
    std::vector<Logged> challenges;
    for (Logged& l : serviceLog())
        if (l.path == "/api/v1/challenges") challenges.push_back(std::move(l));
    // One challenge request only: the refused one was not resent with Bob's token.
    ASSERT_EQ(challenges.size(), 1u);
    EXPECT_EQ(challenges[0].bearer, alices);
    EXPECT_EQ(challenges[0].status, 401);

    // The next test signs in as Alice again; her logout ended her refresh token.
    const chess::testing::PlayerTokens alice = chess::testing::signInTokens(*service_, "alice");
    // TearDown reads this from the store, so the next test starts from alice's fresh token.
    ASSERT_TRUE(store->save({alice.refresh, "Alice"}, nullptr));
}

TEST_F(Workers, PresenceBeatsAndWithdrawsAtStop) {
    PresenceDeps deps{http.get(), tokenGetter(), renewal(), logs.sink(), 600000, 600000};
    Presence presence(service_->api(), std::move(deps));
    presence.setSignedIn(true);
    // Waits for the worker to log its first beat before stopping it.
    ASSERT_TRUE(logs.awaitLine("presence: PUT 204"));
    presence.stop();
    // Exactly one beat and one withdrawal reach the service.
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"PUT /api/v1/presence", "DELETE /api/v1/presence"}));
    EXPECT_EQ(presence.requestLog(), (std::vector<std::string>{"PUT 204", "DELETE 204"}));
}

TEST_F(Workers, InboxStopCancelsThePollTheServiceHolds) {
    InboxDeps deps;
    deps.client = std::shared_ptr<HttpClient>(makeHttpClient());
    deps.accessToken = tokenGetter();
    deps.renew = renewal();
    deps.log = logs.sink();
    auto inbox = std::make_unique<Inbox>(service_->api(), std::move(deps));
    inbox->setActive(true);
    // Waits until the service holds the inbox's poll open, so the stop below has a poll to cancel.
    ASSERT_TRUE(eventually([&] { return openPolls() == 1; }, 30s));
    const auto started = std::chrono::steady_clock::now();
    inbox->stop();
    const auto took = std::chrono::steady_clock::now() - started;
    // The exit wait is 2000 ms: ending sooner shows the cancel flag ended the transfer.
    EXPECT_LT(took, 2000ms);
    EXPECT_FALSE(logs.has("inbox: exit: the poll in flight is left to end on its own"));
    const std::vector<std::string> lines = requestLines();
    // The first poll from 0, the challenge fetch after it, then a second poll from a later
    // position, which is the one the stop cancelled.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "GET /api/v1/events?after=0&wait=25");
    EXPECT_EQ(lines[1], "GET /api/v1/challenges");
    EXPECT_EQ(lines[2].rfind("GET /api/v1/events?after=", 0), 0u);
    EXPECT_NE(lines[2], lines[0]);
    EXPECT_TRUE(logs.has("inbox: events 200: 0, notices 0, your move 0"));
}

TEST_F(Workers, TheInboxReadsAnInjectedEvent) {
    InboxDeps deps;
    deps.client = std::shared_ptr<HttpClient>(makeHttpClient());
    deps.accessToken = tokenGetter();
    deps.renew = renewal();
    deps.log = logs.sink();
    Inbox inbox(service_->api(), std::move(deps));
    inbox.setActive(true);
    ASSERT_TRUE(eventually([&] { return openPolls() == 1; }, 30s));
    // The service pushes a challenge from Bob into alice's held poll, which must answer it.
    ASSERT_EQ(control("POST", "event",
                      R"({"player":"alice","event":{"kind":"challenge_received","challenge":"c9",)"
                      R"("opponent":{"player":"bob","display_name":"Bob"}}})")
                  .status,
              200);
    ASSERT_TRUE(eventually([&] { return inbox.snapshot().incoming.size() == 1; }, 30s));
    inbox.stop();
    // The notice takes the display name from the event's opponent.
    EXPECT_EQ(inbox.snapshot().notices.at(0).displayName, "Bob");
}

}  // namespace
}  // namespace chess::net
