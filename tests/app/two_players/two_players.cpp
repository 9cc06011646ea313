#include "tests/app/two_players/two_players.h"

#include <cstdio>

namespace chess::testing {

using namespace std::chrono_literals;

TwoPlayers::TwoPlayers()
    : control(service), alice("alice", "Alice", service, temp.path / "alice"), bob("bob", "Bob", service, temp.path / "bob") {}

void TwoPlayers::SetUp() {
#ifdef ZIRN_SANITIZED
    GTEST_SKIP() << "two windows of the instrumented game rasterising on the CPU are too slow for their waits; "
                    "these roads run in the Release build";
#endif
}

void TwoPlayers::startSignedIn() {
    for (Player* player : {&alice, &bob}) {
        ASSERT_TRUE(player->writeSession());
        ASSERT_TRUE(player->start());
    }
    for (Player* player : {&alice, &bob})
        ASSERT_TRUE(player->await("account: restore signed in as " + player->displayName() + "\n"));
}

void TwoPlayers::quitCleanly(Player& player) {
    std::chrono::milliseconds took{};
    const ProgramRun run = player.quit(&took);
    EXPECT_EQ(run.exitCode, 0) << player.user() << ":\n" << run.out << run.err;
    EXPECT_TRUE(run.lastLine(run.out).starts_with("zirn-chess: PASS window 400x720 frames ")) << run.out;
    EXPECT_LT(took, 3s) << player.user();
    figure(player.user() + " exit after Ctrl+Q", double(took.count()), "ms");
    const std::vector<LoggedRequest> log = control.log();
    const LoggedRequest* last = nullptr;
    for (const LoggedRequest& request : log)
        if (request.player == player.user()) last = &request;
    ASSERT_NE(last, nullptr) << player.user() << " sent the game service nothing";
    EXPECT_EQ(last->method + " " + last->path + " " + std::to_string(last->status), "DELETE /api/v1/presence 204")
        << player.user();
}

void TwoPlayers::figure(const std::string& what, double value, const std::string& unit) {
    std::printf("figure: %s: %.1f %s\n", what.c_str(), value, unit.c_str());
    std::fflush(stdout);
}

}  // namespace chess::testing
