// Road 8: the challenge and player pages: decline, decline and block, a challenge refused by
// the block, withdraw, report and unblock, each shown with its answer and each one request.
#include "tests/app/two_players/two_players.h"

namespace chess::testing {
namespace {

// The Multiplayer control, then the Your games row.
::testing::AssertionResult openYourGames(Player& player) {
    const std::size_t m = player.mark();
    if (auto r = player.clickControl("Multiplayer"); !r) return r;
    if (auto r = player.chooseRow("Your games", m); !r) return r;
    return player.await("ui menu your-games\n", m);
}

// The challenge's notice goes with Later; Your games, the challenge, and one of its rows.
::testing::AssertionResult answerFromThePage(Player& player, std::size_t from, const std::string& row,
                                             const std::string& answer) {
    if (auto r = player.pressNoticeButton("Later", from); !r) return r;
    if (auto r = player.await("ui notice gone\n", from); !r) return r;
    const std::size_t m = player.mark();
    if (auto r = openYourGames(player); !r) return r;
    if (auto r = player.chooseRow("Alice challenges you", m); !r) return r;
    if (auto r = player.await("ui menu incoming\n", m); !r) return r;
    if (auto r = player.chooseRow(row, m); !r) return r;
    if (auto r = player.await("online: " + answer + "\n", m); !r) return r;
    return player.await("menu: online 'Declined.'\n", m);
}

TEST_F(TwoPlayers, ChallengesAreDeclinedBlockedWithdrawnAndPlayersReportedAndUnblocked) {
    startSignedIn();
    const std::size_t since = control.log().size();

    // Decline: Alice hears of it in a notice.
    std::size_t a = alice.mark(), b = bob.mark();
    ASSERT_TRUE(challenge(alice, "Bob", "201"));
    ASSERT_TRUE(answerFromThePage(bob, b, "Decline", "decline 200"));
    ASSERT_TRUE(alice.await("ui notice declined shown\n", a));
    ASSERT_TRUE(alice.pressNoticeButton("Close", a));
    ASSERT_TRUE(alice.await("ui notice declined Close\n", a));
    for (Player* player : {&alice, &bob}) ASSERT_TRUE(player->closeMenu());

    // Decline and block: Bob's blocked players list Alice, and her next challenge is refused.
    a = alice.mark();
    b = bob.mark();
    ASSERT_TRUE(challenge(alice, "Bob", "201"));
    ASSERT_TRUE(answerFromThePage(bob, b, "Decline and block", "decline-and-block 200"));
    ASSERT_TRUE(alice.pressNoticeButton("Close", a));
    for (Player* player : {&alice, &bob}) ASSERT_TRUE(player->closeMenu());
    ASSERT_TRUE(challenge(alice, "Bob", "403 blocked"));
    ASSERT_TRUE(alice.closeMenu());

    // Withdraw: Bob, the blocker, may still challenge; Alice's notice goes with the challenge.
    a = alice.mark();
    b = bob.mark();
    ASSERT_TRUE(challenge(bob, "Alice", "201"));
    ASSERT_TRUE(bob.await("menu: online 'Waiting for Alice…'\n", b));
    ASSERT_TRUE(alice.await("ui notice challenge shown\n", a));
    ASSERT_TRUE(bob.chooseRow("Withdraw", b));
    ASSERT_TRUE(bob.await("online: withdraw 200\n", b));
    ASSERT_TRUE(bob.await("menu: online 'The challenge was withdrawn.'\n", b));
    ASSERT_TRUE(alice.await("ui notice gone\n", a));

    // Report, from the same player page.
    ASSERT_TRUE(bob.chooseRow("Report player", b));
    ASSERT_TRUE(bob.await("ui menu report\n", b));
    ASSERT_TRUE(bob.chooseRow("Harassment", b));
    ASSERT_TRUE(bob.chooseRow("Send report", b));
    ASSERT_TRUE(bob.await("online: report 201\n", b));
    ASSERT_TRUE(bob.await("menu: online 'Thank you. Your report about Alice was sent to Zirn Chess.'\n", b));
    ASSERT_TRUE(bob.closeMenu());

    // Unblock, from Your games.
    b = bob.mark();
    ASSERT_TRUE(openYourGames(bob));
    ASSERT_TRUE(bob.chooseRow("Alice", b));
    ASSERT_TRUE(bob.await("menu: online 'You blocked Alice.'\n", b));
    ASSERT_TRUE(bob.chooseRow("Unblock", b));
    ASSERT_TRUE(bob.await("online: unblock 200\n", b));
    ASSERT_TRUE(bob.await("menu: online 'Alice is unblocked.'\n", b));

    // Each answer came from one request.
    std::vector<std::string> actions;
    const std::vector<LoggedRequest> log = control.log();
    for (std::size_t i = since; i < log.size(); ++i) {
        const LoggedRequest& r = log[i];
        const bool challenges = r.path.starts_with("/api/v1/challenges");
        if ((r.method == "POST" && (challenges || r.path == "/api/v1/reports")) ||
            (r.method == "DELETE" && (challenges || r.path.starts_with("/api/v1/blocks/"))))
            actions.push_back(r.player + " " + r.method + " " +
                              (r.path.ends_with("/decline") ? "decline" : r.path.substr(8, r.path.find('/', 8) - 8)) +
                              " " + r.body + " " + std::to_string(r.status));
    }
    EXPECT_EQ(actions, (std::vector<std::string>{
                           R"(alice POST challenges {"player":"bob"} 201)",
                           R"(bob POST decline  200)",
                           R"(alice POST challenges {"player":"bob"} 201)",
                           R"(bob POST decline {"block":true} 200)",
                           R"(alice POST challenges {"player":"bob"} 403)",
                           R"(bob POST challenges {"player":"alice"} 201)",
                           R"(bob DELETE challenges  200)",
                           R"(bob POST reports {"player":"alice","reason":"harassment"} 201)",
                           R"(bob DELETE blocks  200)",
                       }));
    quitCleanly(alice);
    quitCleanly(bob);
}

}  // namespace
}  // namespace chess::testing
