// What online play hands the shell: the lists and the game (each handed every frame, so an
// unchanged one must cost nothing and say nothing), and the answers to the menu's requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "tests/ui/online_fixture.h"
#include "ui/shell/ui_texts.h"

namespace chess::testing {
namespace {

using RK = OnlineRequestKind;
using O = AnswerOutcome;
using S = PageRequestState;

// One row of the answer table: the request kind, the raw outcome number turned into an
// AnswerOutcome, the state the asking page must reach and the text it must show. The outcome stays
// a plain number because the test compares it with zero to pick the expected log line.
struct AnswerCase {
    RK kind;
    std::uint8_t outcome;
    S state;           // of the page that asked
    std::string text;  // the answer text, shown in state Failed
};

// gtest calls PrintTo to name a parameter in failure output; printing kind and outcome as integers
// makes a case read as two numbers rather than the struct's raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << int(c.kind) << " answered " << int(c.outcome); }

// Adds to the online shell fixture one way, for each request kind, to bring a page to the point of
// awaiting its answer.
struct Answers : OnlineShellTest, ::testing::WithParamInterface<AnswerCase> {
    // Sends a request of the kind as a player would, and leaves it awaited.
    void ask(RK kind) {
        // Each branch clicks through the menu to the button that sends the request; the labels are
        // those of rows in the fixture's lists.
        switch (kind) {
            case RK::Challenge:
                openPlayers();
                clickItem("ann");
                clickItem("Challenge");
                break;
            case RK::Withdraw:
                openYourGames();
                clickItem("Waiting for Cy…");
                clickItem("Withdraw");
                break;
            case RK::Accept:
            case RK::Decline:
            case RK::DeclineAndBlock:
                openYourGames();
                clickItem("Bob challenges you");
                // Accept, Decline and DeclineAndBlock start from the same challenge row and differ
                // only in the last button, picked from the kind.
                clickItem(kind == RK::Accept ? "Accept" : kind == RK::Decline ? "Decline" : "Decline and block");
                break;
            case RK::Unblock:
                openYourGames();
                clickItem("Fay");
                clickItem("Unblock");
                break;
            case RK::Resign:
                // Resign needs a game on the board first; its arrival puts Resign in a slot, and
                // the confirmation page asks once more before sending.
                shell.onOnlineGame(annGame());
                clickSlot(kResignSlot);
                clickItem("Resign");
                break;
            case RK::Report:
                openPlayers();
                clickItem("ann");
                clickItem("Report player");
                clickItem("Cheating");
                clickItem("Send report");
                break;
            // A kind with no branch fails here; FAIL returns from this void method, so the checks
            // below are not reached.
            default: FAIL() << "no page sends " << int(kind) << " and awaits its answer";
        }
        // Exactly one request must have gone out, and of the kind asked; a wrong page or a second
        // click shows up here before any answer is tested.
        ASSERT_EQ(asked.online.size(), 1u);
        ASSERT_EQ(asked.online[0].kind, kind);
    }
};

TEST_P(Answers, MoveThePageThatAsked) {
    const AnswerCase& c = GetParam();
    ask(c.kind);
    // The log size is taken here so that logSince sees only what the answer adds.
    const std::size_t logged = shell.uiLog().size();
    // The answer carries the text "ignored", yet each case expects its own text: the shown text
    // comes from the kind and outcome, never from the sender.
    shell.onAnswer({c.kind, AnswerOutcome(c.outcome), "ignored"});
    EXPECT_EQ(shell.menu().requestState, c.state);
    EXPECT_EQ(shell.menu().awaitingAnswer, false);
    EXPECT_EQ(shell.menu().answerText, c.text);
    // Only outcome 0 logs as done. Every other number logs as refused, even those that leave the
    // page Waiting, such as Challenge answered 1 or 8.
    EXPECT_EQ(logSince(logged), Lines{c.outcome == 0 ? "ui menu answer done" : "ui menu answer refused"});
    if (c.kind == RK::Resign) {
        // Refused, the confirmation opens again to say so; done, the menu stays closed.
        EXPECT_EQ(shell.menuOpen(), c.outcome != 0);
        EXPECT_EQ(shell.menuPage(), c.outcome != 0 ? MenuPage::ResignConfirmation : MenuPage::Main);
    }
    // The answer is taken once.
    shell.onAnswer({c.kind, AnswerOutcome(c.outcome), "ignored"});
    // The repeated answer finds no page awaiting it, so the log stays one line past the mark.
    EXPECT_EQ(shell.uiLog().size(), logged + 1);
}

// Generic failure texts shared by many kinds and outcomes.
const std::string kDidNot = "That did not work. Try again later.";
const std::string kGone = "The challenge is no longer open.";
const std::string kNotSent = "The report could not be sent. Try again later.";

// The same number means different things per kind: Withdraw answered 3 fails with kGone, while
// Unblock answered 3 fails with kDidNot. Accept done leaves the page Waiting, and Resign done
// returns it to Idle rather than Done.
INSTANTIATE_TEST_SUITE_P(
    EveryRequestAndOutcome, Answers,
    ::testing::Values(
        AnswerCase{RK::Challenge, 0, S::ChallengeOpen, ""}, AnswerCase{RK::Challenge, 1, S::Waiting, ""},
        AnswerCase{RK::Challenge, 2, S::Failed, "You and ann already have a challenge open."},
        AnswerCase{RK::Challenge, 3, S::Failed, "Ann cannot be challenged."},
        AnswerCase{RK::Challenge, 4, S::Failed, "You have sent too many challenges. Try again later."},
        AnswerCase{RK::Challenge, 5, S::Failed, kDidNot}, AnswerCase{RK::Challenge, 6, S::Failed, kDidNot},
        AnswerCase{RK::Challenge, 7, S::Failed, kDidNot}, AnswerCase{RK::Challenge, 8, S::Waiting, ""},
        AnswerCase{RK::Withdraw, 0, S::Done, ""}, AnswerCase{RK::Withdraw, 3, S::Failed, kGone},
        AnswerCase{RK::Withdraw, 7, S::Failed, kDidNot}, AnswerCase{RK::Decline, 0, S::Done, ""},
        AnswerCase{RK::Decline, 3, S::Failed, kGone}, AnswerCase{RK::Decline, 4, S::Failed, kDidNot},
        AnswerCase{RK::DeclineAndBlock, 0, S::Done, ""}, AnswerCase{RK::DeclineAndBlock, 3, S::Failed, kGone},
        AnswerCase{RK::DeclineAndBlock, 9, S::Failed, kDidNot}, AnswerCase{RK::Unblock, 0, S::Done, ""},
        AnswerCase{RK::Unblock, 3, S::Failed, kDidNot}, AnswerCase{RK::Accept, 0, S::Waiting, ""},
        AnswerCase{RK::Accept, 3, S::Failed, kGone}, AnswerCase{RK::Accept, 1, S::Failed, kDidNot},
        AnswerCase{RK::Resign, 0, S::Idle, ""}, AnswerCase{RK::Resign, 5, S::Failed, kDidNot},
        AnswerCase{RK::Report, 0, S::Done, ""}, AnswerCase{RK::Report, 1, S::Failed, kNotSent},
        AnswerCase{RK::Report, 2, S::Failed, kNotSent},
        AnswerCase{RK::Report, 3, S::Failed, "Ann can no longer be reported."},
        AnswerCase{RK::Report, 4, S::Failed, "You have sent too many reports. Try again tomorrow."},
        AnswerCase{RK::Report, 5, S::Failed, kNotSent},
        AnswerCase{RK::Report, 6, S::Failed, "You already reported ann in the last day."},
        AnswerCase{RK::Report, 7, S::Failed, "Zirn Chess could not be reached. Check your connection and try again."},
        AnswerCase{RK::Report, 8, S::Waiting, ""}));

// An answer moves a page only when that page awaits an answer of the same kind.
TEST_F(OnlineShellTest, AnAnswerNotAwaitedIsDropped) {
    openPlayers();
    clickItem("ann");
    // No request has been sent yet, so this Done finds nothing awaiting it and is dropped.
    shell.onAnswer({RK::Challenge, O::Done, ""});  // nothing asked yet
    clickItem("Challenge");
    const std::size_t logged = shell.uiLog().size();
    shell.onAnswer({RK::Report, O::Failed, ""});  // another request
    // The Report answer does not match the awaited Challenge, so the page keeps waiting.
    EXPECT_EQ(shell.menu().requestState, S::Waiting);
    EXPECT_TRUE(shell.menu().awaitingAnswer);

    // Going back stops the waiting: the answer finds no page to move.
    clickItem("Close");
    shell.onAnswer({RK::Challenge, O::Done, ""});
    // Close logs its back line and ends the wait, so the later Challenge answer adds no line and
    // the state drops to Idle.
    EXPECT_EQ(logSince(logged), Lines{"ui menu back"});
    EXPECT_EQ(shell.menu().requestState, S::Idle);
}

// Each setter returns whether anything shown changed. A change only in a field that is not
// displayed must return false and log nothing.
TEST_F(OnlineShellTest, UnchangedDataChangesNothing) {
    clickSlot(kMultiplayerSlot);
    const std::size_t logged = shell.uiLog().size();

    PlayerRows players = playersList();
    EXPECT_TRUE(shell.setPlayerRows(players));
    EXPECT_FALSE(shell.setPlayerRows(players));
    players.rows[2].wins = 9;  // Bob has no record to show it
    EXPECT_FALSE(shell.setPlayerRows(players));
    // Unlike Bob, the row at index 1 shows a record, so its new wins count is a visible change.
    players.rows[1].wins = 9;
    EXPECT_TRUE(shell.setPlayerRows(players));
    players.hasMore = true;
    EXPECT_TRUE(shell.setPlayerRows(players));

    OnlinePanel panel = yourGames();
    EXPECT_TRUE(shell.setOnlinePanel(panel));
    EXPECT_FALSE(shell.setOnlinePanel(panel));
    panel.blocked[0].losses = 4;  // no record either
    EXPECT_FALSE(shell.setOnlinePanel(panel));
    // Hiding the record is itself a change, but while it is hidden its numbers no longer count.
    panel.record.present = false;
    EXPECT_TRUE(shell.setOnlinePanel(panel));
    panel.record.draws = 7;  // not shown without the record
    EXPECT_FALSE(shell.setOnlinePanel(panel));
    panel.finishedGames[3].result = GameRow::kWon;
    EXPECT_TRUE(shell.setOnlinePanel(panel));
    panel.outgoing[0].displayName = "Cyrus";
    EXPECT_TRUE(shell.setOnlinePanel(panel));

    // The count changes once and then repeats. A missing game when none is on the board and an
    // unchanged account status both report no change.
    EXPECT_TRUE(shell.setMultiplayerCount(2));
    EXPECT_FALSE(shell.setMultiplayerCount(2));
    EXPECT_FALSE(shell.onOnlineGame(std::nullopt));
    EXPECT_FALSE(shell.onAccount({AccountStatusKind::LoggedIn, "me", ""}));
    EXPECT_EQ(logSince(logged), Lines{});
    // None of these calls closed the menu that the multiplayer slot opened.
    EXPECT_TRUE(shell.menuOpen());
}

TEST_F(OnlineShellTest, AGameComesChangesAndGoes) {
    openYourGames();
    EXPECT_TRUE(shell.onOnlineGame(annGame()));
    EXPECT_FALSE(shell.menuOpen());  // a game put on the board closes the menu
    EXPECT_EQ(shell.menuPage(), MenuPage::Main);
    EXPECT_TRUE(shell.menu().stack.empty());
    // Slot 0 holds Resign while a game is on the board and returns to Undo once it leaves.
    EXPECT_EQ(shell.slotControls()[0], Control::Resign);

    EXPECT_FALSE(shell.onOnlineGame(annGame()));
    OnlineGameView changed = annGame();
    changed.recordText = "You 4 – 1 Ann";
    const std::size_t logged = shell.uiLog().size();
    // A new record text on the same game shows a change without an arrival line; only a new gameId
    // logs as another arrival.
    EXPECT_TRUE(shell.onOnlineGame(changed));  // the same game: no line
    EXPECT_EQ(shell.uiLog().size(), logged);

    // Another game is another arrival.
    clickSlot(kMenuSlot);
    OnlineGameView other = annGame();
    other.gameId = "g-other";
    EXPECT_TRUE(shell.onOnlineGame(other));
    EXPECT_FALSE(shell.menuOpen());

    // Leaving closes only the resign and result pages.
    clickSlot(kMenuSlot);
    EXPECT_TRUE(shell.onOnlineGame(std::nullopt));
    // Leaving the game with the main menu open leaves the menu open.
    EXPECT_TRUE(shell.menuOpen());
    EXPECT_EQ(shell.slotControls()[0], Control::Undo);
    shell.onOnlineGame(annGame());
    shell.openResultPage();
    EXPECT_TRUE(shell.menuOpen());
    shell.onOnlineGame(std::nullopt);
    // The result page, by contrast, closes when the game leaves.
    EXPECT_FALSE(shell.menuOpen());
    EXPECT_EQ(logSince(logged),
              (Lines{"ui control Menu opens the menu", "ui online game on the board", "ui control Menu opens the menu",
                     "ui online game left", "ui online game on the board", "ui menu result", "ui online game left"}));
}

TEST_F(OnlineShellTest, LoggingOutLeavesTheOnlinePages) {
    openYourGames();
    // A Busy status already counts as logged out: the online page closes back to Main with an
    // empty stack and logs the reason.
    shell.onAccount({AccountStatusKind::Busy, "me", ""});
    EXPECT_TRUE(shell.menuOpen());
    EXPECT_EQ(shell.menuPage(), MenuPage::Main);
    EXPECT_TRUE(shell.menu().stack.empty());
    EXPECT_EQ(shell.uiLog().back(), "ui menu players-online closed: logged out");
}

// onlineFocus follows which online list the open page belongs to.
TEST_F(OnlineShellTest, FocusFollowsTheOpenPage) {
    EXPECT_EQ(shell.onlineFocus(), net::OnlineFocus::None);
    clickSlot(kMultiplayerSlot);
    EXPECT_EQ(shell.onlineFocus(), net::OnlineFocus::Players);
    shell.setPlayerRows(playersList());
    clickItem("Your games");
    EXPECT_EQ(shell.onlineFocus(), net::OnlineFocus::YourGames);
    shell.setOnlinePanel(yourGames());
    clickItem("Fay");
    // Fay's page opens from the your-games list, so focus stays on YourGames.
    EXPECT_EQ(shell.onlineFocus(), net::OnlineFocus::YourGames);
    shell.escape();
    EXPECT_EQ(shell.onlineFocus(), net::OnlineFocus::None);
    clickSlot(kMenuSlot);
    // The main menu and the account pages carry no online focus.
    EXPECT_EQ(shell.onlineFocus(), net::OnlineFocus::None);
    clickItem("Delete account");
    EXPECT_EQ(shell.onlineFocus(), net::OnlineFocus::None);
}

TEST(PlayerTexts, LabelAndScore) {
    EXPECT_EQ(playerLabel(player("ann", "p", true)), "ann");
    EXPECT_EQ(playerLabel(player("ann", "p", true, true)), "ann (you)");
    // An empty name with the fourth argument true reads "You"; without it, a generic label.
    EXPECT_EQ(playerLabel(player("", "p", true, true)), "You");
    EXPECT_EQ(playerLabel(player("", "p", true)), "A player without a name");
    EXPECT_EQ(recordScore(withRecord(player("a", "p", true), 3, 1)), "3/1");
    // 0/0 shows as "-/-", but 0/12 shows its zero; wins on a row with no record still read "-/-".
    EXPECT_EQ(recordScore(withRecord(player("a", "p", true), 0, 0)), "-/-");
    EXPECT_EQ(recordScore(withRecord(player("a", "p", true), 0, 12)), "0/12");
    PlayerRow noRecord = player("a", "p", true);
    noRecord.wins = 5;
    EXPECT_EQ(recordScore(noRecord), "-/-");
}

}  // namespace
}  // namespace chess::testing
