// Road 6: while the events feed answers 5xx the Inbox backs off, the presence heartbeat
// resumes and the game on the board is read every 3 s; when the feed answers again, it is
// live once more and the heartbeat rests.
#include "tests/app/two_players/two_players.h"

namespace chess::testing {
namespace {

using namespace std::chrono_literals;

TEST_F(TwoPlayers, AFeedDownBacksOffPollsTheGameAndComesBack) {
    startSignedIn();
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(play("e2e4"));
    ASSERT_TRUE(bob.await("presence: heartbeat rests: the events poll checks in\n"));

    // The next four polls of the two players fail: each backs off 5 s, fails again, and
    // backs off 10 s.
    const std::size_t a = alice.mark(), b = bob.mark();
    const std::size_t since = control.log().size();
    ASSERT_TRUE(control.order("events", R"({"mode":"answer","status":503,"body":{"error":"down"},"count":4})"));
    for (Player* player : {&alice, &bob})
        ASSERT_TRUE(player->await("inbox: events 503: again in 5000 ms\n", player == &alice ? a : b));
    ASSERT_TRUE(bob.await("presence: heartbeat resumes\n", b));
    ASSERT_TRUE(bob.await("presence: PUT 204\n", b));
    // Bob's move reaches Alice's board while her feed is down: her game reads the game.
    ASSERT_NO_FATAL_FAILURE(play("e7e5"));
    for (Player* player : {&alice, &bob})
        ASSERT_TRUE(player->await("inbox: events 503: again in 10000 ms\n", player == &alice ? a : b));

    // Back, the feed answers at once with the move made meanwhile: live again.
    const std::size_t recovering = bob.mark();
    ASSERT_TRUE(bob.await("inbox: events 200: 1 move 1, ", recovering, 20s));
    ASSERT_TRUE(bob.await("presence: heartbeat rests: the events poll checks in\n", recovering));

    // While the feed was down, Bob's game read the game on the board every 3 s (seen from the
    // start of his second failed poll, as the log stamps a request when it comes in).
    const std::string path = "/api/v1/games/" + gameId();
    std::vector<long long> reads;
    long long downAt = 0, backAt = 0;
    const std::vector<LoggedRequest> log = control.log();
    for (std::size_t i = since; i < log.size(); ++i) {
        const LoggedRequest& request = log[i];
        if (request.player != "bob") continue;
        if (request.is("GET", "/api/v1/events") && request.status == 503 && downAt == 0) downAt = request.epochMs();
        if (request.is("GET", "/api/v1/events") && request.status == 200 && downAt != 0 && backAt == 0)
            backAt = request.epochMs();
        if (request.is("GET", path) && downAt != 0 && backAt == 0) reads.push_back(request.epochMs());
    }
    ASSERT_GE(reads.size(), 3u) << "the game was not read while the feed was down";
    for (std::size_t i = 1; i < reads.size(); ++i) {
        EXPECT_GE(reads[i] - reads[i - 1], 2500) << "read " << i;
        figure("game read while the feed is down, after the one before", double(reads[i] - reads[i - 1]), "ms");
    }

    // The game goes on through the feed.
    ASSERT_NO_FATAL_FAILURE(play("g1f3"));
    quitCleanly(alice);
    quitCleanly(bob);
}

}  // namespace
}  // namespace chess::testing
