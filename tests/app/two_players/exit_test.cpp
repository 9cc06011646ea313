// Road 11: Ctrl+Q ends each run quickly and withdraws the presence last, also while the
// service holds the events poll; and while the login realm takes a request and never answers
// (a renewal, a logout's revocation, a deletion check) the run still ends well within the
// teardown's own bounds (the events feed's 2 s and the presence sign-out's 5 s) plus a second.
#include <filesystem>
#include <thread>

#include "tests/app/two_players/two_players.h"

namespace chess::testing {
namespace {

using namespace std::chrono_literals;

constexpr char kRealm[] = "/realms/zirn-chess/protocol/openid-connect/";

// Waits until the login realm holds a request to the endpoint open.
::testing::AssertionResult realmHolds(const ServiceControl& control, const std::string& endpoint) {
    const Clock::time_point end = Clock::now() + kPatience;
    do {
        for (const LoggedRequest& request : control.log())
            if (request.path == kRealm + endpoint && request.status == -1) return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(20ms);
    } while (Clock::now() < end);
    return ::testing::AssertionFailure() << "no request to " << endpoint << " is held";
}

TEST_F(TwoPlayers, ExitsAreQuickWithAHeldPollAndBoundedWithARenewalOnASilentRealm) {
    startSignedIn();
    for (Player* player : {&alice, &bob}) ASSERT_TRUE(player->await("inbox: events 200: "));

    // The service holds every events poll: the stop cancels Alice's, which ends at once.
    ASSERT_TRUE(control.order("events", R"({"mode":"hold"})"));
    const ProgramRun held = quitCleanly(alice);
    EXPECT_EQ(held.out.find("inbox: exit: the poll in flight is left to end on its own"), std::string::npos) << held.out;
    ASSERT_TRUE(control.order("events", R"({"mode":"normal"})"));

    // Bob's feed answers 401, and the token endpoint takes the renewal and never answers: the
    // stop ends the renewal, and with it the poll.
    const std::size_t b = bob.mark();
    ASSERT_TRUE(control.order("token-fault", R"({"endpoint":"token","silence":60})"));
    ASSERT_TRUE(control.order("events", R"({"mode":"answer","status":401,"body":{"error":"invalid_token"}})"));
    ASSERT_TRUE(bob.await("inbox: events 401: renewing the access token\n", b));
    ASSERT_TRUE(realmHolds(control, "token"));
    quitWithinTheExitBound(bob, "a renewal");
}

// A logout whose revocation the realm holds, and an account deletion whose check it holds.
TEST_F(TwoPlayers, ExitsAreBoundedWhileTheRealmHoldsALogoutOrADeletionCheck) {
    ASSERT_TRUE(alice.writeSession());
    ASSERT_TRUE(alice.start());
    ASSERT_TRUE(alice.await("account: restore signed in as Alice\n"));
    ASSERT_TRUE(control.order("token-fault", R"({"endpoint":"revoke","silence":60})"));
    std::size_t a = alice.mark();
    ASSERT_TRUE(alice.openMenu());
    ASSERT_TRUE(alice.chooseRow("Log out", a));
    ASSERT_TRUE(alice.await("presence: DELETE 204\n", a));  // the presence goes before the revocation
    ASSERT_TRUE(realmHolds(control, "revoke"));
    quitWithinTheExitBound(alice, "a logout");
    EXPECT_FALSE(std::filesystem::exists(alice.tokenFile()));  // the unrevoked token is kept nowhere

    ASSERT_TRUE(control.order("reset", "{}"));
    ASSERT_TRUE(alice.writeSession());
    ASSERT_TRUE(alice.start());
    ASSERT_TRUE(alice.await("account: restore signed in as Alice\n"));
    ASSERT_TRUE(control.order("token-fault", R"({"endpoint":"token","silence":60})"));
    a = alice.mark();
    ASSERT_TRUE(alice.openMenu());
    ASSERT_TRUE(alice.chooseRow("Delete account", a));
    ASSERT_TRUE(alice.chooseRow("Delete my account", a));
    ASSERT_TRUE(alice.await("account: delete-account browser opened\n", a));
    ASSERT_TRUE(realmHolds(control, "token"));  // the first check comes after 5 s
    quitWithinTheExitBound(alice, "a deletion check");
}

}  // namespace
}  // namespace chess::testing
