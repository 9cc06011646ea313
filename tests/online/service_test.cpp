// The game service on this machine driven over HTTP through the game's own libcurl client, with
// every answer read by the readers the online threads use and every event run through the
// inbox's rules: two players challenge, accept, move both ways and resign; refusals; blocks;
// the long poll.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/http_client.h"
#include "net/json.h"
#include "net/json_fields.h"
#include "online/inbox_events.h"
#include "online/inbox_state.h"
#include "online/rest_parsers.h"
#include "tests/support/local_service.h"
#include "tests/support/scripted_browser.h"
#include "tests/support/service_calls.h"

namespace chess::net {
namespace {

using namespace std::chrono_literals;
using rules::Color;

// One signed-in player's requests, as the online client sends them.
class Session {
public:
    // Each session owns its own HTTP client and sends its bearer token with every request. Two
    // sessions for one player, as in the long-poll tests, therefore use separate clients.
    Session(std::string api, std::string token)
        : client_(makeHttpClient()), api_(std::move(api)), token_(std::move(token)) {}

    // The URL is the API base followed by path. A content type is set only when a body is sent, so
    // a GET or a body-less POST carries none. cancel is passed through so that another thread can
    // abandon a held request.
    HttpResponse send(const std::string& method, const std::string& path, const std::string& body = "",
                      int timeoutMs = 20000, const std::atomic<bool>* cancel = nullptr) const {
        HttpRequest request;
        request.method = method;
        request.url = api_ + path;
        request.bearerToken = token_;
        request.body = body;
        request.contentType = body.empty() ? "" : "application/json";
        request.timeoutMs = timeoutMs;
        request.cancel = cancel;
        return client_->send(request);
    }
    HttpResponse get(const std::string& path) const { return send("GET", path); }
    const std::string& token() const { return token_; }
    HttpResponse post(const std::string& path, const std::string& body = "") const { return send("POST", path, body); }

private:
    std::unique_ptr<HttpClient> client_;
    std::string api_;
    std::string token_;
};

// The members of an action's answer that the online client reads.
struct Answer {
    // status always comes from the response. The other members stay empty, or nullopt for seq,
    // when the body is not a JSON object or lacks them.
    int status = 0;
    std::string error, game, challenge;
    std::optional<std::int64_t> seq;
};

Answer answerOf(const HttpResponse& response) {
    // The aggregate order is status, error, game, challenge, seq, so only status is set here.
    Answer answer{response.status, {}, {}, {}, {}};
    if (const std::optional<JsonObject> body = parseJsonObject(response.body, nullptr)) {
        answer.error = jsonString(*body, "error").value_or("");
        answer.game = jsonText(*body, "game");
        answer.challenge = jsonText(*body, "challenge");
        // seq stays nullopt when the body has no integer "seq"; the tests compare it with the
        // service's new sequence number.
        answer.seq = jsonInt(*body, "seq");
    }
    return answer;
}

// One player's events feed read as the inbox does, with the inbox's rules applied to each page.
struct Feed {
    // The feed keeps a reference to the session, so the session must outlive it.
    explicit Feed(const Session& s) : session(s) {}

    const Session& session;
    // Events are asked for after this id, and take raises it to each page's next value. Zero asks
    // for the whole feed.
    std::int64_t cursor = 0;
    InboxState inbox;
    std::vector<std::int64_t> ids;  // of every event read, in order

    // With cursor 12 and a wait of 5, this gives "/events?after=12&wait=5".
    std::string path(int waitSeconds) const {
        return "/events?after=" + std::to_string(cursor) + "&wait=" + std::to_string(waitSeconds);
    }

    // The kinds of the events of one poll, in order, separated by spaces.
    std::string poll(int waitSeconds = 5) { return take(session.send("GET", path(waitSeconds), "", 35000)); }

    // Failures are recorded as non-fatal expectations so that the calling test goes on. An
    // unreadable page returns "unreadable" and leaves the cursor and inbox untouched. Each
    // readable event is applied to the inbox in page order before the cursor moves.
    std::string take(const HttpResponse& response) {
        EXPECT_EQ(response.status, 200) << response.error << response.body;
        const std::optional<InboxEventPage> page = parseInboxEvents(response.body);
        EXPECT_TRUE(page) << response.body;
        if (!page) return "unreadable";
        EXPECT_GE(page->next, cursor);
        std::string kinds;
        for (const InboxEvent& event : page->events) {
            // Every event must carry an id above the current cursor and no higher than the page's
            // next value. Together with the cursor update, this is what lets the end of the game
            // test require strictly rising ids.
            EXPECT_TRUE(event.id && *event.id > cursor && *event.id <= page->next) << response.body;
            if (event.id) ids.push_back(*event.id);
            inbox.applyEvent(event);
            kinds += (kinds.empty() ? "" : " ") + event.kind;
        }
        // Taking the maximum keeps a page with a lower next value from moving the cursor back.
        cursor = std::max(cursor, page->next);
        return kinds;
    }
};

// Prints each notice as its kind name and display name, separated by ", ", for example "accepted
// Bob, moved Bob". An empty notice list gives "".
std::string noticesOf(const InboxState& inbox) {
    std::string out;
    for (const InboxNotice& n : inbox.notices) {
        out += out.empty() ? "" : ", ";
        out += noticeKindName(n.kind);
        out += " " + n.displayName;
    }
    return out;
}

// The service and two signed-in players for the whole suite; each test starts from a reset.
class GameService : public ::testing::Test {
protected:
    // One local service and two sign-ins serve every test in the suite. A failed sign-in leaves a
    // null session, which SetUp then reports. Teardown drops the sessions before the service they
    // point at.
    static void SetUpTestSuite() {
        service_ = std::make_unique<testing::LocalService>();
        alice_ = signIn("alice");
        bob_ = signIn("bob");
    }
    static void TearDownTestSuite() {
        alice_.reset();
        bob_.reset();
        service_.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(alice_ && bob_) << "the players could not sign in";
        // The ASSERTs stop the test body when a player is missing or the reset is refused, so no
        // test runs against state left by the previous one.
        ASSERT_EQ(control("POST", "reset", "{}").status, 200);
    }

    static std::unique_ptr<Session> signIn(const std::string& user) {
        std::string error;
        // Gets the token answer for the user from the service's issuer and reads "access_token".
        // An empty token is recorded as a failure and yields nullptr instead of a session.
        const std::string tokens = testing::loginTokens(service_->issuer(), user, &error);
        const std::optional<JsonObject> answer = parseJsonObject(tokens, nullptr);
        const std::string token = answer ? jsonString(*answer, "access_token").value_or("") : "";
        EXPECT_FALSE(token.empty()) << user << ": " << error << tokens;
        return token.empty() ? nullptr : std::make_unique<Session>(service_->api(), token);
    }

    static HttpResponse control(const std::string& method, const std::string& name, const std::string& body = "") {
        // Control requests go straight to the service's named control route, not through a
        // player's session and token.
        return chess::testing::sendTo(method, service_->control(name), body);
    }

    // The number of events polls the service holds open now.
    static std::int64_t openPolls() {
        const std::optional<JsonObject> state = parseJsonObject(control("GET", "state").body, nullptr);
        // Gives -1 when the state is unreadable or has no "polls" member. That value never equals
        // a real count, so a waiter runs out its deadline instead of passing.
        return state ? jsonInt(*state, "polls").value_or(-1) : -1;
    }

    // Waits, with a generous bound, until the service holds the given number of polls.
    static bool awaitOpenPolls(std::int64_t count) {
        // The state is checked every 20 ms for up to 20 s.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (openPolls() != count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    // The id of the signed-in player, from the players list.
    static std::string idOf(const Session& session) {
        // Finds the caller by the "you" flag on the first 50 players. If the player is not on that
        // page, the result is an empty id, which the callers treat as a failure.
        const std::optional<PlayersPage> page = parsePlayersPage(session.get("/players?limit=50").body);
        if (page)
            for (const Player& p : page->players)
                if (p.you) return p.player;
        return {};
    }

    static std::unique_ptr<testing::LocalService> service_;
    static std::unique_ptr<Session> alice_, bob_;
};

// Definitions of the suite-wide statics that SetUpTestSuite fills and TearDownTestSuite clears.
std::unique_ptr<testing::LocalService> GameService::service_;
std::unique_ptr<Session> GameService::alice_, GameService::bob_;

TEST_F(GameService, TwoPlayersPlayAGameToAResignation) {
    const Session& alice = *alice_;
    const Session& bob = *bob_;
    Feed aliceFeed(alice);
    Feed bobFeed(bob);
    // At sign-in: the first poll is answered at once, and the challenge lists are fetched.
    EXPECT_EQ(aliceFeed.poll(25), "");
    EXPECT_EQ(bobFeed.poll(25), "");
    EXPECT_GT(aliceFeed.cursor, 0);
    for (Feed* feed : {&aliceFeed, &bobFeed}) {
        const std::optional<ChallengeLists> lists = parseChallenges(feed->session.get("/challenges").body);
        ASSERT_TRUE(lists);
        EXPECT_TRUE(lists->incoming.empty() && lists->outgoing.empty());
        // Seeds each inbox from the fetched lists, as a client does at sign-in.
        feed->inbox.noteChallenges(*lists);
    }

    const std::string aliceId = idOf(alice), bobId = idOf(bob);
    ASSERT_FALSE(aliceId.empty() || bobId.empty());

    // Alice challenges Bob; the service confirms it, and the client notes whom it challenged.
    const Answer challenged = answerOf(alice.post("/challenges", "{\"player\":" + quoteJson(bobId) + "}"));
    // 201 means the challenge was created, and its id comes back in the answer.
    ASSERT_EQ(challenged.status, 201);
    ASSERT_FALSE(challenged.challenge.empty());
    // Recording the outgoing challenge with Bob's name lets the later game_started event produce
    // the "accepted Bob" notice.
    aliceFeed.inbox.noteOutgoingChallenge(challenged.challenge, "Bob");

    const std::optional<ChallengeLists> bobsLists = parseChallenges(bob.get("/challenges").body);
    ASSERT_TRUE(bobsLists);
    ASSERT_EQ(bobsLists->incoming.size(), 1u);
    EXPECT_EQ(bobsLists->incoming[0].challenge, challenged.challenge);
    EXPECT_EQ(bobsLists->incoming[0].player + " " + bobsLists->incoming[0].displayName, aliceId + " Alice");
    const std::optional<ChallengeLists> alicesLists = parseChallenges(alice.get("/challenges").body);
    ASSERT_TRUE(alicesLists);
    ASSERT_EQ(alicesLists->outgoing.size(), 1u);
    EXPECT_EQ(alicesLists->outgoing[0].displayName, "Bob");
    // A second challenge to the same player while the first is pending is refused.
    EXPECT_EQ(answerOf(alice.post("/challenges", "{\"player\":" + quoteJson(bobId) + "}")).error, "already_challenged");

    EXPECT_EQ(bobFeed.poll(), "challenge_received");
    EXPECT_EQ(noticesOf(bobFeed.inbox), "challenge Alice");
    ASSERT_EQ(bobFeed.inbox.incoming.size(), 1u);

    // A later sign-in of Bob fetches the challenge instead of seeing its event.
    InboxState bobLater;
    // bobLater stands for a client that signs in after the challenge. It sees the challenge only
    // through the lists, not through a challenge_received event.
    bobLater.noteChallenges(*bobsLists);

    const Answer accepted = answerOf(bob.post("/challenges/" + challenged.challenge + "/accept"));
    ASSERT_EQ(accepted.status, 201);
    const std::string game = accepted.game;
    ASSERT_FALSE(game.empty());
    // A challenge can be accepted only once, and no new challenge is allowed while the two players
    // have an open game.
    EXPECT_EQ(answerOf(bob.post("/challenges/" + challenged.challenge + "/accept")).error, "challenge_over");
    EXPECT_EQ(answerOf(alice.post("/challenges", "{\"player\":" + quoteJson(bobId) + "}")).error, "open_game");

    EXPECT_EQ(aliceFeed.poll(), "game_started");
    EXPECT_EQ(bobFeed.poll(), "game_started");
    EXPECT_EQ(noticesOf(aliceFeed.inbox), "accepted Bob");
    EXPECT_EQ(noticesOf(bobFeed.inbox), "");
    EXPECT_EQ(aliceFeed.inbox.yourMove, std::vector<std::string>{game});  // the challenger plays White
    EXPECT_TRUE(bobFeed.inbox.yourMove.empty());
    {
        // The game_started event as the later sign-in sees it: no "accepted your challenge".
        const std::optional<InboxEventPage> page = parseInboxEvents(bob.get("/events?after=0&wait=0").body);
        ASSERT_TRUE(page);
        for (const InboxEvent& event : page->events)
            if (event.kind == "game_started") bobLater.applyEvent(event);
        EXPECT_EQ(noticesOf(bobLater), "");
    }

    const std::optional<std::vector<GameSummary>> open = parseGames(alice.get("/games?status=open").body);
    ASSERT_TRUE(open);
    ASSERT_EQ(open->size(), 1u);
    EXPECT_EQ((*open)[0].game, game);
    EXPECT_TRUE((*open)[0].yourTurn);
    EXPECT_EQ((*open)[0].you, Color::White);
    EXPECT_EQ((*open)[0].displayName, "Bob");
    // Bob's view of the same game shows him as Black, with sequence 0 before any move.
    const std::optional<GameDetail> fresh = parseGameDetail(game, bob.get("/games/" + game).body);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->you, Color::Black);
    EXPECT_EQ(fresh->seq, 0);
    EXPECT_EQ(fresh->status, "open");
    EXPECT_EQ(fresh->player + " " + fresh->displayName, aliceId + " Alice");

    // Moves both ways; a stale sequence number and an illegal move are refused.
    const auto move = [&](const Session& who, const std::string& text, int seq) {
        // The body carries the move and the sequence number the mover believes is current. The
        // answer carries the new sequence number, or the current one on a stale refusal.
        return answerOf(who.post("/games/" + game + "/moves",
                                 "{\"move\":" + quoteJson(text) + ",\"seq\":" + std::to_string(seq) + "}"));
    };
    const Answer first = move(alice, "e2e4", 0);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.seq, 1);
    // Alice's move raised the sequence to 1, so Bob's request at 0 gets 409 together with the
    // current value, 1.
    const Answer stale = move(bob, "e7e5", 0);
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.error, "stale_seq");
    EXPECT_EQ(stale.seq, 1);
    const Answer illegal = move(bob, "e7e4", 1);
    EXPECT_GE(illegal.status, 400);
    EXPECT_EQ(illegal.error, "illegal_move");
    // After Alice's move it is Bob's turn, so Alice is refused even with the right sequence
    // number.
    EXPECT_EQ(move(alice, "d2d4", 1).error, "not_your_turn");

    EXPECT_EQ(bobFeed.poll(), "move");
    EXPECT_EQ(bobFeed.inbox.yourMove, std::vector<std::string>{game});
    EXPECT_EQ(noticesOf(bobFeed.inbox), "moved Alice");
    EXPECT_EQ(move(bob, "e7e5", 1).seq, 2);
    EXPECT_EQ(bobFeed.poll(), "move");
    EXPECT_TRUE(bobFeed.inbox.yourMove.empty());
    // Applying Bob's own move event empties his notices and his your-move list.
    EXPECT_EQ(noticesOf(bobFeed.inbox), "");
    // Alice's feed has not been polled since game start, so one poll returns both moves. Her
    // notices keep "accepted Bob" alongside the new "moved Bob".
    EXPECT_EQ(aliceFeed.poll(), "move move");
    EXPECT_EQ(aliceFeed.inbox.yourMove, std::vector<std::string>{game});
    EXPECT_EQ(noticesOf(aliceFeed.inbox), "accepted Bob, moved Bob");

    const Answer resigned = answerOf(alice.post("/games/" + game + "/resign"));
    EXPECT_EQ(resigned.status, 200);
    EXPECT_EQ(resigned.game, game);
    EXPECT_EQ(move(bob, "g8f6", 2).error, "game_over");
    EXPECT_EQ(aliceFeed.poll(), "game_over");
    EXPECT_EQ(bobFeed.poll(), "game_over");
    EXPECT_EQ(noticesOf(aliceFeed.inbox), "game-over Bob");
    EXPECT_EQ(noticesOf(bobFeed.inbox), "game-over Alice");
    EXPECT_TRUE(aliceFeed.inbox.yourMove.empty());

    const std::optional<GameDetail> ended = parseGameDetail(game, alice.get("/games/" + game).body);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->moves, (std::vector<std::string>{"e2e4", "e7e5"}));
    EXPECT_EQ(ended->seq, 2);
    // Alice played White and resigned, so the result is 0-1.
    EXPECT_EQ(ended->status + " " + ended->result + " " + ended->reason, "finished 0-1 resignation");
    const std::optional<std::vector<GameSummary>> finished = parseGames(bob.get("/games?status=finished").body);
    ASSERT_TRUE(finished);
    ASSERT_EQ(finished->size(), 1u);
    EXPECT_FALSE((*finished)[0].yourTurn);
    EXPECT_EQ((*finished)[0].result, "0-1");
    const std::optional<std::vector<GameSummary>> none = parseGames(bob.get("/games?status=open").body);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    const std::optional<RecordSummary> aliceRecord = parseRecordSummary(alice.get("/record").body);
    ASSERT_TRUE(aliceRecord);
    // PlayerRecord is wins, losses, draws here, so Alice has one loss and Bob one win.
    EXPECT_EQ(aliceRecord->record, (PlayerRecord{0, 1, 0}));
    ASSERT_EQ(aliceRecord->opponents.size(), 1u);
    EXPECT_EQ(aliceRecord->opponents[0].player + " " + aliceRecord->opponents[0].displayName, bobId + " Bob");
    const std::optional<RecordSummary> bobRecord = parseRecordSummary(bob.get("/record").body);
    ASSERT_TRUE(bobRecord);
    EXPECT_EQ(bobRecord->record, (PlayerRecord{1, 0, 0}));

    const std::optional<PlayersPage> players = parsePlayersPage(alice.get("/players?limit=50").body);
    ASSERT_TRUE(players);
    ASSERT_GE(players->players.size(), 2u);
    // An empty next means every player fit within the limit of 50.
    EXPECT_TRUE(players->next.empty());
    for (const Player& p : players->players) {
        ASSERT_TRUE(p.record) << p.player;
        if (p.player == bobId) {
            EXPECT_EQ(*p.record, (PlayerRecord{1, 0, 0}));
        }
        // Exactly the signed-in player carries the you flag.
        EXPECT_EQ(p.you, p.player == aliceId);
    }

    // Each player got its own events, every one once, in a rising order.
    const auto feedKinds = [](const Session& who) {
        // after=0 with wait=0 reads the whole feed without holding the request.
        const std::optional<InboxEventPage> page = parseInboxEvents(who.get("/events?after=0&wait=0").body);
        std::string kinds;
        if (!page) return std::string("unreadable");
        for (const InboxEvent& e : page->events) kinds += (kinds.empty() ? "" : " ") + e.kind;
        return kinds;
    };
    // Alice's feed has no challenge_received, because she sent the challenge.
    EXPECT_EQ(feedKinds(alice), "game_started move move game_over");
    EXPECT_EQ(feedKinds(bob), "challenge_received game_started move move game_over");
    // The ids gathered over every poll must be strictly rising, which catches any event delivered
    // twice.
    for (const Feed* feed : {&aliceFeed, &bobFeed})
        EXPECT_TRUE(std::is_sorted(feed->ids.begin(), feed->ids.end()) &&
                    std::adjacent_find(feed->ids.begin(), feed->ids.end()) == feed->ids.end());
}

TEST_F(GameService, ADeclineWithBlockNamesTheDeclinerAndBarsItsChallenger) {
    const Session& alice = *alice_;
    const Session& bob = *bob_;
    const std::string aliceId = idOf(alice), bobId = idOf(bob);
    Feed aliceFeed(alice);
    EXPECT_EQ(aliceFeed.poll(), "");

    const Answer challenged = answerOf(alice.post("/challenges", "{\"player\":" + quoteJson(bobId) + "}"));
    ASSERT_EQ(challenged.status, 201);
    aliceFeed.inbox.noteOutgoingChallenge(challenged.challenge, "Bob");
    // A decline with "block":true both ends the challenge and blocks the challenger.
    EXPECT_EQ(answerOf(bob.post("/challenges/" + challenged.challenge + "/decline", "{\"block\":true}")).status, 200);
    EXPECT_EQ(aliceFeed.poll(), "challenge_declined");
    EXPECT_EQ(noticesOf(aliceFeed.inbox), "declined Bob");
    // The decline event removes the outgoing challenge the inbox had noted.
    EXPECT_TRUE(aliceFeed.inbox.outgoing.empty());

    const Answer barred = answerOf(alice.post("/challenges", "{\"player\":" + quoteJson(bobId) + "}"));
    EXPECT_EQ(barred.status, 403);
    EXPECT_EQ(barred.error, "blocked");
    const std::optional<std::vector<BlockedPlayer>> blocked = parseBlocks(bob.get("/blocks").body);
    ASSERT_TRUE(blocked);
    ASSERT_EQ(blocked->size(), 1u);
    EXPECT_EQ((*blocked)[0].player + " " + (*blocked)[0].displayName, aliceId + " Alice");

    // Removing the block by player id lets Alice challenge again.
    EXPECT_EQ(bob.send("DELETE", "/blocks/" + aliceId).status, 200);
    const std::optional<std::vector<BlockedPlayer>> unblocked = parseBlocks(bob.get("/blocks").body);
    ASSERT_TRUE(unblocked);
    EXPECT_TRUE(unblocked->empty());
    const Answer again = answerOf(alice.post("/challenges", "{\"player\":" + quoteJson(bobId) + "}"));
    EXPECT_EQ(again.status, 201);
    // Only the challenger may withdraw a challenge: Bob's DELETE is refused with 403, and Alice's
    // succeeds.
    EXPECT_EQ(bob.send("DELETE", "/challenges/" + again.challenge).status, 403);
    EXPECT_EQ(alice.send("DELETE", "/challenges/" + again.challenge).status, 200);
}

TEST_F(GameService, PlayersArePagedByCursor) {
    // With limit=1, the first page holds one player and a non-empty cursor, and that cursor must
    // lead to a different player.
    const std::optional<PlayersPage> first = parsePlayersPage(alice_->get("/players?limit=1").body);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->players.size(), 1u);
    ASSERT_FALSE(first->next.empty());
    const std::optional<PlayersPage> second =
        parsePlayersPage(alice_->get("/players?limit=1&cursor=" + first->next).body);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->players.size(), 1u);
    EXPECT_NE(second->players[0].player, first->players[0].player);
}

// Events that only the control route makes (a reminder, an expiry, a kind no rule names) reach
// the player through the feed and read like the others.
TEST_F(GameService, InjectedEventsReadLikeTheOthers) {
    const std::string bobId = idOf(*bob_);
    Feed bobFeed(*bob_);
    EXPECT_EQ(bobFeed.poll(), "");
    // The control route puts each given event object straight into the named player's feed, in
    // order.
    for (const char* event :
         {R"({"kind":"your_turn","game":"g90","seq":5,"opponent":{"player":"x","display_name":"X\tY"}})",
          R"({"kind":"challenge_expired","challenge":"c90"})", R"({"kind":"draw_offered","game":"g90"})"})
        ASSERT_EQ(control("POST", "event", "{\"player\":" + quoteJson(bobId) + ",\"event\":" + event + "}").status,
                  200);
    EXPECT_EQ(bobFeed.poll(), "your_turn challenge_expired draw_offered");
    // The your_turn event names no colour, and the inbox records Bob as Black in game g90.
    EXPECT_EQ(bobFeed.inbox.games["g90"].you, Color::Black);
    // The tab in the injected display name is removed, leaving "XY".
    EXPECT_EQ(bobFeed.inbox.games["g90"].displayName, "XY");
    EXPECT_EQ(bobFeed.inbox.yourMove, std::vector<std::string>{"g90"});
    // Of the three injected events, the inbox counts one as a game event and one as a challenge
    // event.
    EXPECT_EQ(bobFeed.inbox.gameEvents, 1);
    EXPECT_EQ(bobFeed.inbox.challengeEvents, 1);
}

TEST_F(GameService, TheLongPollAnswersWhenAnEventArrives) {
    const std::string bobId = idOf(*bob_);
    Feed bobFeed(*bob_);
    EXPECT_EQ(bobFeed.poll(), "");
    // The inbox has a client of its own; so does this poll.
    const Session bobsInbox(service_->api(), bob_->token());
    HttpResponse answer;
    const auto start = std::chrono::steady_clock::now();
    std::thread poll([&] { answer = bobsInbox.send("GET", bobFeed.path(25), "", 35000); });
    // Waiting until the service holds the poll makes sure the challenge arrives during the wait
    // rather than before it.
    ASSERT_TRUE(awaitOpenPolls(1));
    EXPECT_EQ(answerOf(alice_->post("/challenges", "{\"player\":" + quoteJson(bobId) + "}")).status, 201);
    poll.join();
    // Returning well under the 25 s wait shows that the event answered the poll.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    // The held answer goes through the same checks as a direct poll and advances the feed's
    // cursor.
    EXPECT_EQ(bobFeed.take(answer), "challenge_received");
}

TEST_F(GameService, ACancelledLongPollLeavesTheServiceHealthy) {
    Feed bobFeed(*bob_);
    EXPECT_EQ(bobFeed.poll(), "");
    const Session bobsInbox(service_->api(), bob_->token());
    std::atomic<bool> cancel{false};
    HttpResponse answer;
    // The atomic flag lets this test abandon the held request from the main thread.
    std::thread poll([&] { answer = bobsInbox.send("GET", bobFeed.path(25), "", 35000, &cancel); });
    // The result is kept and asserted only after join, because an ASSERT returning while the
    // thread is still joinable would end the program in the std::thread destructor.
    const bool held = awaitOpenPolls(1);
    cancel = true;
    poll.join();
    ASSERT_TRUE(held);
    // A cancelled request comes back with status 0, meaning no HTTP answer was received.
    EXPECT_EQ(answer.status, 0);
    // The service must also let go of the abandoned poll.
    EXPECT_TRUE(awaitOpenPolls(0));
    // The service goes on answering: a first poll at once, and a held one when an event comes.
    EXPECT_TRUE(parseInboxEvents(bobsInbox.get("/events?after=0&wait=25").body));
    EXPECT_TRUE(parsePlayersPage(bob_->get("/players?limit=50").body));
    // An event kind that no rule names still reaches the feed, and its kind is returned as sent.
    ASSERT_EQ(control("POST", "event", "{\"player\":" + quoteJson(idOf(*bob_)) + ",\"event\":{\"kind\":\"k\"}}").status,
              200);
    EXPECT_EQ(bobFeed.poll(25), "k");
}

}  // namespace
}  // namespace chess::net
