// Road 10: logging out during a game withdraws the presence with the token of the ended
// login, revokes the session at the provider and gives the board back to the local game.
#include "tests/app/two_players/two_players.h"

namespace chess::testing {
namespace {

TEST_F(TwoPlayers, LoggingOutDuringAGameWithdrawsThePresenceAndRestoresTheLocalGame) {
    startSignedIn();
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(play("e2e4"));
    ASSERT_NO_FATAL_FAILURE(play("e7e5"));
    // The token Alice's game used last is the one its logout withdraws the presence with.
    std::string token;
    for (const LoggedRequest& request : control.log())
        if (request.player == "alice") token = request.bearer;
    ASSERT_FALSE(token.empty());
    const std::size_t since = control.log().size();

    const std::size_t a = alice.mark();
    ASSERT_TRUE(alice.openMenu());
    ASSERT_TRUE(alice.chooseRow("Log out", a));
    ASSERT_TRUE(alice.await("account: logout revoked\n", a));
    ASSERT_TRUE(alice.await("presence: DELETE 204\n", a));
    ASSERT_TRUE(alice.await("online: left the game; it stays on the server\n", a));
    ASSERT_TRUE(alice.await("hot-seat: game loaded 0 moves\n", a));
    ASSERT_TRUE(alice.await("ui: controls Undo ", a));

    const std::vector<LoggedRequest> log = control.log();
    int deletes = 0, revocations = 0;
    std::size_t deletedAt = 0, revokedAt = 0;
    for (std::size_t i = since; i < log.size(); ++i) {
        const LoggedRequest& request = log[i];
        if (request.is("DELETE", "/api/v1/presence")) {
            ++deletes;
            deletedAt = i;
            EXPECT_EQ(request.bearer, token);
            EXPECT_EQ(request.status, 204);
        }
        if (request.is("POST", "/realms/zirn-chess/protocol/openid-connect/revoke")) {
            ++revocations;
            revokedAt = i;
            EXPECT_EQ(request.status, 200);
            EXPECT_NE(request.body.find("token_type_hint=refresh_token"), std::string::npos) << request.body;
        }
    }
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(revocations, 1);
    // The provider ends the grant's access tokens with the revocation: the DELETE goes first.
    EXPECT_LT(deletedAt, revokedAt);
    EXPECT_FALSE(std::filesystem::exists(alice.tokenFile()));

    // Signed out, the game asks the service for nothing more, and the exit withdraws nothing.
    std::chrono::milliseconds took{};
    const ProgramRun run = alice.quit(&took);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_LT(took, std::chrono::seconds(3));
    const std::vector<LoggedRequest> after = control.log();
    for (std::size_t i = log.size(); i < after.size(); ++i) EXPECT_NE(after[i].player, "alice") << after[i].path;
    quitCleanly(bob);
}

}  // namespace
}  // namespace chess::testing
