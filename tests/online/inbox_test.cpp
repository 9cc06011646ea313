// The inbox's poll thread against a scripted client: the order of its requests, the cursor,
// back-off and the floor between fast empty polls, game details for events, and stop with a
// poll that can be cancelled and with one that is stuck.
#include "online/inbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

const std::string kBase = "http://svc/api/v1";

HttpResponse ok(std::string body) { return {200, std::move(body), {}}; }

// Counts every call of the deps' functions, also after the test's objects are gone.
struct Sentinels {
    std::atomic<int> tokens = 0, renewals = 0, lines = 0;
};

class InboxTest : public ::testing::Test {
protected:
    InboxDeps deps(std::int64_t floorMs = 30) {
        InboxDeps d;
        d.client = client;
        d.accessToken = [s = sentinels] {
            ++s->tokens;
            return SessionToken{"t1", 1};
        };
        d.renew = [s = sentinels](const SessionToken&) {
            ++s->renewals;
            return false;
        };
        d.log = [s = sentinels, sink = logs->sink(), keep = logs](const std::string& line) {
            ++s->lines;
            sink(line);
        };
        d.backoffFirstMs = 20;
        d.backoffMaxMs = 240;
        d.exitWaitMs = 50;
        d.pollFloorMs = floorMs;
        return d;
    }

    std::shared_ptr<FakeClient> client = std::make_shared<FakeClient>(kBase);
    std::shared_ptr<LogLines> logs = std::make_shared<LogLines>();
    std::shared_ptr<Sentinels> sentinels = std::make_shared<Sentinels>();
};

TEST_F(InboxTest, TheFeedFromCursorZeroThenTheChallenges) {
    std::atomic<int> polls = 0;
    client->answer([&](const HttpRequest& r) {
        if (r.url.find("/challenges") != std::string::npos)
            return ok(R"({"incoming":[],"outgoing":[{"challenge":"c1","player":"p2","display_name":"Ann"}]})");
        switch (++polls) {
            case 1: return ok(R"({"events":[],"next":5})");
            case 2: return ok(R"({"events":[{"kind":"challenge_declined","challenge":"c1","player":"p2"}],"next":7})");
            case 3: return ok(R"({"events":[],"next":3})");  // lower than the cursor: it stays
            default: return HttpResponse{0, {}, "held"};
        }
    });
    Inbox inbox(kBase + "/", deps());
    inbox.setActive(true);
    inbox.setActive(true);  // unchanged: no second activation
    ASSERT_TRUE(client->awaitCount(5));
    inbox.stop();
    const std::vector<std::string> lines = client->lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"GET /events?after=0&wait=25", "GET /challenges", "GET /events?after=5&wait=25",
                                        "GET /events?after=7&wait=25", "GET /events?after=7&wait=25"}));
    const std::vector<SeenRequest> seen = client->requests();
    EXPECT_EQ(seen[0].timeoutMs, 35000);
    EXPECT_EQ(seen[1].timeoutMs, 20000);
    EXPECT_TRUE(seen[0].hasCancel);
    EXPECT_EQ(seen[0].bearerToken, "t1");
    EXPECT_TRUE(logs->has("inbox: events 200: 0, notices 0, your move 0"));
    EXPECT_TRUE(logs->has("inbox: events 200: 1 challenge_declined 1, notices 1, your move 0"));
}

TEST_F(InboxTest, TheDeclineNamesThePlayerFromTheFetchedChallenges) {
    client->answer([&](const HttpRequest& r) {
        if (r.url.find("/challenges") != std::string::npos)
            return ok(R"({"incoming":[],"outgoing":[{"challenge":"c1","player":"p2","display_name":"Ann"}]})");
        if (r.url.find("after=0") != std::string::npos) return ok(R"({"events":[],"next":7})");
        if (r.url.find("after=7") != std::string::npos)
            return ok(R"({"events":[{"kind":"challenge_declined","challenge":"c1","player":"p2"}],"next":8})");
        return HttpResponse{0, {}, "held"};
    });
    Inbox inbox(kBase, deps());
    inbox.setActive(true);
    ASSERT_TRUE(eventually([&] { return !inbox.snapshot().notices.empty(); }));
    inbox.stop();
    const InboxView view = inbox.snapshot();
    EXPECT_EQ(view.notices[0].displayName, "Ann");
    EXPECT_EQ(view.notices[0].kind, NoticeKind::Declined);
}

TEST_F(InboxTest, AnEventItCannotReadIsLoggedAndSkippedAndTheCursorMovesOn) {
    client->answer([&](const HttpRequest& r) {
        if (r.url.find("/challenges") != std::string::npos) return ok(R"({"incoming":[],"outgoing":[]})");
        if (r.url.find("after=0") != std::string::npos) return ok(R"({"events":[],"next":5})");
        if (r.url.find("after=5") != std::string::npos)
            return ok(R"({"events":[{"game":"g2","id":6},)"
                      R"({"kind":"challenge_received","challenge":"c2","player":"p3","display_name":"Cy"}],"next":8})");
        return HttpResponse{0, {}, "held"};
    });
    Inbox inbox(kBase, deps());
    inbox.setActive(true);
    ASSERT_TRUE(client->awaitCount(4));
    inbox.stop();
    const std::vector<std::string> lines = client->lines();
    EXPECT_EQ(lines[3], "GET /events?after=8&wait=25");
    const InboxView view = inbox.snapshot();
    ASSERT_EQ(view.incoming.size(), 1u);
    EXPECT_EQ(view.incoming[0].challenge, "c2");
    EXPECT_TRUE(logs->has("inbox: events 200: skipped event 1 of 2: no string \"kind\"")) << logs->text();
    EXPECT_TRUE(logs->has("inbox: events 200: 1 challenge_received 1, notices 1, your move 0")) << logs->text();
}

// What the player sees of the notices: kind, challenge or game, player and name.
std::vector<std::string> noticesOf(const InboxView& view) {
    std::vector<std::string> seen;
    for (const InboxNotice& n : view.notices)
        seen.push_back(std::string(noticeKindName(n.kind)) + " " + n.challenge + n.game + " " + n.player + " '" +
                       n.displayName + "'");
    return seen;
}

// The feed is refused for its first polls while the player challenges Bob, who declines: the
// first readable page is the history, yet the decline answers this sign-in's challenge and is
// told, by name and once, also when a "next" that leaves the cursor at 0 has the page read three
// times.
TEST_F(InboxTest, ADeclineOfThisSignInsChallengeInTheFirstPageIsToldOnce) {
    for (const int next : {1, 0}) {
        SCOPED_TRACE(next);
        client = std::make_shared<FakeClient>(kBase);
        logs = std::make_shared<LogLines>();
        const int reads = next == 0 ? 3 : 1;
        std::atomic<int> polls = 0, pages = 0, later = 0;
        std::atomic<bool> challenged = false;
        client->answer([&](const HttpRequest& r) {
            if (r.url.find("/challenges") != std::string::npos) return ok(R"({"incoming":[],"outgoing":[]})");
            if (++polls <= 3 || !challenged) return HttpResponse{503, "<html>503 Service Unavailable</html>", {}};
            if (r.url.find("after=0") != std::string::npos && ++pages <= reads)
                return ok(R"({"events":[{"id":1,"kind":"challenge_declined","challenge":"c3",)"
                          R"("opponent":{"player":"bob","display_name":"Bob"}}],"next":)" +
                          std::to_string(next) + "}");
            ++later;
            return HttpResponse{0, {}, "held"};
        });
        Inbox inbox(kBase, deps());
        inbox.setActive(true);
        ASSERT_TRUE(client->awaitCount(1));
        inbox.noteOutgoingChallenge("c3", "Bob");
        challenged = true;
        ASSERT_TRUE(eventually([&] { return later > 0; })) << logs->text();
        inbox.stop();
        EXPECT_EQ(noticesOf(inbox.snapshot()), (std::vector<std::string>{"declined c3 bob 'Bob'"})) << logs->text();
        EXPECT_TRUE(logs->has("inbox: events 503: again in 80 ms"));
    }
}

// Once the feed is live, the service answers three reads with one page whose "next" lies below
// the cursor, which therefore stays: the page's news is told once, and each read after the first
// waits the back-off.
TEST_F(InboxTest, APageReadAgainWhileLiveTellsItsNewsOnce) {
    std::atomic<int> polls = 0;
    client->answer([&](const HttpRequest& r) {
        if (r.url.find("/challenges") != std::string::npos)
            return ok(
                R"({"incoming":[],"outgoing":[{"challenge":"c-gone","player":"u-lou","display_name":"Lou Plain"},)"
                R"({"challenge":"c-mine","player":"u-max","display_name":"Max Other"}]})");
        const int n = ++polls;
        if (n == 1) return ok(R"({"events":[],"next":899})");
        if (n <= 4)
            return ok(R"({"events":[{"id":900,"kind":"challenge_declined","challenge":"c-gone",)"
                      R"("opponent":{"player":"u-lou","display_name":"Lou Plain"}},)"
                      R"({"id":901,"kind":"game_started","game":"g-once","challenge":"c-mine","you":"white",)"
                      R"("opponent":{"player":"u-max","display_name":"Max Other"}}],"next":0})");
        return HttpResponse{0, {}, "held"};
    });
    Inbox inbox(kBase, deps());
    inbox.setActive(true);
    ASSERT_TRUE(eventually([&] { return polls >= 5; }));
    inbox.stop();
    EXPECT_EQ(noticesOf(inbox.snapshot()),
              (std::vector<std::string>{"declined c-gone u-lou 'Lou Plain'", "accepted g-once u-max 'Max Other'"}));
    const std::vector<std::string> lines = logs->lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "inbox: events 200: 2 challenge_declined 1 game_started 1, notices 2, your move 1"),
              3)
        << logs->text();
    std::vector<SeenRequest> reads;
    for (const SeenRequest& r : client->requests())
        if (r.url.find("after=899&") != std::string::npos) reads.push_back(r);
    ASSERT_GE(reads.size(), 3u);
    EXPECT_GE(reads[1].at - reads[0].at, std::chrono::milliseconds(20));
    EXPECT_GE(reads[2].at - reads[1].at, std::chrono::milliseconds(40));
}

TEST_F(InboxTest, BackOffDoublesToItsLongestAndOneReadableAnswerResetsIt) {
    std::atomic<int> polls = 0;
    client->answer([&](const HttpRequest& r) {
        if (r.url.find("/events") == std::string::npos) return ok("{}");
        const int n = ++polls;
        if (n == 7) return ok(R"({"events":[],"next":4})");
        if (n == 1) return ok("not json");
        return n <= 9 ? HttpResponse{500, "{}", {}} : HttpResponse{0, {}, "held"};
    });
    Inbox inbox(kBase, deps());
    inbox.setActive(true);
    ASSERT_TRUE(eventually([&] { return polls >= 9; }));
    inbox.stop();
    const std::vector<std::string> expected = {"inbox: events 200 unreadable: again in 20 ms",
                                               "inbox: events 500: again in 40 ms",
                                               "inbox: events 500: again in 80 ms",
                                               "inbox: events 500: again in 160 ms",
                                               "inbox: events 500: again in 240 ms",
                                               "inbox: events 500: again in 240 ms",
                                               "inbox: events 200: 0, notices 0, your move 0",
                                               "inbox: events 500: again in 20 ms",
                                               "inbox: events 500: again in 40 ms"};
    std::vector<std::string> lines;
    for (const std::string& line : logs->lines())
        if (line.rfind("inbox: events", 0) == 0) lines.push_back(line);
    lines.resize(std::min(lines.size(), expected.size()));
    EXPECT_EQ(lines, expected);
    // Each retry waited its back-off: the starts of the events polls lie at least that far apart.
    std::vector<SeenRequest> events;
    for (const SeenRequest& r : client->requests())
        if (r.url.find("/events") != std::string::npos) events.push_back(r);
    const int waits[] = {20, 40, 80, 160, 240, 240};
    for (int i = 0; i < 6; ++i) EXPECT_GE(events[i + 1].at - events[i].at, std::chrono::milliseconds(waits[i])) << i;
}

TEST_F(InboxTest, EventsWithNextZeroAtCursorZeroWaitTheBackOff) {
    // An event, and an element that is no event, which the page leaves out.
    for (const std::string event : {R"({"kind":"your_turn","game":"g1","seq":2})", R"({"game":"g1"})"}) {
        SCOPED_TRACE(event);
        client = std::make_shared<FakeClient>(kBase);
        std::atomic<int> polls = 0;
        std::atomic<std::int64_t> next = 0;
        client->answer([&](const HttpRequest& r) {
            if (r.url.find("/events") == std::string::npos) return ok("{}");
            ++polls;
            return ok(R"({"events":[)" + event + R"(],"next":)" + std::to_string(next.load()) + "}");
        });
        InboxDeps d = deps(0);
        d.backoffFirstMs = 200;
        Inbox inbox(kBase, std::move(d));
        inbox.setActive(true);
        ASSERT_TRUE(eventually([&] { return polls >= 2; }));
        next = 7;
        ASSERT_TRUE(eventually([&] { return polls >= 4; }));
        inbox.stop();
        std::vector<SeenRequest> events;
        for (const SeenRequest& r : client->requests())
            if (r.url.find("/events") != std::string::npos) events.push_back(r);
        EXPECT_GE(events[1].at - events[0].at, std::chrono::milliseconds(200));
        EXPECT_TRUE(inbox.snapshot().live);
        // Once the answer moved the cursor the next poll asks after it.
        bool movedOn = false;
        for (const SeenRequest& r : events) movedOn |= r.url.find("after=7&") != std::string::npos;
        EXPECT_TRUE(movedOn);
    }
}

TEST_F(InboxTest, FastEmptyAnswersAreSpacedByTheFloor) {
    std::atomic<int> polls = 0;
    client->answer([&](const HttpRequest& r) {
        if (r.url.find("/events") == std::string::npos) return ok("{}");
        ++polls;
        return ok(R"({"events":[],"next":3})");
    });
    Inbox inbox(kBase, deps(100));
    inbox.setActive(true);
    ASSERT_TRUE(eventually([&] { return polls >= 4; }));
    inbox.stop();
    std::vector<SeenRequest> events;
    for (const SeenRequest& r : client->requests())
        if (r.url.find("/events") != std::string::npos) events.push_back(r);
    // The inbox counts from just before it hands a poll to the client, which notes the start a
    // moment later: a little slack for that moment on a loaded machine.
    for (std::size_t i = 1; i < events.size(); ++i)
        EXPECT_GE(events[i].at - events[i - 1].at, std::chrono::milliseconds(90)) << i;
}

TEST_F(InboxTest, GamesOfMovesAreFetchedOnceWithTheirIdEncoded) {
    client->answer([&](const HttpRequest& r) {
        if (r.url.find("/games/") != std::string::npos)
            return ok(R"({"you":"black","player":"p2","display_name":"Bo","moves":["e2e4"]})");
        if (r.url.find("after=0") != std::string::npos)
            return ok(
                R"({"events":[{"kind":"move","game":"a/b","by":"white"},)"
                R"({"kind":"move","game":"a/b","by":"black"},{"kind":"move","game":"a/b","by":"white"}],"next":9})");
        if (r.url.find("/events") != std::string::npos) return HttpResponse{0, {}, "held"};
        return ok(R"({"incoming":[],"outgoing":[]})");
    });
    Inbox inbox(kBase, deps());
    inbox.setActive(true);
    ASSERT_TRUE(eventually([&] { return inbox.snapshot().gameEvents == 3; }));
    inbox.stop();
    const std::vector<std::string> lines = client->lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GET /games/a%2Fb"), 1);
    const InboxView view = inbox.snapshot();
    EXPECT_EQ(view.yourMove, std::vector<std::string>{"a/b"});
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices[0].displayName, "Bo");
}

// A history names every game it holds: only the games whose colour neither it nor the inbox
// gives are read, and of those not the ones it shows ended. A live page reads an ended game for
// the opponent its notice names.
TEST_F(InboxTest, OnlyGamesThePageCannotPlaceAreRead) {
    client->answer([&](const HttpRequest& r) {
        if (r.url.find("/games/") != std::string::npos)
            return ok(R"({"you":"white","player":"p4","display_name":"Di","moves":[]})");
        if (r.url.find("after=0") != std::string::npos)
            return ok(R"({"events":[{"kind":"game_started","game":"g1","you":"white","player":"p2"},)"
                      R"({"kind":"move","game":"g1","by":"white"},{"kind":"move","game":"g1","by":"black"},)"
                      R"({"kind":"move","game":"g2","by":"white"},{"kind":"move","game":"g3","by":"white"},)"
                      R"({"kind":"game_over","game":"g3"}],"next":9})");
        if (r.url.find("after=9") != std::string::npos)
            return ok(R"({"events":[{"kind":"game_over","game":"g4"}],"next":10})");
        if (r.url.find("/events") != std::string::npos) return HttpResponse{0, {}, "held"};
        return ok(R"({"incoming":[],"outgoing":[]})");
    });
    Inbox inbox(kBase, deps());
    inbox.setActive(true);
    ASSERT_TRUE(eventually([&] { return inbox.snapshot().gameEvents == 7; }));
    inbox.stop();
    std::vector<std::string> reads;
    for (const std::string& line : client->lines())
        if (line.starts_with("GET /games/")) reads.push_back(line);
    EXPECT_EQ(reads, (std::vector<std::string>{"GET /games/g2", "GET /games/g4"}));
    const std::vector<InboxNotice> notices = inbox.snapshot().notices;
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].kind, NoticeKind::Moved);
    EXPECT_EQ(notices[0].game, "g1");
    EXPECT_EQ(notices[1].kind, NoticeKind::GameOver);
    EXPECT_EQ(notices[1].displayName, "Di");
}

// A slow service and a page naming many games it cannot place: the reads end with the page's
// budget, each within what is left of it, and every game's notice still comes.
TEST_F(InboxTest, TheGameReadsOfAPageEndWithItsBudget) {
    constexpr int kGames = 30;
    std::string events;
    for (int i = 0; i < kGames; ++i)
        events += std::string(i ? "," : "") + R"({"kind":"move","by":"white","game":"g)" + std::to_string(i) + "\"}";
    client->answer([&](const HttpRequest& r) {
        if (r.url.find("/games/") != std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the service's time per read
            return ok(R"({"you":"black","player":"p4","moves":["e2e4"]})");
        }
        if (r.url.find("after=0") != std::string::npos) return ok(R"({"events":[)" + events + R"(],"next":40})");
        if (r.url.find("/events") != std::string::npos) return HttpResponse{0, {}, "held"};
        return ok(R"({"incoming":[],"outgoing":[]})");
    });
    InboxDeps d = deps();
    d.gameReadsBudgetMs = 100;
    Inbox inbox(kBase, std::move(d));
    inbox.setActive(true);
    ASSERT_TRUE(eventually([&] { return inbox.snapshot().notices.size() == kGames; }));
    inbox.stop();
    int reads = 0;
    for (const SeenRequest& r : client->requests()) {
        if (r.url.find("/games/") == std::string::npos) continue;
        ++reads;
        EXPECT_LE(r.timeoutMs, 100);
        EXPECT_GT(r.timeoutMs, 0);
    }
    EXPECT_GE(reads, 1);
    EXPECT_LT(reads, kGames);
}

// At a sign-in the feed is replayed from its start: what it settled raises no notice, the
// challenge list read after it tells which challenges are still open, and what comes later
// raises its notices as ever.
TEST_F(InboxTest, TheHistoryAtASignInShowsOnlyWhatStillNeedsThePlayer) {
    client->answer([&](const HttpRequest& r) {
        if (r.url.find("/challenges") != std::string::npos)
            return ok(R"({"incoming":[{"challenge":"c2","opponent":{"player":"p3"}}],"outgoing":[]})");
        if (r.url.find("after=0") != std::string::npos)
            return ok(R"({"events":[)"
                      R"({"id":1,"kind":"challenge_received","challenge":"c1","player":"p2","display_name":"Bo"},)"
                      R"({"id":2,"kind":"challenge_received","challenge":"c2","player":"p3","display_name":"Cy"},)"
                      R"({"id":3,"kind":"game_started","game":"g1","challenge":"c9","you":"white","player":"p2"},)"
                      R"({"id":4,"kind":"move","game":"g1","by":"white"},{"id":5,"kind":"game_over","game":"g1"},)"
                      R"({"id":6,"kind":"challenge_declined","challenge":"c3","player":"p4"}],"next":6})");
        if (r.url.find("after=6") != std::string::npos)
            return ok(R"({"events":[{"id":7,"kind":"challenge_declined","challenge":"c4","player":"p4"},)"
                      R"({"id":8,"kind":"game_over","game":"g1"}],"next":8})");
        return HttpResponse{0, {}, "held"};
    });
    Inbox inbox(kBase, deps());
    inbox.setActive(true);
    ASSERT_TRUE(eventually([&] { return inbox.snapshot().gameEvents == 4; }));
    inbox.stop();
    std::vector<std::string> seen;
    for (const InboxNotice& n : inbox.snapshot().notices)
        seen.push_back(std::string(noticeKindName(n.kind)) + " " + n.challenge + n.game);
    EXPECT_EQ(seen, (std::vector<std::string>{"challenge c2", "declined c4", "game-over g1"}));
    ASSERT_EQ(inbox.snapshot().incoming.size(), 1u);
    EXPECT_EQ(inbox.snapshot().incoming[0].challenge, "c2");
}

// The main thread's operations: which change the notices, and which raise the revision that
// tells the frame to look again; a new sign-in starts the feed and the challenges afresh and
// keeps numbering the notices.
TEST_F(InboxTest, OperationsRevisionsAndANewSignIn) {
    client->answer([&](const HttpRequest& r) {
        if (r.url.find("/challenges") != std::string::npos)
            return ok(R"({"incoming":[{"challenge":"c1"},{"challenge":"c2"}],"outgoing":[]})");
        if (r.url.find("after=0") != std::string::npos)
            return ok(R"({"events":[{"kind":"challenge_received","challenge":"c1","player":"p2"},)"
                      R"({"kind":"game_started","game":"g1","you":"black","player":"p3"},)"
                      R"({"kind":"move","game":"g1","by":"white"},)"
                      R"({"kind":"challenge_received","challenge":"c2","player":"p4"}],"next":5})");
        // The next poll is held until it is cancelled, so the poll thread changes nothing meanwhile.
        while (!r.cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return HttpResponse{0, {}, "cancelled"};
    });
    Inbox inbox(kBase, deps());
    inbox.setActive(true);
    ASSERT_TRUE(client->awaitCount(3));
    ASSERT_TRUE(eventually([&] { return inbox.snapshot().notices.size() == 3; }));
    const auto notices = [&] {
        std::string text;
        for (const InboxNotice& n : inbox.snapshot().notices)
            text += "#" + std::to_string(n.id) + " " + noticeKindName(n.kind) + " " + n.challenge + n.game + " ";
        return text;
    };
    EXPECT_EQ(notices(), "#1 challenge c1 #2 moved g1 #3 challenge c2 ");

    struct Step {
        const char* name;
        std::function<void()> run;
        int revisions;
        const char* notices;
    };
    const Step steps[] = {
        {"the game on the board takes its notices", [&] { inbox.setCurrentGame("g1"); }, 1,
         "#1 challenge c1 #3 challenge c2 "},
        {"the same game again changes nothing", [&] { inbox.setCurrentGame("g1"); }, 0,
         "#1 challenge c1 #3 challenge c2 "},
        {"no game on the board keeps the notices", [&] { inbox.setCurrentGame(""); }, 0,
         "#1 challenge c1 #3 challenge c2 "},
        {"a game without notices still counts", [&] { inbox.setCurrentGame("g7"); }, 1,
         "#1 challenge c1 #3 challenge c2 "},
        {"dismissing a notice that is not there", [&] { inbox.dismissNotice(99); }, 0,
         "#1 challenge c1 #3 challenge c2 "},
        {"dismissing a notice", [&] { inbox.dismissNotice(1); }, 1, "#3 challenge c2 "},
        {"removing a challenge counts even when it is not there", [&] { inbox.removeChallenge("c9"); }, 1,
         "#3 challenge c2 "},
        {"noting a challenge sent", [&] { inbox.noteOutgoingChallenge("c8", "Ann"); }, 0, "#3 challenge c2 "},
        {"signing in while signed in", [&] { inbox.setActive(true); }, 0, "#3 challenge c2 "},
        {"signing out empties the notices", [&] { inbox.setActive(false); }, 1, ""},
    };
    for (const Step& step : steps) {
        const int before = inbox.snapshot().revision;
        step.run();
        EXPECT_EQ(inbox.snapshot().revision - before, step.revisions) << step.name;
        EXPECT_EQ(notices(), step.notices) << step.name;
    }

    // The game on the board stays through the new sign-in: g1 is not on it now, so its notice
    // comes back, with the numbering going on.
    inbox.setActive(true);
    ASSERT_TRUE(eventually([&] { return inbox.snapshot().notices.size() == 3; }));
    inbox.stop();
    EXPECT_EQ(notices(), "#4 challenge c1 #5 moved g1 #6 challenge c2 ");
    const std::vector<std::string> lines = client->lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GET /events?after=0&wait=25"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GET /challenges"), 2);
}

TEST_F(InboxTest, SettingInactiveCancelsTheHeldPollSilently) {
    client->holdNext(2, true);
    Inbox inbox(kBase, deps());
    inbox.setActive(true);
    ASSERT_TRUE(client->awaitHeld());  // the first poll
    inbox.setActive(false);
    ASSERT_TRUE(eventually([&] { return client->held() == 0; }));
    inbox.stop();
    // Nothing after the cancel: no challenges, no second poll.
    EXPECT_EQ(client->lines(), std::vector<std::string>{"GET /events?after=0&wait=25"});
    for (const std::string& line : logs->lines()) EXPECT_EQ(line.find("no answer"), std::string::npos) << line;
    EXPECT_FALSE(logs->has("inbox: exit: the poll in flight is left to end on its own"));
}

TEST_F(InboxTest, AStuckPollIsLeftAndNothingIsCalledAfterStop) {
    std::weak_ptr<FakeClient> watch = client;
    client->answer([](const HttpRequest&) { return HttpResponse{401, "{}", {}}; });
    client->holdNext(1, false);  // the challenges request, deaf to its cancel flag
    auto inbox = std::make_unique<Inbox>(kBase, deps());
    inbox->setActive(true);
    ASSERT_TRUE(client->awaitHeld());
    const auto started = std::chrono::steady_clock::now();
    inbox->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    inbox->stop();
    inbox.reset();
    const int tokens = sentinels->tokens, renewals = sentinels->renewals, lines = sentinels->lines;
    std::shared_ptr<FakeClient> held = client;
    client.reset();
    held->release();
    held.reset();
    // The poll thread ends by itself, and with it the last owner of the core and of the client.
    ASSERT_TRUE(eventually([&] { return watch.expired(); }));
    EXPECT_EQ(sentinels->tokens, tokens);
    EXPECT_EQ(sentinels->renewals, renewals);
    EXPECT_EQ(sentinels->lines, lines);
    const std::vector<std::string> all = logs->lines();
    EXPECT_EQ(std::count(all.begin(), all.end(), "inbox: exit: the poll in flight is left to end on its own"), 1);
    EXPECT_EQ(all.back(), "inbox: exit: the poll in flight is left to end on its own");
}

// A process that ends while a stuck poll is left running ends as it meant to: the thread keeps
// its core and client, and calls nothing that exit-time destructors take away.
TEST_F(InboxTest, TheProcessExitsCleanlyWithAPollLeftInFlight) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            client->holdNext(1, false);
            static Inbox* inbox = new Inbox(kBase, deps());  // as the window run's, ended by stop only
            inbox->setActive(true);
            client->awaitHeld();
            inbox->stop();
            std::printf("zirn-chess: PASS window\n");
            std::fflush(stdout);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A renewal in progress when stop gives up waiting: stop waits for it to return (its own request
// time-out bounds it), so that nothing reaches the account after stop.
TEST_F(InboxTest, StopWaitsForARenewalInProgressThenMutes) {
    auto renewing = std::make_shared<std::atomic<bool>>(false);
    auto returned = std::make_shared<std::atomic<bool>>(false);
    auto letGo = std::make_shared<std::atomic<bool>>(false);
    InboxDeps d = deps();
    d.accessToken = [] { return SessionToken{}; };
    d.renew = [renewing, returned, letGo, s = sentinels](const SessionToken&) {
        ++s->renewals;
        *renewing = true;
        while (!*letGo) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        *returned = true;
        return false;
    };
    auto inbox = std::make_unique<Inbox>(kBase, std::move(d));
    inbox->setActive(true);
    ASSERT_TRUE(eventually([&] { return renewing->load(); }));
    std::thread releaser([letGo] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        *letGo = true;
    });
    inbox->stop();
    EXPECT_TRUE(*returned);
    releaser.join();
    EXPECT_TRUE(logs->has("inbox: exit: the poll in flight is left to end on its own"));
    inbox.reset();
    const int renewals = sentinels->renewals;
    ASSERT_TRUE(eventually([&] { return client.use_count() == 1; }));  // the poll thread ended
    EXPECT_EQ(sentinels->renewals, renewals);
    EXPECT_EQ(client->count(), 0u);
}

TEST_F(InboxTest, A401IsRenewedOnceAndSentAgain) {
    std::atomic<bool> renewed = false;
    client->answer([&](const HttpRequest& r) {
        if (r.bearerToken != "t2") return HttpResponse{401, "{}", {}};
        if (r.url.find("/challenges") != std::string::npos) return ok(R"({"incoming":[],"outgoing":[]})");
        if (r.url.find("after=0") != std::string::npos) return ok(R"({"events":[],"next":1})");
        return HttpResponse{0, {}, "held"};
    });
    InboxDeps d = deps();
    d.accessToken = [&] { return SessionToken{renewed ? "t2" : "t1", 1}; };
    d.renew = [&](const SessionToken& refused) {
        renewed = refused.token == "t1";
        return renewed.load();
    };
    Inbox inbox(kBase, std::move(d));
    inbox.setActive(true);
    ASSERT_TRUE(eventually([&] { return inbox.snapshot().live; }));
    inbox.stop();
    const std::vector<std::string> log = inbox.requestLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "events 200");  // one line, with the status of the second sending
    EXPECT_EQ(log[1], "challenges 200");
    EXPECT_TRUE(logs->has("inbox: events 401: renewing the access token"));
}

TEST_F(InboxTest, NoTokenSkipsThePollAndBacksOff) {
    InboxDeps d = deps();
    d.accessToken = [] { return SessionToken{}; };
    Inbox inbox(kBase, std::move(d));
    inbox.setActive(true);
    EXPECT_TRUE(logs->awaitLine("inbox: events -1: again in 20 ms"));
    inbox.stop();
    EXPECT_EQ(client->count(), 0u);
    EXPECT_EQ(inbox.requestLog()[0], "events -1");
    EXPECT_TRUE(logs->has("inbox: events skipped: no access token"));
}

}  // namespace
}  // namespace chess::net
