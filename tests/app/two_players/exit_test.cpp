// Road 11: Ctrl+Q ends each run quickly and withdraws the presence last, also while the
// service holds the events poll; a renewal that hangs at the token endpoint leaves the poll
// thread behind with the Inbox's exit line, and the run still ends well.
#include "tests/app/two_players/two_players.h"

namespace chess::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kLeftBehind = "inbox: exit: the poll in flight is left to end on its own\n";

TEST_F(TwoPlayers, ExitsAreQuickWithAHeldPollAndCleanWithAHangingRenewal) {
    startSignedIn();
    for (Player* player : {&alice, &bob}) ASSERT_TRUE(player->await("inbox: events 200: "));

    // The service holds every events poll: the stop cancels Alice's, which ends at once.
    ASSERT_TRUE(control.order("events", R"({"mode":"hold"})"));
    const ProgramRun held = quitCleanly(alice);
    EXPECT_EQ(held.out.find(kLeftBehind), std::string::npos) << held.out;
    ASSERT_TRUE(control.order("events", R"({"mode":"normal"})"));

    // Bob's feed answers 401, and the token endpoint keeps the renewal waiting without an
    // answer: the stop gives the poll thread its 2 s, then leaves it to end on its own.
    const std::size_t b = bob.mark();
    ASSERT_TRUE(control.order("token-fault", R"({"endpoint":"token","silence":4})"));
    ASSERT_TRUE(control.order("events", R"({"mode":"answer","status":401,"body":{"error":"invalid_token"}})"));
    ASSERT_TRUE(bob.await("inbox: events 401: renewing the access token\n", b));
    std::chrono::milliseconds took{};
    const ProgramRun hanging = bob.quit(&took);
    EXPECT_EQ(hanging.exitCode, 0) << hanging.out << hanging.err;
    EXPECT_NE(hanging.out.find(kLeftBehind), std::string::npos) << hanging.out;
    EXPECT_TRUE(hanging.lastLine(hanging.out).starts_with("zirn-chess: PASS window 400x720 frames ")) << hanging.out;
    figure("bob exit after Ctrl+Q with a renewal hanging at the token endpoint", double(took.count()), "ms");
}

}  // namespace
}  // namespace chess::testing
