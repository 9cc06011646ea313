// Road 7: a resignation from the Resign control ends the game on both boards, and the result
// page opens on both with the result and the record.
#include "tests/app/two_players/two_players.h"

namespace chess::testing {
namespace {

TEST_F(TwoPlayers, AResignationEndsBothBoardsAndOpensTheResultPages) {
    startSignedIn();
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(play("e2e4"));
    ASSERT_NO_FATAL_FAILURE(play("e7e5"));

    const std::size_t a = alice.mark(), b = bob.mark();
    ASSERT_TRUE(resign(alice));
    for (Player* player : {&alice, &bob}) {
        const std::size_t from = player == &alice ? a : b;
        ASSERT_TRUE(player->await("hot-seat: game-over white resigned\n", from));
        ASSERT_TRUE(player->await("online: game over: ", from));
        ASSERT_TRUE(player->await("ui menu result\n", from));
    }
    ASSERT_TRUE(alice.await("menu: online 'You resigned – Bob won'\n", a));
    ASSERT_TRUE(bob.await("menu: online 'Alice resigned – you won'\n", b));
    ASSERT_TRUE(alice.await("menu: online 'You 0 – 1 Bob'\n", a));
    ASSERT_TRUE(bob.await("menu: online 'You 1 – 0 Alice'\n", b));
    // The result page opens once for the game.
    for (Player* player : {&alice, &bob}) {
        const std::string out = player->out();
        EXPECT_EQ(out.find("ui menu result\n"), out.rfind("ui menu result\n")) << out;
    }
    quitCleanly(alice);
    quitCleanly(bob);
}

}  // namespace
}  // namespace chess::testing
