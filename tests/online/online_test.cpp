// The online REST client on its own thread against a scripted client: the order of actions and
// refreshes, the focus and its periods, the generation check, the answers and their lines, stop.
#include "online/online.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "tests/online/fake_client.h"

namespace chess::net {
namespace {

using testing::eventually;
using testing::FakeClient;
using testing::LogLines;
using testing::SeenRequest;
using testing::stopsPromptly;

// make passes this with extra trailing slashes, yet every expected line has a single slash after
// it, so the client joins paths without doubling slashes.
const std::string kBase = "http://svc/api/v1";

// A 200 answer with no headers, the only status that the reads accept.
HttpResponse ok(std::string body) { return {200, std::move(body), {}}; }

// Answers every GET of the client with a small readable document of its kind.
HttpResponse readable(const HttpRequest& request) {
    // The order of the checks matters: "/games?status=" must be tried before "/games/". The
    // players page carries a cursor with a space and an ampersand, so that the next-page URL shows
    // its encoding.
    const std::string& url = request.url;
    if (url.find("/players") != std::string::npos)
        return ok(R"({"players":[{"player":"p1","display_name":"Ann"},{"player":"p2"}],"next":"c 1&x"})");
    if (url.find("/challenges") != std::string::npos && request.method == "GET")
        return ok(R"({"incoming":[{"challenge":"c1","player":"p1"}],"outgoing":[]})");
    if (url.find("/games?status=") != std::string::npos)
        return ok(R"({"games":[{"game":"g1","you":"white","player":"p1"}]})");
    if (url.find("/record") != std::string::npos) return ok(R"({"record":{"wins":1}})");
    if (url.find("/blocks") != std::string::npos) return ok(R"({"blocks":[]})");
    if (url.find("/games/") != std::string::npos && request.method == "GET")
        return ok(R"({"you":"white","player":"p1","moves":["e2e4","e7e5"],"status":"open"})");
    // Every POST or DELETE falls through to here, which is why action logs end in 201.
    return {201, "{}", {}};
}

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override { client.answer(readable); }

    // The long default period keeps timed refreshes out of tests that do not want them.
    std::unique_ptr<Online> make(std::int64_t periodMs = 60000) {
        OnlineDeps deps;
        deps.client = &client;
        deps.accessToken = [this] { return SessionToken{token, 1}; };
        // Records each refused token. The renewal succeeds, and switches the token, only when
        // renewTo is set.
        deps.renew = [this](const SessionToken& refused) {
            renewals.push_back(refused.token);
            if (!renewTo.empty()) token = renewTo;
            return !renewTo.empty();
        };
        deps.log = logs.sink();
        // One period serves the players list, the your-games page and the game, so a short period
        // makes every focus poll quickly.
        deps.playersPeriodMs = deps.yourGamesPeriodMs = deps.gamePeriodMs = periodMs;
        return std::make_unique<Online>(kBase + "///", std::move(deps));
    }

    // Waits until the view has changed count times since the given snapshot.
    static bool awaitChanges(const Online& online, std::uint32_t from, std::uint32_t count) {
        // Unsigned subtraction keeps the difference right even if the counter wrapped.
        return eventually([&] { return online.snapshot().changes - from >= count; });
    }

    FakeClient client{kBase};
    LogLines logs;
    std::string token = "t1";
    std::string renewTo;
    // renew runs on the worker thread, so reading this earlier would race with it.
    std::vector<std::string> renewals;  // only read after the worker stopped
};

// The five reads of one your-games refresh, in the order they are sent.
const std::vector<std::string> kYourGames = {"GET /challenges", "GET /games?status=open", "GET /games?status=finished",
                                             "GET /record", "GET /blocks"};

// Holding the first request lets three actions queue behind it. Once released, they run in order
// before any refresh, and their answers cause a single refresh rather than three: 5 + 3 + 5 = 13
// requests.
TEST_F(OnlineTest, QueuedActionsRunInOrderBeforeAnyRefresh) {
    auto online = make();
    client.holdNext(1, false);
    online->setFocus(OnlineFocus::YourGames, "");
    online->setEnabled(true);
    ASSERT_TRUE(client.awaitHeld());  // the first refresh is in flight
    online->challenge("p9");
    online->withdraw("c1");
    online->sendMove("g1", "e2e4", 0);
    client.release();
    ASSERT_TRUE(client.awaitCount(13));
    online->stop();
    std::vector<std::string> expected = kYourGames;
    expected.insert(expected.end(), {R"(POST /challenges {"player":"p9"})", "DELETE /challenges/c1",
                                     R"(POST /games/g1/moves {"move":"e2e4","seq":0})"});
    // Each answer asks the page to be read again; that one refresh comes after the whole queue.
    expected.insert(expected.end(), kYourGames.begin(), kYourGames.end());
    EXPECT_EQ(client.lines(), expected);
    // One answer is numbered per action, so three actions end at sequence 3.
    EXPECT_EQ(online->snapshot().answer.seq, 3u);
}

TEST_F(OnlineTest, EachActionSendsItsRequest) {
    struct Case {
        std::function<void(Online&)> queue;
        std::string line, contentType;
    };
    // The player id is escaped inside the JSON body. Actions without a body send no content type,
    // and only a decline that blocks sends {"block":true}.
    const std::vector<Case> cases = {
        {[](Online& o) { o.challenge("p\"1"); }, R"(POST /challenges {"player":"p\"1"})", "application/json"},
        {[](Online& o) { o.accept("c1"); }, "POST /challenges/c1/accept", ""},
        {[](Online& o) { o.decline("c1", false); }, "POST /challenges/c1/decline", ""},
        {[](Online& o) { o.decline("c1", true); }, R"(POST /challenges/c1/decline {"block":true})", "application/json"},
        {[](Online& o) { o.unblock("p1"); }, "DELETE /blocks/p1", ""},
        {[](Online& o) { o.resign("g1"); }, "POST /games/g1/resign", ""},
        {[](Online& o) { o.report("p1", "other", ""); }, R"(POST /reports {"player":"p1","reason":"other"})",
         "application/json"},
        {[](Online& o) { o.report("p1", "cheating", "g1"); },
         R"(POST /reports {"player":"p1","reason":"cheating","game":"g1"})", "application/json"},
    };
    auto online = make();
    online->setEnabled(true);
    for (const Case& c : cases) {
        const std::size_t before = client.count();
        c.queue(*online);
        ASSERT_TRUE(client.awaitCount(before + 1)) << c.line;
        // The copy is taken by index, from the count taken before the action was queued.
        const SeenRequest seen = client.requests()[before];
        EXPECT_EQ(seen.line(kBase), c.line);
        EXPECT_EQ(seen.contentType, c.contentType) << c.line;
        EXPECT_EQ(seen.bearerToken, "t1");
        // Every request carries the current token, a 20 s time-out and a cancel handle.
        EXPECT_EQ(seen.timeoutMs, 20000);
        EXPECT_TRUE(seen.hasCancel);  // stop ends it
        // A resignation reads its game again; wait for it so that the next case starts clean.
        if (c.line.find("resign") != std::string::npos) {
            ASSERT_TRUE(client.awaitCount(before + 2));
        }
    }
    online->stop();
    // A decline that blocks is logged under its own name, with the 201 from readable.
    EXPECT_TRUE(logs.has("online: decline-and-block 201"));
}

TEST_F(OnlineTest, IdsFromAnswersStayOneEncodedPathSegment) {
    // Each id becomes one percent-encoded path segment. A bare "." or ".." is written as %2E, so
    // it cannot act as a dot segment, while "../x" keeps its dots because its slash is encoded.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a/b", "DELETE /blocks/a%2Fb"},    {"../x", "DELETE /blocks/..%2Fx"}, {"..", "DELETE /blocks/%2E%2E"},
        {".", "DELETE /blocks/%2E"},        {"a?b", "DELETE /blocks/a%3Fb"},   {"a b", "DELETE /blocks/a%20b"},
        {"x#&y", "DELETE /blocks/x%23%26y"}};
    auto online = make();
    online->setEnabled(true);
    for (const auto& [id, line] : cases) online->unblock(id);
    ASSERT_TRUE(client.awaitCount(cases.size()));
    online->stop();
    std::vector<std::string> expected;
    for (const auto& c : cases) expected.push_back(c.second);
    EXPECT_EQ(client.lines(), expected);
}

TEST_F(OnlineTest, PlayersPagesAppendAndTheCursorIsEncoded) {
    auto online = make();
    online->setFocus(OnlineFocus::Players, "");
    // With no page read yet there is no cursor, so this sends nothing: only two players requests
    // appear.
    online->requestMorePlayers();  // no page yet: nothing to follow
    online->setEnabled(true);
    ASSERT_TRUE(eventually([&] { return online->snapshot().playersState == OnlineListState::Ready; }));
    client.holdNext(1, false);
    online->requestMorePlayers();
    ASSERT_TRUE(client.awaitHeld());
    // A page already loading makes further calls do nothing, so the cursor is asked for only once.
    online->requestMorePlayers();  // a second call before the page came does nothing
    client.release();
    ASSERT_TRUE(eventually([&] { return online->snapshot().players.size() == 4; }));
    online->stop();
    EXPECT_EQ(client.lines(),
              (std::vector<std::string>{"GET /players?limit=50", "GET /players?limit=50&cursor=c%201%26x"}));
    const OnlineView view = online->snapshot();
    EXPECT_TRUE(view.playersHasMore);
    EXPECT_FALSE(view.playersLoadingMore);
    // The log gives the status, the count of players on the page, and "more" because the answer
    // had a next cursor.
    EXPECT_TRUE(logs.has("online: players 200 count 2 more"));
}

// An event asks for a refresh: a single page is read again, but a list the user paged through
// keeps its pages instead of being cut back to the first.
TEST_F(OnlineTest, ARefreshKeepsThePagesTheUserPagedThrough) {
    auto online = make();
    online->setFocus(OnlineFocus::Players, "");
    online->setEnabled(true);
    ASSERT_TRUE(eventually([&] { return online->snapshot().playersState == OnlineListState::Ready; }));
    // With one page shown, a refresh reads the first page again, which is the second line.
    online->refreshNow();
    ASSERT_TRUE(client.awaitCount(2));
    online->requestMorePlayers();
    ASSERT_TRUE(eventually([&] { return online->snapshot().players.size() == 4; }));
    // With two pages shown, this refresh sends nothing: the lines go straight on to the next page.
    // The fake gives the same cursor each time, so every page adds two players, 2 → 4 → 6.
    online->refreshNow();
    online->requestMorePlayers();
    ASSERT_TRUE(eventually([&] { return online->snapshot().players.size() == 6; }));
    // An action after the pages: a refresh that ran would have been sent before its answer.
    online->unblock("p9");
    ASSERT_TRUE(eventually([&] { return online->snapshot().answer.seq == 1; }));
    online->stop();
    const std::string next = "GET /players?limit=50&cursor=c%201%26x";
    EXPECT_EQ(client.lines(), (std::vector<std::string>{"GET /players?limit=50", "GET /players?limit=50", next, next,
                                                        "DELETE /blocks/p9"}));
    EXPECT_EQ(online->snapshot().players.size(), 6u);
}

// A refresh asked while the second page is in flight can only run after that page came, when
// two pages are shown: it keeps them as well.
TEST_F(OnlineTest, ARefreshAskedWhileTheSecondPageLoadsKeepsBothPages) {
    auto online = make();
    online->setFocus(OnlineFocus::Players, "");
    online->setEnabled(true);
    ASSERT_TRUE(eventually([&] { return online->snapshot().playersState == OnlineListState::Ready; }));
    client.holdNext(1, false);
    online->requestMorePlayers();
    ASSERT_TRUE(client.awaitHeld());
    // Asked while the second page is held, this refresh could only run after that page is stored.
    online->refreshNow();
    // Read before release, so that awaitChanges waits for the second page to be stored.
    const std::uint32_t before = online->snapshot().changes;
    client.release();
    ASSERT_TRUE(awaitChanges(*online, before, 1));  // the second page is stored
    // A refresh still due would run at once after the page, or right after this action.
    online->unblock("p9");
    ASSERT_TRUE(eventually([&] { return online->snapshot().answer.seq == 1; }));
    online->stop();
    EXPECT_EQ(client.lines(),
              (std::vector<std::string>{"GET /players?limit=50", "GET /players?limit=50&cursor=c%201%26x",
                                        "DELETE /blocks/p9"}));
    const OnlineView view = online->snapshot();
    EXPECT_EQ(view.players.size(), 4u);
    EXPECT_TRUE(view.playersHasMore);
}

TEST_F(OnlineTest, TheFocusIsRefreshedWithItsPeriod) {
    // With a 20 ms period the players list is read again by time alone, giving four reads with no
    // call.
    auto online = make(20);
    online->setFocus(OnlineFocus::Players, "");
    online->setEnabled(true);
    ASSERT_TRUE(client.awaitCount(4));  // a first page and three refreshes
    online->setFocus(OnlineFocus::Game, "g1");
    // A live event feed stops the periodic reads of the game: it is read once on focus and then
    // only when asked.
    online->setEventsLive(true);
    ASSERT_TRUE(eventually([&] { return online->snapshot().gameState == OnlineListState::Ready; }));
    // This count includes the one game read, which is why the check below starts at before - 1.
    const std::size_t before = client.count();  // the game was read once
    // With the feed live the game is read on demand only.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(client.count(), before);
    online->refreshNow();
    ASSERT_TRUE(client.awaitCount(before + 1));
    // Dropping the feed reads at once and then by period: one read, then two timed ones, gives
    // before + 4.
    online->setEventsLive(false);  // the feed went down: read at once, then by period
    ASSERT_TRUE(client.awaitCount(before + 4));
    online->stop();
    const std::vector<std::string> lines = client.lines();
    for (std::size_t i = before - 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], "GET /games/g1");
    // The log gives the status, the number of moves and the game's status.
    EXPECT_TRUE(logs.has("online: game 200 moves 2 open"));
}

// A finished game is not polled even with a 10 ms period: one game read, then the record, and
// nothing in the next 100 ms.
TEST_F(OnlineTest, AFinishedGameIsReadOnceAndThenTheRecord) {
    client.answer([](const HttpRequest& r) {
        if (r.url.find("/record") != std::string::npos) return ok(R"({"record":{"wins":2}})");
        return ok(R"({"you":"black","player":"p1","moves":[],"status":"finished","result":"1-0"})");
    });
    auto online = make(10);
    online->setFocus(OnlineFocus::Game, "g1");
    online->setEnabled(true);
    ASSERT_TRUE(eventually([&] { return online->snapshot().record.has_value(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    online->stop();
    EXPECT_EQ(client.lines(), (std::vector<std::string>{"GET /games/g1", "GET /record"}));
    EXPECT_TRUE(logs.has("online: record 200"));
}

// The players read is held while the focus moves to your games. Its answer comes after the change,
// so it is dropped: players stay empty and Idle, and changes rise by one, for the your-games
// refresh only.
TEST_F(OnlineTest, AFetchStartedBeforeAChangeStoresNothing) {
    auto online = make();
    client.holdNext(1, false);
    online->setFocus(OnlineFocus::Players, "");
    online->setEnabled(true);
    ASSERT_TRUE(client.awaitHeld());
    online->setFocus(OnlineFocus::YourGames, "");
    const std::uint32_t changes = online->snapshot().changes;
    client.release();
    ASSERT_TRUE(eventually([&] { return online->snapshot().yourGamesState == OnlineListState::Ready; }));
    OnlineView view = online->snapshot();
    EXPECT_TRUE(view.players.empty());
    EXPECT_EQ(view.playersState, OnlineListState::Idle);
    EXPECT_EQ(view.changes, changes + 1);  // the your-games refresh only

    client.holdNext(1, false);
    // Disabling while the game read is held clears the page: the released answer stores no game,
    // and every state is Idle.
    online->setFocus(OnlineFocus::Game, "g1");
    ASSERT_TRUE(client.awaitHeld());
    online->setEnabled(false);
    client.release();
    // Waits for the released request to return, so the checks below see what its answer did or did
    // not store.
    ASSERT_TRUE(eventually([&] { return client.held() == 0; }));
    online->stop();
    view = online->snapshot();
    EXPECT_FALSE(view.game);
    EXPECT_EQ(view.gameState, OnlineListState::Idle);
    EXPECT_EQ(view.yourGamesState, OnlineListState::Idle);
}

// Any GET status other than 200, here 203, fails the read. In the your-games log a "-" marks each
// list that was not read.
TEST_F(OnlineTest, OnlyStatus200ReadsAGet) {
    client.answer([](const HttpRequest& r) {
        HttpResponse response = readable(r);
        if (r.method == "GET") response.status = 203;
        return response;
    });
    auto online = make();
    online->setFocus(OnlineFocus::Players, "");
    online->setEnabled(true);
    ASSERT_TRUE(eventually([&] { return online->snapshot().playersState == OnlineListState::Failed; }));
    online->setFocus(OnlineFocus::YourGames, "");
    ASSERT_TRUE(eventually([&] { return online->snapshot().yourGamesState == OnlineListState::Failed; }));
    online->stop();
    EXPECT_TRUE(logs.has("online: players 203"));
    EXPECT_TRUE(logs.has("online: your games: incoming - outgoing - open - finished - record - blocked -"));
}

// A 500 on the blocks and finished reads still leaves the page Ready, but with those two read
// flags false and "-" in the log, so they are not shown as empty lists.
TEST_F(OnlineTest, ListsThatNeverLoadedAreKnownFromEmptyOnes) {
    client.answer([](const HttpRequest& r) {
        if (r.url.find("/blocks") != std::string::npos || r.url.find("finished") != std::string::npos)
            return HttpResponse{500, "{}", {}};
        return readable(r);
    });
    auto online = make();
    online->setFocus(OnlineFocus::YourGames, "");
    online->setEnabled(true);
    ASSERT_TRUE(eventually([&] { return online->snapshot().yourGamesState == OnlineListState::Ready; }));
    OnlineView view = online->snapshot();
    EXPECT_FALSE(view.finishedGamesRead);
    EXPECT_FALSE(view.blockedRead);
    EXPECT_TRUE(logs.has("online: your games: incoming 1 outgoing 0 open 1 finished - record yes blocked -"));
    // Once every read answers again, a refresh sets both flags and blocked is an empty list that
    // was read.
    client.answer(readable);
    online->refreshNow();
    ASSERT_TRUE(eventually([&] { return online->snapshot().blockedRead; }));
    online->stop();
    view = online->snapshot();
    EXPECT_TRUE(view.finishedGamesRead);
    EXPECT_TRUE(view.blocked.empty());
}

// An accepted move is appended locally. If the answer has no seq, the game's seq is the sent one
// plus one (7 → 8). Otherwise the answer's seq is taken (12). The answer keeps the move's game id
// "g1", not the "gX" in the body.
TEST_F(OnlineTest, AnAcceptedMoveIsAppendedAndARefusedOneReadsTheGameAgain) {
    std::atomic<int> moveStatus = 200;
    std::atomic<bool> withSeq = false;
    client.answer([&](const HttpRequest& r) {
        if (r.method == "POST" && moveStatus == 409)
            return HttpResponse{409, R"({"error":"stale_seq","game":"gX"})", {}};
        if (r.method == "POST") return ok(withSeq ? R"({"seq":12,"game":"gX"})" : R"({"game":"gX"})");
        return readable(r);
    });
    auto online = make();
    online->setFocus(OnlineFocus::Game, "g1");
    online->setEventsLive(true);
    online->setEnabled(true);
    ASSERT_TRUE(eventually([&] { return online->snapshot().gameState == OnlineListState::Ready; }));
    online->sendMove("g1", "g1f3", 7);
    ASSERT_TRUE(eventually([&] { return online->snapshot().answer.seq == 1; }));
    OnlineView view = online->snapshot();
    EXPECT_EQ(view.game->moves.back(), "g1f3");
    EXPECT_EQ(view.game->seq, 8);
    EXPECT_EQ(view.answer.game, "g1");  // a move's answer keeps the move's game
    EXPECT_EQ(view.answer.gameRevision, view.gameRevision);
    withSeq = true;
    online->sendMove("g1", "b1c3", 8);
    ASSERT_TRUE(eventually([&] { return online->snapshot().answer.seq == 2; }));
    EXPECT_EQ(online->snapshot().game->seq, 12);

    const std::size_t before = client.count();
    // A 409 stale_seq answer makes the worker read the game again, so two requests follow the
    // move.
    moveStatus = 409;
    online->sendMove("g1", "a2a3", 12);
    ASSERT_TRUE(client.awaitCount(before + 2));
    // The game read again gets a newer revision than the answer's, which tells the reader that the
    // answer is stale.
    ASSERT_TRUE(eventually([&] { return online->snapshot().gameRevision > online->snapshot().answer.gameRevision; }));
    online->resign("g1");
    ASSERT_TRUE(client.awaitCount(before + 4));
    online->stop();
    const std::vector<std::string> lines = client.lines();
    EXPECT_EQ(lines[before + 1], "GET /games/g1");
    EXPECT_EQ(lines[before + 2], "POST /games/g1/resign");
    EXPECT_EQ(lines[before + 3], "GET /games/g1");
    EXPECT_TRUE(logs.has("online: move 409 stale_seq"));
    // The read replaces the local list with the server's moves, dropping the moves appended
    // locally.
    EXPECT_EQ(online->snapshot().game->moves, (std::vector<std::string>{"e2e4", "e7e5"}));  // read again
}

TEST_F(OnlineTest, TheTokenRules) {
    // With no token nothing is sent: renew is tried with the empty token, fails because renewTo is
    // empty, and the request log records "players -1".
    token = "";
    auto online = make();
    online->setFocus(OnlineFocus::Players, "");
    online->setEnabled(true);
    ASSERT_TRUE(eventually([&] { return online->snapshot().playersState == OnlineListState::Failed; }));
    EXPECT_EQ(client.count(), 0u);
    EXPECT_EQ(online->requestLog(), std::vector<std::string>{"players -1"});
    EXPECT_TRUE(logs.has("online: players skipped: no access token"));

    // A 401 renewed once and sent again: one log line with the second status.
    online->setEnabled(false);
    // A 401 with "old" renews to "new" and sends the same request once more: two requests in all,
    // and one request-log line with the second status.
    token = "old";
    renewTo = "new";
    client.answer([](const HttpRequest& r) {
        return r.bearerToken == "new" ? readable(r) : HttpResponse{401, "{}", {}};
    });
    online->setEnabled(true);
    ASSERT_TRUE(eventually([&] { return online->snapshot().playersState == OnlineListState::Ready; }));
    online->stop();
    EXPECT_EQ(online->requestLog(), (std::vector<std::string>{"players -1", "players 200"}));
    EXPECT_TRUE(logs.has("online: players 401: renewing the access token"));
    EXPECT_EQ(renewals, (std::vector<std::string>{"", "old"}));
    const std::vector<SeenRequest> seen = client.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].bearerToken, "new");
}

// stop blocks until the held request returns. The accept queued behind it is dropped, yet the
// in-flight challenge still gets its answer, sequence 1.
TEST_F(OnlineTest, StopWaitsForTheRequestInFlightAndDropsTheQueue) {
    auto online = make();
    online->setEnabled(true);
    client.holdNext(1, false);
    online->challenge("p1");
    ASSERT_TRUE(client.awaitHeld());
    online->accept("c1");  // queued behind the one in flight
    std::atomic<bool> stopped = false;
    std::thread stopper([&] {
        online->stop();
        stopped = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(stopped);
    client.release();
    stopper.join();
    // After stop, a new action sends nothing, as the single line below shows.
    online->challenge("p2");  // refused after stop
    EXPECT_EQ(client.lines(), std::vector<std::string>{R"(POST /challenges {"player":"p1"})"});
    EXPECT_EQ(online->snapshot().answer.seq, 1u);
}

TEST_F(OnlineTest, StopEndsARequestInFlightAtOnceWhenTheTransferReadsItsFlag) {
    auto online = make();
    online->setEnabled(true);
    // The held request ends only when its cancel flag is set, so stop must cancel it rather than
    // wait out the time-out. Its cancelled answer is not logged.
    client.holdNext(1, true);  // answered only by its cancel flag
    online->challenge("p1");
    ASSERT_TRUE(client.awaitHeld());
    EXPECT_TRUE(stopsPromptly([&] { online->stop(); }, client)) << "stop waited for the request's whole time-out";
    EXPECT_FALSE(logs.has("online: challenge no answer: cancelled"));  // nobody waits for that answer
}

// Disabling and enabling drops the queued accept. The held challenge's answer then comes as
// sequence 1 and the next action as 2.
TEST_F(OnlineTest, SigningOutDropsQueuedActionsAndRestartsTheAnswerNumbers) {
    auto online = make();
    online->setEnabled(true);
    client.holdNext(1, false);
    online->challenge("p1");
    ASSERT_TRUE(client.awaitHeld());
    online->accept("c1");
    online->setEnabled(false);
    online->setEnabled(true);
    client.release();
    ASSERT_TRUE(eventually([&] { return online->snapshot().answer.seq == 1; }));
    online->unblock("p3");
    ASSERT_TRUE(eventually([&] { return online->snapshot().answer.seq == 2; }));
    online->stop();
    EXPECT_EQ(client.lines(), (std::vector<std::string>{R"(POST /challenges {"player":"p1"})", "DELETE /blocks/p3"}));
}

// Every answer stays in the view, oldest first, until the reader has handled it, so that none
// is lost to the next one; signing out drops them with the rest of the view.
TEST_F(OnlineTest, AnswersStayUntilHandled) {
    // Answers pile up oldest first. markAnswersHandled(n) removes those up to sequence n, and
    // disabling clears them all.
    auto online = make();
    online->setEnabled(true);
    online->withdraw("c1");
    online->unblock("p3");
    ASSERT_TRUE(eventually([&] { return online->snapshot().answer.seq == 2; }));
    const auto kinds = [&] {
        std::vector<std::pair<OnlineActionKind, std::uint32_t>> out;
        for (const ActionResult& answer : online->snapshot().answers) out.emplace_back(answer.kind, answer.seq);
        return out;
    };
    using Kinds = std::vector<std::pair<OnlineActionKind, std::uint32_t>>;
    EXPECT_EQ(kinds(), (Kinds{{OnlineActionKind::Withdraw, 1}, {OnlineActionKind::Unblock, 2}}));
    online->markAnswersHandled(1);
    EXPECT_EQ(kinds(), (Kinds{{OnlineActionKind::Unblock, 2}}));
    online->markAnswersHandled(2);
    EXPECT_EQ(kinds(), Kinds{});
    online->accept("c2");
    ASSERT_TRUE(eventually([&] { return online->snapshot().answer.seq == 3; }));
    EXPECT_EQ(kinds(), (Kinds{{OnlineActionKind::Accept, 3}}));
    online->setEnabled(false);
    EXPECT_EQ(kinds(), Kinds{});
    online->stop();
}

// With no token each action is logged as "-1" without being sent. Of 1005 lines only the newest
// 1000 stay, so the five withdraws are gone and the log begins with an unblock.
TEST_F(OnlineTest, TheRequestLogKeepsTheNewestThousandLines) {
    token = "";
    auto online = make();
    online->setEnabled(true);
    for (int i = 0; i < 5; ++i) online->withdraw("c");
    for (int i = 0; i < 1000; ++i) online->unblock("p");
    ASSERT_TRUE(eventually([&] { return online->snapshot().answer.seq == 1005; }));
    online->stop();
    const std::vector<std::string> log = online->requestLog();
    ASSERT_EQ(log.size(), 1000u);
    EXPECT_EQ(log.front(), "unblock -1");
}

}  // namespace
}  // namespace chess::net
