// Roads 4 and 5: a move the service refuses leaves the board to follow the server; a move
// answered 401 once is sent again after exactly one renewal, and the game goes on.
#include "tests/app/two_players/two_players.h"

namespace chess::testing {
namespace {

TEST_F(TwoPlayers, ARefusedMoveLeavesTheBoardToFollowTheServer) {
    startSignedIn();
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(play("e2e4"));

    ASSERT_TRUE(control.order("refuse-move", R"({"player":"bob"})"));
    const std::size_t a = alice.mark(), b = bob.mark();
    ASSERT_TRUE(bob.clickSquare(game.current, "e7"));
    ASSERT_TRUE(bob.await("hot-seat: select e7 ", b));
    ASSERT_TRUE(bob.clickSquare(game.current, "e5"));
    ASSERT_TRUE(bob.await("online: move posted at ply 2\n", b));
    ASSERT_TRUE(bob.await("online: move 409 refused\n", b));
    ASSERT_TRUE(bob.await("online: move refused 409: the board follows the server\n", b));
    ASSERT_TRUE(bob.await("online: board rebuilt from the server (a move was refused): 1 moves\n", b));
    ASSERT_TRUE(bob.await("hot-seat: game loaded 1 moves\n", b));
    EXPECT_FALSE(alice.saw("online: their move at ply 2", a));

    // The same move again goes through.
    ASSERT_NO_FATAL_FAILURE(play("e7e5"));
    quitCleanly(alice);
    quitCleanly(bob);
}

TEST_F(TwoPlayers, AMoveAnswered401IsSentAgainAfterOneRenewal) {
    startSignedIn();
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(play("e2e4"));
    const std::size_t since = control.log().size();

    ASSERT_TRUE(control.order("refuse-move", R"({"player":"bob","status":401,"body":{"error":"invalid_token"}})"));
    const std::size_t b = bob.mark();
    ASSERT_NO_FATAL_FAILURE(play("e7e5"));
    ASSERT_TRUE(bob.await("online: move 401: renewing the access token\n", b));
    ASSERT_TRUE(bob.await("account: renewed\n", b));

    const std::string moves = "/api/v1/games/" + gameId() + "/moves";
    std::vector<std::string> answers, grants;
    std::vector<std::string> bearers;
    const std::vector<LoggedRequest> log = control.log();
    for (std::size_t i = since; i < log.size(); ++i) {
        const LoggedRequest& request = log[i];
        if (request.is("POST", moves)) {
            answers.push_back(std::to_string(request.status) + " " + request.body);
            bearers.push_back(request.bearer);
        }
        if (request.is("POST", "/realms/zirn-chess/protocol/openid-connect/token")) grants.push_back(request.body);
    }
    EXPECT_EQ(answers, (std::vector<std::string>{R"(401 {"move":"e7e5","seq":1})", R"(200 {"move":"e7e5","seq":1})"}));
    ASSERT_EQ(bearers.size(), 2u);
    EXPECT_NE(bearers[0], bearers[1]) << "the resend carries the renewed token";
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_NE(grants[0].find("grant_type=refresh_token"), std::string::npos) << grants[0];

    // The game goes on.
    ASSERT_NO_FATAL_FAILURE(play("g1f3"));
    quitCleanly(alice);
    quitCleanly(bob);
}

}  // namespace
}  // namespace chess::testing
