// Road 1: both players log in from the menu, and a restart restores the session.
#include "tests/app/two_players/two_players.h"

namespace chess::testing {
namespace {

TEST_F(TwoPlayers, BothLogInFromTheMenuAndARestartRestoresTheSession) {
    for (Player* player : {&alice, &bob}) {
        ASSERT_TRUE(player->start());
        ASSERT_TRUE(player->await("account: restore none\n"));
    }
    for (Player* player : {&alice, &bob}) ASSERT_TRUE(player->logInFromTheMenu());
    for (Player* player : {&alice, &bob})
        EXPECT_TRUE(slurp(player->tokenFile().string()).ends_with("\n" + player->displayName() + "\n"));

    quitCleanly(alice);
    ASSERT_TRUE(alice.start());
    ASSERT_TRUE(alice.await("account: restore signed in as Alice\n"));
    EXPECT_FALSE(alice.saw("account: browse: "));
    quitCleanly(alice);
    quitCleanly(bob);
}

}  // namespace
}  // namespace chess::testing
