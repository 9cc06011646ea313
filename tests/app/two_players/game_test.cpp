// Roads 2 and 3: a challenge from the players page accepted from the notice, and a game played
// by clicks on both boards.
#include "tests/app/two_players/two_players.h"

namespace chess::testing {
namespace {

TEST_F(TwoPlayers, AChallengeAcceptedFromTheNoticePutsTheGameOnBothBoards) {
    startSignedIn();
    ASSERT_NO_FATAL_FAILURE(startGame());
    // Each board looks from its player's side: a click on the player's own pieces, read from
    // the index image of that side, selects them. Alice's move first, then Bob's.
    ASSERT_NO_FATAL_FAILURE(play("e2e4"));
    const std::size_t b = bob.mark();
    ASSERT_TRUE(bob.clickSquare(game.current, "e7"));
    ASSERT_TRUE(bob.await("hot-seat: select e7 2 moves\n", b));
    EXPECT_TRUE(alice.saw("ui: controls Resign ")) << alice.out();
    EXPECT_TRUE(bob.saw("ui: controls Resign ")) << bob.out();
    quitCleanly(alice);
    quitCleanly(bob);
}

TEST_F(TwoPlayers, MovesGoBothWaysWithACaptureAndAPromotionChoice) {
    startSignedIn();
    ASSERT_NO_FATAL_FAILURE(startGame());
    const std::vector<std::string> moves = {"e2e4", "d7d5", "e4d5", "c7c6", "d5c6", "g8f6", "c6b7", "c8f5", "b7a8n"};
    for (const std::string& move : moves) ASSERT_NO_FATAL_FAILURE(play(move));
    EXPECT_TRUE(bob.saw("hot-seat: remote b7a8n\n")) << bob.out();

    // The service took each move once, in order, each at its own seq.
    const std::string id = gameId();
    std::vector<std::string> posted;
    for (const LoggedRequest& request : control.log())
        if (request.is("POST", "/api/v1/games/" + id + "/moves")) {
            EXPECT_EQ(request.status, 200) << request.body;
            posted.push_back(request.body);
        }
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < moves.size(); ++i)
        expected.push_back("{\"move\":\"" + moves[i] + "\",\"seq\":" + std::to_string(i) + "}");
    EXPECT_EQ(posted, expected);

    for (double ms : moveMs) figure("click on the mover's board to their move on the other", ms, "ms");
    quitCleanly(alice);
    quitCleanly(bob);
}

}  // namespace
}  // namespace chess::testing
