// A session that ends during a game (the service refuses the player's token and the provider
// the renewal) takes the game off the board with a notice that says the player was logged out,
// rather than in silence.
#include "tests/app/two_players/two_players.h"

namespace chess::testing {
namespace {

TEST_F(TwoPlayers, ASessionEndingDuringAGameIsToldInANotice) {
    startSignedIn();
    ASSERT_NO_FATAL_FAILURE(startGame());

    ASSERT_TRUE(
        control.order("fail", R"({"player":"alice","status":401,"body":{"error":"invalid_token"},"always":true})"));
    ASSERT_TRUE(control.order("token-fault", R"({"endpoint":"token","status":400,"body":{"error":"invalid_grant"}})"));
    const std::size_t a = alice.mark();
    ASSERT_TRUE(alice.clickSquare(game.current, "e2"));
    ASSERT_TRUE(alice.await("hot-seat: select e2 ", a));
    ASSERT_TRUE(alice.clickSquare(game.current, "e4"));
    ASSERT_TRUE(alice.await("online: move posted at ply 1\n", a));
    ASSERT_TRUE(alice.await("account: renew refused: invalid_grant", a));
    ASSERT_TRUE(alice.await("online: left the game; it stays on the server\n", a));
    ASSERT_TRUE(alice.await("ui notice logged-out shown\n", a));
    ASSERT_TRUE(alice.await("notice: logged-out at ", a));

    ASSERT_TRUE(alice.pressNoticeButton("Close", a));
    ASSERT_TRUE(alice.await("online: notice logged-out: Close\n", a));
    ASSERT_TRUE(alice.await("ui notice gone\n", a));

    // Logged out, Alice has no presence left to withdraw at the exit.
    const ProgramRun run = alice.quit();
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    quitCleanly(bob);
}

}  // namespace
}  // namespace chess::testing
