// Road 9: a player who quits during a game and starts again opens it from "Your games"; the
// board is rebuilt from the server's moves, the opponent's move made meanwhile included. And a
// player who starts again after a finished game sees a new challenge first, not the old game.
#include "tests/app/two_players/two_players.h"

namespace chess::testing {
namespace {

TEST_F(TwoPlayers, AGameLeftByQuittingIsOpenedAgainFromYourGames) {
    startSignedIn();
    ASSERT_NO_FATAL_FAILURE(startGame());
    for (const char* move : {"e2e4", "e7e5", "g1f3"}) ASSERT_NO_FATAL_FAILURE(play(move));
    quitCleanly(alice);

    // Bob moves while Alice is away.
    const std::size_t b = bob.mark();
    ASSERT_TRUE(bob.clickSquare(game.current, "b8"));
    ASSERT_TRUE(bob.await("hot-seat: select b8 ", b));
    ASSERT_TRUE(bob.clickSquare(game.current, "c6"));
    ASSERT_TRUE(bob.await("online: move posted at ply 4\n", b));
    ASSERT_TRUE(bob.await("online: move accepted\n", b));
    ASSERT_TRUE(game.playText("b8c6"));

    ASSERT_TRUE(alice.start());
    ASSERT_TRUE(alice.await("account: restore signed in as Alice\n"));
    const std::size_t a = alice.mark();
    ASSERT_TRUE(alice.clickControl("Multiplayer"));
    ASSERT_TRUE(alice.chooseRow("Your games", a));
    ASSERT_TRUE(alice.await("ui menu your-games\n", a));
    ASSERT_TRUE(alice.chooseRow("Bob – your move", a));
    ASSERT_TRUE(alice.await("online: game on the board: 4 moves, you play white\n", a));
    ASSERT_TRUE(alice.await("hot-seat: game loaded 4 moves\n", a));

    // The game goes on from the rebuilt board.
    ASSERT_NO_FATAL_FAILURE(play("f1c4"));
    ASSERT_NO_FATAL_FAILURE(play("g8f6"));
    quitCleanly(alice);
    quitCleanly(bob);
}

// The feed replays the whole finished game at the start; it raised notices for it once (the
// acceptance, the end), and none of that may stand before the challenge Bob sent meanwhile.
TEST_F(TwoPlayers, ARestartAfterAFinishedGameShowsANewChallengeFirst) {
    startSignedIn();
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(play("e2e4"));
    const std::size_t a = alice.mark();
    ASSERT_TRUE(resign(bob));
    ASSERT_TRUE(alice.await("ui menu result\n", a));
    quitCleanly(alice);

    ASSERT_TRUE(bob.closeMenu());
    ASSERT_TRUE(challenge(bob, "Alice", "201"));

    ASSERT_TRUE(alice.start());
    ASSERT_TRUE(alice.await("account: restore signed in as Alice\n"));
    const Clock::time_point signedIn = Clock::now();
    Clock::time_point shown;
    ASSERT_TRUE(alice.await("ui notice challenge shown\n", 0, kPatience, &shown));
    figure("alice first notice after the restore", std::chrono::duration<double, std::milli>(shown - signedIn).count(),
           "ms");
    const std::string out = alice.out();
    EXPECT_EQ(out.find("ui notice "), out.find("ui notice challenge shown\n")) << out;
    // Nothing of the old game waits behind it.
    const std::size_t later = alice.mark();
    ASSERT_TRUE(alice.pressNoticeButton("Later", 0));
    ASSERT_TRUE(alice.await("ui notice gone\n", later));
    quitCleanly(alice);
    quitCleanly(bob);
}

}  // namespace
}  // namespace chess::testing
