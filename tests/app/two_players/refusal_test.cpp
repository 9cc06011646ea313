// Roads 4 and 5: a move the service refuses leaves the board to follow the server, also when
// the mover's Resign is answered right behind the refusal; a move that a gateway answers 503
// jumps back with a notice that it did not reach the service; a move answered 401 once is sent
// again after exactly one renewal, and the game goes on.
#include "tests/app/two_players/two_players.h"

namespace chess::testing {
namespace {

// Black's e7e5 by clicks on the board after 1.e2e4; the board posts it.
void postE7E5(Player& black, const rules::Game& game, std::size_t from) {
    ASSERT_TRUE(black.clickSquare(game.current, "e7"));
    ASSERT_TRUE(black.await("hot-seat: select e7 ", from));
    ASSERT_TRUE(black.clickSquare(game.current, "e5"));
    ASSERT_TRUE(black.await("online: move posted at ply 2\n", from));
}

TEST_F(TwoPlayers, ARefusedMoveLeavesTheBoardToFollowTheServer) {
    startSignedIn();
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(play("e2e4"));

    ASSERT_TRUE(control.order("refuse-move", R"({"player":"bob"})"));
    const std::size_t a = alice.mark(), b = bob.mark();
    ASSERT_NO_FATAL_FAILURE(postE7E5(bob, game, b));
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

// Bob's move is held at the service while he resigns, so that the Resign waits behind it and
// is answered right after the refusal, most often before the next frame. Bob's board still
// follows the server, both boards end with his resignation, and each window opens its result
// page once.
TEST_F(TwoPlayers, AMoveRefusedWhileAResignWaitsLeavesBothBoardsWithTheServer) {
    startSignedIn();
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(play("e2e4"));

    const std::string moves = "/api/v1/games/" + gameId() + "/moves";
    ASSERT_TRUE(control.order("delay", R"({"path":")" + moves + R"(","method":"POST","ms":8000})"));
    ASSERT_TRUE(control.order("refuse-move", R"({"player":"bob"})"));
    const std::size_t a = alice.mark(), b = bob.mark();
    ASSERT_NO_FATAL_FAILURE(postE7E5(bob, game, b));
    ASSERT_TRUE(bob.clickControl("Resign"));
    ASSERT_TRUE(bob.chooseRow("Resign", b));
    ASSERT_TRUE(bob.await("ui menu resign confirmed\n", b));
    ASSERT_FALSE(bob.saw("online: move 409", b)) << "the move was answered before the Resign was queued";

    ASSERT_TRUE(bob.await("online: move 409 refused\n", b));
    ASSERT_TRUE(bob.await("online: resign 200\n", b));
    ASSERT_TRUE(bob.await("online: move refused 409: the board follows the server\n", b));
    ASSERT_TRUE(bob.await("online: board rebuilt from the server (a move was refused): 1 moves\n", b));
    for (Player* player : {&alice, &bob}) {
        const std::size_t from = player == &alice ? a : b;
        ASSERT_TRUE(player->await("hot-seat: game-over black resigned\n", from));
        ASSERT_TRUE(player->await("ui menu result\n", from));
    }
    ASSERT_TRUE(bob.await("menu: online 'You resigned – Alice won'\n", b));
    ASSERT_TRUE(alice.await("menu: online 'Bob resigned – you won'\n", a));
    EXPECT_FALSE(alice.saw("online: their move at ply 2", a));
    for (Player* player : {&alice, &bob}) {
        const std::string out = player->out();
        EXPECT_EQ(out.find("ui menu result\n"), out.rfind("ui menu result\n")) << out;
    }
    quitCleanly(alice);
    quitCleanly(bob);
}

// The service behind a gateway is down for Bob's move: the gateway's 503 is no verdict on the
// move, so besides jumping back the board tells him that the move did not reach Zirn Chess.
TEST_F(TwoPlayers, AMoveAnswered503JumpsBackAndThePlayerIsTold) {
    startSignedIn();
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(play("e2e4"));

    ASSERT_TRUE(
        control.order("refuse-move", R"({"player":"bob","status":503,"body":"<h1>503 Service Unavailable</h1>"})"));
    const std::size_t a = alice.mark(), b = bob.mark();
    ASSERT_NO_FATAL_FAILURE(postE7E5(bob, game, b));
    ASSERT_TRUE(bob.await("online: move 503\n", b));
    ASSERT_TRUE(bob.await("online: board rebuilt from the server (a move was refused): 1 moves\n", b));
    ASSERT_TRUE(bob.await("hot-seat: game loaded 1 moves\n", b));
    ASSERT_TRUE(bob.await("ui notice move-not-sent shown\n", b));
    ASSERT_TRUE(bob.await("notice: move-not-sent at ", b));
    EXPECT_FALSE(alice.saw("online: their move at ply 2", a));

    ASSERT_TRUE(bob.pressNoticeButton("Close", b));
    ASSERT_TRUE(bob.await("online: notice move-not-sent: Close\n", b));
    ASSERT_TRUE(bob.await("ui notice gone\n", b));

    // Played again, the move goes through.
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
