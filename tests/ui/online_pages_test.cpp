// The online and account pages of the menu, driven by pointer events as a player would, and
// read back through the layout report and the UI log.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/online_fixture.h"

namespace chess::testing {
namespace {

using Request = OnlineRequest;
using RK = OnlineRequestKind;

// Logged out, the Multiplayer slot (4) opens the log-in page and leaves the online focus at None.
TEST_F(ShellTest, LogInPageWhileLoggedOut) {
    shell.onAccount({AccountStatusKind::LoggedOut, "", ""});
    clickSlot(4);
    EXPECT_EQ(shell.menuPage(), MenuPage::MultiplayerLogIn);
    EXPECT_EQ(shell.onlineFocus(), net::OnlineFocus::None);
    // The heading and the one-line invitation take 16 + 20 + 6 and 20 + 6 points, the rows 48
    // with 8 between and 2 more before Close: 246 points centred in the menu area.
    EXPECT_EQ(
        describeMenu(shell, "1.6.2"),
        (Lines{"menu: Zirn Chess 1.6.2", "menu: panel 28,129 334x246 pt, content 246.0 pt, scroll 0.0 of 0.0 pt",
               "menu: online 'Log in to play against other players.'", "menu: heading 'Multiplayer' centre 195,155",
               "menu: row 'Log in' at 44,197 302x48 pt centre 195,221",
               "menu: row 'Create account' at 44,253 302x48 pt centre 195,277",
               "menu: row 'Close' at 44,311 302x48 pt centre 195,335"}));
    clickItem("Log in");
    // Log in sends one account request and nothing online.
    EXPECT_EQ(asked.account, std::vector<AccountRequest>{AccountRequest::LogIn});

    // The account's own notice takes the place of the invitation.
    shell.onAccount({AccountStatusKind::LoggedOut, "", "Logging in did not finish. Try again."});
    EXPECT_EQ(describeMenu(shell, "1.6.2")[2], "menu: online 'Logging in did not finish. Try again.'");
    shell.onAccount({AccountStatusKind::Browser, "", ""});
    // While the browser step is open the page offers Cancel, which asks to cancel the login.
    clickItem("Cancel");
    EXPECT_EQ(asked.account.back(), AccountRequest::CancelLogin);
    shell.onAccount({AccountStatusKind::Busy, "", ""});
    // The count includes the report's first two lines, the title and the panel.
    EXPECT_EQ(describeMenu(shell, "1.6.2").size(), 5u);  // the paragraph, the heading and Close
    EXPECT_EQ(describeMenu(shell, "1.6.2")[2], "menu: online 'One moment…'");

    // Logged in, the page becomes the players list, still loading.
    shell.onAccount({AccountStatusKind::LoggedIn, "me", ""});
    // The open log-in page turns into the players page by itself, and the players list becomes the
    // online focus.
    EXPECT_EQ(shell.menuPage(), MenuPage::Multiplayer);
    EXPECT_EQ(shell.onlineFocus(), net::OnlineFocus::Players);
    // logSince(0) is the whole log. The account changes before logging in added no entries.
    EXPECT_EQ(logSince(0), (Lines{"ui control Multiplayer opens log-in", "ui menu log-in", "ui menu cancel-login",
                                  "ui menu multiplayer: logged in"}));
    const Lines players = describeMenu(shell, "1.6.2");
    EXPECT_EQ(players[2], "menu: online 'Loading…'");
    EXPECT_TRUE(players[3].starts_with("menu: heading 'Players' centre ")) << players[3];
    // Six lines: the title, the panel, the Loading paragraph, the heading, then Your games and
    // Close.
    EXPECT_EQ(players.size(), 6u);  // and the rows Your games and Close

    // Logged in with the menu closed: nothing to turn.
    clickItem("Close");
    shell.onAccount({AccountStatusKind::LoggedOut, "", ""});
    shell.onAccount({AccountStatusKind::LoggedIn, "me", ""});
    // The last entry is still the Close, so logging out and back in with the menu closed opened no
    // page.
    EXPECT_EQ(shell.uiLog().back(), "ui menu closed");
}

TEST_F(OnlineShellTest, PlayersPageWithHeadingsAndRecords) {
    openPlayers();
    // openPlayers presses slot 4 and then supplies the list, and opening the page is what gets
    // logged.
    EXPECT_EQ(shell.uiLog().back(), "ui control Multiplayer opens players");
    // The user's own row is shown as the paragraph "me (you)" rather than as a row.
    EXPECT_EQ(page(), (Lines{"menu: online 'me (you)'", "menu: heading 'Players'", "menu: heading 'Online'",
                             "menu: heading 'Offline'", "menu: row 'Your games'", "menu: row 'ann'", "menu: row 'Bob'",
                             "menu: row 'Cy'", "menu: row 'Close'"}));
    // The score reads wins/losses against that player. 3 won and 1 lost is Ahead, 0 and 2 is
    // Behind, and a player with no record reads "-/-".
    EXPECT_EQ(item("ann").score, "3/1");
    EXPECT_EQ(item("ann").scoreTone, ScoreTone::Ahead);
    EXPECT_FALSE(item("ann").offline);
    EXPECT_EQ(item("Bob").score, "-/-");
    EXPECT_TRUE(item("Bob").offline);
    EXPECT_EQ(item("Cy").score, "0/2");
    EXPECT_EQ(item("Cy").scoreTone, ScoreTone::Behind);
    EXPECT_EQ(item("Cy").index, 3);  // its place in the list, the user's row counted

    // More players to fetch: a row asks for them and awaits no answer; while they load it
    // reads "Loading…".
    PlayerRows more = playersList();
    more.hasMore = true;
    // With hasMore set the list gains a More row, and setPlayerRows reports true.
    EXPECT_TRUE(shell.setPlayerRows(more));
    clickItem("More");
    // The MorePlayers request carries no id, no reason and no game.
    EXPECT_EQ(asked.online, (std::vector<Request>{{RK::MorePlayers, "", "", ""}}));
    EXPECT_EQ(shell.uiLog().back(), "ui menu more");
    more.loadingMore = true;
    shell.setPlayerRows(more);
    EXPECT_EQ(page().back(), "menu: row 'Close'");
    EXPECT_EQ(page().front(), "menu: online 'me (you)'");
    // While loadingMore is set, "Loading…" follows the user's paragraph and Close stays last.
    EXPECT_EQ(page()[1], "menu: online 'Loading…'");

    // Only the user, offline: the heading of the user's state, then no one else.
    PlayerRows alone;
    alone.state = ListState::Loaded;
    alone.rows = {player("", "p-me", false, true)};
    shell.setPlayerRows(alone);
    // An empty user name reads "You". Besides Players, the only heading is the one for the user's
    // own state, Offline.
    EXPECT_EQ(page(), (Lines{"menu: online 'You'", "menu: online 'No other players yet.'", "menu: heading 'Players'",
                             "menu: heading 'Offline'", "menu: row 'Your games'", "menu: row 'Close'"}));
    alone.state = ListState::Failed;
    shell.setPlayerRows(alone);
    // A failed list puts its error first.
    EXPECT_EQ(page().front(), "menu: online 'The list could not be loaded. Try again later.'");
}

TEST_F(OnlineShellTest, AChallengeAccepted) {
    openPlayers();
    clickItem("ann");
    EXPECT_EQ(shell.menuPage(), MenuPage::Player);
    // On a player's page the online focus moves to your games, whose panels below decide what
    // became of the challenge.
    EXPECT_EQ(shell.onlineFocus(), net::OnlineFocus::YourGames);
    EXPECT_EQ(page(), (Lines{"menu: online 'Challenge ann?'", "menu: heading 'Players'", "menu: row 'Challenge'",
                             "menu: row 'Report player'", "menu: row 'Close'"}));
    clickItem("Challenge");
    EXPECT_EQ(asked.online, (std::vector<Request>{{RK::Challenge, "p-ann", "", ""}}));
    // While the request is out, only Close is offered.
    EXPECT_EQ(page(), (Lines{"menu: online 'One moment…'", "menu: heading 'Players'", "menu: row 'Close'"}));
    // The answer carries the new challenge's id, and Withdraw appears.
    shell.onAnswer({RK::Challenge, AnswerOutcome::Done, "c-ann"});
    EXPECT_EQ(page(), (Lines{"menu: online 'Waiting for ann…'", "menu: heading 'Players'", "menu: row 'Withdraw'",
                             "menu: row 'Report player'", "menu: row 'Close'"}));

    // Not listed yet: the page waits. Listed, then gone with a game against her: accepted.
    OnlinePanel panel = yourGames();
    // With c-ann not yet listed the challenge stays open. Its absence alone is not read as an
    // outcome.
    EXPECT_TRUE(shell.setOnlinePanel(panel));
    EXPECT_EQ(shell.menu().requestState, PageRequestState::ChallengeOpen);
    panel.outgoing.push_back({"c-ann", "p-ann", "ann"});
    shell.setOnlinePanel(panel);
    // Once listed, the challenge gives the page its id.
    EXPECT_EQ(shell.menu().subject.challengeId, "c-ann");
    panel.outgoing.pop_back();
    // Gone from outgoing, with an open game against the same player id, counts as accepted. That
    // game's id is what Open the game asks for.
    panel.openGames.push_back(gameRow("g-new", "p-ann", "ann", true));
    shell.setOnlinePanel(panel);
    EXPECT_EQ(page(), (Lines{"menu: online 'Ann accepted.'", "menu: heading 'Players'", "menu: row 'Open the game'",
                             "menu: row 'Report player'", "menu: row 'Close'"}));
    clickItem("Open the game");
    EXPECT_EQ(asked.online.back(), (Request{RK::OpenGame, "g-new", "", ""}));
    // logSince(1) skips the entry for opening the players page.
    EXPECT_EQ(logSince(1), (Lines{"ui menu player", "ui menu challenge", "ui menu answer done",
                                  "ui menu challenge accepted", "ui menu open-game"}));
}

TEST_F(OnlineShellTest, AChallengeListedBeforeItsAnswerCanBeWithdrawn) {
    // Your games may be read again between the challenge's answer and its arrival here: the
    // page takes the challenge's id from what is listed already, so Withdraw names it.
    openPlayers();
    clickItem("ann");
    clickItem("Challenge");
    OnlinePanel panel = yourGames();
    panel.outgoing.push_back({"c-ann", "p-ann", "ann"});
    shell.setOnlinePanel(panel);
    // The answer has no id, so the page keeps the one already read from the list.
    shell.onAnswer({RK::Challenge, AnswerOutcome::Done, ""});
    EXPECT_EQ(shell.menu().subject.challengeId, "c-ann");
    clickItem("Withdraw");
    EXPECT_EQ(asked.online.back(), (Request{RK::Withdraw, "c-ann", "", ""}));
    shell.onAnswer({RK::Withdraw, AnswerOutcome::Done, ""});
    // A Done answer to Withdraw gives the withdrawn message.
    EXPECT_EQ(page().front(), "menu: online 'The challenge was withdrawn.'");
}

TEST_F(OnlineShellTest, AChallengeRefusedOrNotAccepted) {
    openPlayers();
    clickItem("ann");
    clickItem("Challenge");
    // A refusal answer replaces the offer, and Challenge is not offered again on this page.
    shell.onAnswer({RK::Challenge, AnswerOutcome::AlreadyChallenged, ""});
    EXPECT_EQ(page(), (Lines{"menu: online 'You and ann already have a challenge open.'", "menu: heading 'Players'",
                             "menu: row 'Report player'", "menu: row 'Close'"}));
    EXPECT_EQ(shell.uiLog().back(), "ui menu answer refused");
    // Back from a report, the refusal is gone: the page offers the challenge again.
    clickItem("Report player");
    clickItem("Cancel");
    EXPECT_EQ(page().front(), "menu: online 'Challenge ann?'");

    clickItem("Close");
    clickItem("ann");
    // Closed and reopened, the page sends the challenge again from a fresh state.
    clickItem("Challenge");
    shell.onAnswer({RK::Challenge, AnswerOutcome::Done, "c-ann"});
    OnlinePanel panel = yourGames();
    panel.outgoing.push_back({"c-ann", "p-ann", "ann"});
    shell.setOnlinePanel(panel);
    panel.outgoing.pop_back();
    // Seen listed, then gone with no new game against ann: not accepted.
    shell.setOnlinePanel(panel);
    EXPECT_EQ(page().front(), "menu: online 'Ann did not accept the challenge.'");
    EXPECT_EQ(shell.uiLog().back(), "ui menu challenge not accepted");

    // An outgoing challenge chosen from your games counts as seen: once no longer listed, it
    // was not accepted.
    clickItem("Close");
    clickItem("Your games");
    // Opened from your games, the outgoing challenge is already waiting, because it was listed
    // when chosen.
    clickItem("Waiting for Cy…");
    EXPECT_EQ(page(), (Lines{"menu: online 'Waiting for Cy…'", "menu: heading 'Players'", "menu: row 'Withdraw'",
                             "menu: row 'Report player'", "menu: row 'Close'"}));
    clickItem("Withdraw");
    // Withdraw uses the listed challenge's id, c-cy.
    EXPECT_EQ(asked.online.back(), (Request{RK::Withdraw, "c-cy", "", ""}));
    shell.onAnswer({RK::Withdraw, AnswerOutcome::Done, ""});
    EXPECT_EQ(page().front(), "menu: online 'The challenge was withdrawn.'");
}

TEST_F(OnlineShellTest, YourGamesPage) {
    openYourGames();
    EXPECT_EQ(shell.onlineFocus(), net::OnlineFocus::YourGames);
    // Rows name the opponent with a capital letter and say whose move it is. Finished games read
    // by result: won, lost, drawn, or ended some other way.
    EXPECT_EQ(page(),
              (Lines{"menu: online 'Your record: 4 won, 2 lost, 1 drawn'", "menu: heading 'Your games'",
                     "menu: heading 'Challenges'", "menu: heading 'Open games'", "menu: heading 'Finished games'",
                     "menu: heading 'Blocked players'", "menu: row 'Bob challenges you'", "menu: row 'Waiting for Cy…'",
                     "menu: row 'Dee – your move'", "menu: row 'Eve – their move'", "menu: row 'You won against ann'",
                     "menu: row 'You lost against ann'", "menu: row 'Draw against Bob'",
                     "menu: row 'The game against Bob has ended.'", "menu: row 'Fay'", "menu: row 'Close'"}));
    clickItem("Eve – their move");
    clickItem("Draw against Bob");
    // Open and finished games both ask to open the game by its id, one request per press, with no
    // wait between them.
    EXPECT_EQ(asked.online, (std::vector<Request>{{RK::OpenGame, "g-eve", "", ""}, {RK::OpenGame, "g-3", "", ""}}));
    shell.onAnswer({RK::OpenGame, AnswerOutcome::Done, ""});  // not awaited
    EXPECT_EQ(shell.uiLog().back(), "ui menu open-game");

    OnlinePanel empty;
    empty.state = ListState::Loaded;
    // Only the record is present, and it is all zeros.
    empty.record.present = true;
    shell.setOnlinePanel(empty);
    EXPECT_EQ(page(),
              (Lines{"menu: online 'Your record: 0 won, 0 lost, 0 drawn'", "menu: online 'No games or challenges yet.'",
                     "menu: heading 'Your games'", "menu: row 'Close'"}));
    empty.state = ListState::Loading;
    shell.setOnlinePanel(empty);
    // A loading panel shows "Loading…" first.
    EXPECT_EQ(page().front(), "menu: online 'Loading…'");
}

TEST_F(OnlineShellTest, AnIncomingChallenge) {
    openYourGames();
    clickItem("Bob challenges you");
    // An incoming challenge offers Accept, Decline and Decline and block, then Report player.
    EXPECT_EQ(page(), (Lines{"menu: online 'Bob challenges you.'", "menu: heading 'Your games'", "menu: row 'Accept'",
                             "menu: row 'Decline'", "menu: row 'Decline and block'", "menu: row 'Report player'",
                             "menu: row 'Close'"}));
    clickItem("Decline");
    // Decline names the challenge, not the player.
    EXPECT_EQ(asked.online.back(), (Request{RK::Decline, "c-bob", "", ""}));
    EXPECT_EQ(page().front(), "menu: online 'One moment…'");
    shell.onAnswer({RK::Decline, AnswerOutcome::Done, ""});
    // After Done, only Close remains.
    EXPECT_EQ(page(), (Lines{"menu: online 'Declined.'", "menu: heading 'Your games'", "menu: row 'Close'"}));

    // A challenge that goes while its page is open.
    clickItem("Close");
    clickItem("Bob challenges you");
    // A loaded panel with every list empty, so Bob's challenge is no longer there.
    shell.setOnlinePanel(OnlinePanel{ListState::Loaded, {}, {}, {}, {}, {}, {}});
    EXPECT_EQ(page(), (Lines{"menu: online 'The challenge is no longer open.'", "menu: heading 'Your games'",
                             "menu: row 'Close'"}));
    // Close is logged as "back". The second incoming page then finds the challenge gone.
    EXPECT_EQ(logSince(1), (Lines{"ui menu your-games", "ui menu incoming", "ui menu decline", "ui menu answer done",
                                  "ui menu back", "ui menu incoming"}));
}

TEST_F(OnlineShellTest, TheBlockedList) {
    openYourGames();
    clickItem("Fay");
    // A blocked player's row opens a page whose only action is Unblock.
    EXPECT_EQ(page(), (Lines{"menu: online 'You blocked Fay.'", "menu: heading 'Your games'", "menu: row 'Unblock'",
                             "menu: row 'Close'"}));
    clickItem("Unblock");
    // Unblock names the player id.
    EXPECT_EQ(asked.online.back(), (Request{RK::Unblock, "p-fay", "", ""}));
    shell.onAnswer({RK::Unblock, AnswerOutcome::Done, ""});
    EXPECT_EQ(page().front(), "menu: online 'Fay is unblocked.'");
    // logSince(2) skips the two entries for opening the players and your-games pages.
    EXPECT_EQ(logSince(2), (Lines{"ui menu blocked", "ui menu unblock", "ui menu answer done"}));
}

TEST_F(OnlineShellTest, TheReportFlowWithTryAgain) {
    openPlayers();
    clickItem("ann");
    clickItem("Report player");
    // The report page also puts the focus on your games.
    EXPECT_EQ(shell.onlineFocus(), net::OnlineFocus::YourGames);
    const Lines choose = {"menu: online 'Why are you reporting ann?'",
                          "menu: online 'Choose the reason that fits best. There is no space to type a message here.'",
                          "menu: online 'Ann is not told about your report.'",
                          "menu: heading 'Report player'",
                          "menu: row 'Offensive name'",
                          "menu: row 'Harassment'",
                          "menu: row 'Cheating'",
                          "menu: row 'Something else'",
                          "menu: row 'Cancel'"};
    EXPECT_EQ(page(), choose);
    clickItem("Harassment");
    // Choosing the same reason twice keeps it chosen, and both choices are logged.
    clickItem("Harassment");
    EXPECT_EQ(page()[5], "menu: row 'Harassment' (chosen)");
    clickItem("Send report");
    // Send report appears once a reason is chosen. The reason goes as "harassment", and the game
    // field stays empty outside a game.
    EXPECT_EQ(asked.online, (std::vector<Request>{{RK::Report, "p-ann", "harassment", ""}}));
    EXPECT_EQ(page(), (Lines{"menu: online 'One moment…'", "menu: heading 'Report player'", "menu: row 'Close'"}));

    shell.onAnswer({RK::Report, AnswerOutcome::NoAnswer, ""});
    // No answer at all is logged as a refusal and offers Try again.
    EXPECT_EQ(page(), (Lines{"menu: online 'Zirn Chess could not be reached. Check your connection and try again.'",
                             "menu: heading 'Report player'", "menu: row 'Try again'", "menu: row 'Close'"}));
    clickItem("Try again");
    // Try again sends the same report a second time.
    EXPECT_EQ(asked.online.size(), 2u);
    shell.onAnswer({RK::Report, AnswerOutcome::AlreadyReported, ""});
    // Already reported is final, so no Try again is offered.
    EXPECT_EQ(page(), (Lines{"menu: online 'You already reported ann in the last day.'",
                             "menu: heading 'Report player'", "menu: row 'Close'"}));

    // Going back returns to the player's page as it was before a request went out.
    clickItem("Close");
    EXPECT_EQ(shell.menuPage(), MenuPage::Player);
    // The page is back to offering the challenge.
    EXPECT_EQ(page().front(), "menu: online 'Challenge ann?'");
    EXPECT_EQ(logSince(1), (Lines{"ui menu player", "ui menu report", "ui menu report-reason harassment",
                                  "ui menu report-reason harassment", "ui menu report-send", "ui menu answer refused",
                                  "ui menu report-send", "ui menu answer refused", "ui menu back"}));
}

TEST_F(OnlineShellTest, AReportedPlayersChallengeCanBeDeclinedAndBlocked) {
    OnlinePanel panel = yourGames();
    // Ann's challenge to the user is listed before the report goes out.
    panel.incoming.push_back({"c-ann", "p-ann", "ann"});
    openPlayers();
    shell.setOnlinePanel(panel);
    clickItem("ann");
    clickItem("Report player");
    clickItem("Offensive name");
    clickItem("Send report");
    shell.onAnswer({RK::Report, AnswerOutcome::Done, ""});
    // After a sent report, a pending challenge from the same player adds an offer to decline it
    // and block them.
    EXPECT_EQ(page(), (Lines{"menu: online 'Thank you. Your report about ann was sent to Zirn Chess.'",
                             "menu: online 'Ann has challenged you. You can decline the challenge and block them.'",
                             "menu: heading 'Report player'", "menu: row 'Decline and block'", "menu: row 'Close'"}));
    clickItem("Decline and block");
    // Decline and block names ann's challenge.
    EXPECT_EQ(asked.online.back(), (Request{RK::DeclineAndBlock, "c-ann", "", ""}));
    shell.onAnswer({RK::DeclineAndBlock, AnswerOutcome::Done, ""});
    EXPECT_EQ(page(), (Lines{"menu: online 'Thank you. Your report about ann was sent to Zirn Chess.'",
                             "menu: online 'You blocked ann.'", "menu: heading 'Report player'", "menu: row 'Close'"}));
    EXPECT_EQ(shell.uiLog().back(), "ui menu answer done");
}

TEST_F(OnlineShellTest, ResignWhileAnOnlineGameIsOnTheBoard) {
    EXPECT_TRUE(shell.onOnlineGame(annGame()));
    // Putting an online game on the board returns true, and Resign takes Undo's place among the
    // controls.
    EXPECT_TRUE(describeLayout(shell)[2].starts_with("ui: controls Resign "));
    board.clickSquare(12);
    board.clickSquare(28);  // e2e4
    shell.key(board, std::uint8_t(Key::U));
    // The U key is ignored while an online game is on the board, so the move made stays.
    EXPECT_EQ(board.game.moves.size(), 1u);

    // The main page offers the game in place of the computer's settings.
    clickSlot(kMenuSlot);
    // During an online game the main menu offers the game's actions in place of the computer's
    // settings.
    EXPECT_EQ(page(), (Lines{"menu: row 'Resign'", "menu: row 'Your games'", "menu: row 'Report player'",
                             "menu: row 'Leave the game'", "menu: row 'Multiplayer'", "menu: row 'Log out'",
                             "menu: row 'Delete account'", "menu: row 'How to play'", "menu: row 'Privacy'",
                             "menu: row 'Close'"}));
    // The first two items name the game and the side the user plays; they are not among the rows.
    EXPECT_EQ(shell.menu().items[0].label, "Online game");
    EXPECT_EQ(shell.menu().items[1].label, "You play White against ann.");
    clickItem("Close");

    // Slot 0 holds Resign here.
    clickSlot(kResignSlot);
    EXPECT_EQ(shell.menuPage(), MenuPage::ResignConfirmation);
    EXPECT_EQ(page(), (Lines{"menu: online 'Resign the game against ann?'", "menu: heading 'Online game'",
                             "menu: row 'Resign'", "menu: row 'Close'"}));
    clickItem("Resign");
    // Confirming closes the menu at once without waiting for the answer.
    EXPECT_FALSE(shell.menuOpen());
    EXPECT_EQ(asked.online, (std::vector<Request>{{RK::Resign, "g-ann", "", ""}}));

    // Refused: the confirmation comes back with the reason.
    shell.onAnswer({RK::Resign, AnswerOutcome::NoAnswer, ""});
    // A refused answer reopens the menu even though it had been closed.
    EXPECT_TRUE(shell.menuOpen());
    EXPECT_EQ(page(), (Lines{"menu: online 'That did not work. Try again later.'", "menu: heading 'Online game'",
                             "menu: row 'Close'"}));

    // The game ends: its result page, then leaving it.
    OnlineGameView over = annGame();
    over.resultText = "Ann resigned – you won";
    // A result text changes the view, so onOnlineGame returns true.
    EXPECT_TRUE(shell.onOnlineGame(over));
    shell.openResultPage();
    // The result page shows the result and annGame's score line, and no longer offers Resign.
    EXPECT_EQ(page(), (Lines{"menu: online 'Ann resigned – you won'", "menu: online 'You 3 – 1 Ann'",
                             "menu: heading 'Online game'", "menu: row 'Your games'", "menu: row 'Report player'",
                             "menu: row 'Leave the game'", "menu: row 'Close'"}));
    clickItem("Leave the game");
    EXPECT_FALSE(shell.menuOpen());
    // Leave names no game.
    EXPECT_EQ(asked.online.back(), (Request{RK::Leave, "", "", ""}));
    EXPECT_TRUE(shell.onOnlineGame(std::nullopt));
    // Without the game, the controls go back to Undo.
    EXPECT_TRUE(describeLayout(shell)[2].starts_with("ui: controls Undo "));
    // The log shows no entries for the board's own moves.
    EXPECT_EQ(shell.uiLog(),
              (Lines{"ui online game on the board", "ui key u ignored: online game", "ui control Menu opens the menu",
                     "ui menu closed", "ui control Resign opens its confirmation", "ui menu resign confirmed",
                     "ui menu answer refused", "ui menu result", "ui menu leave", "ui online game left"}));
}

TEST_F(OnlineShellTest, AReportFromTheResultPageNamesTheGame) {
    shell.onOnlineGame(annGame());
    shell.openResultPage();
    clickItem("Report player");
    clickItem("Cheating");
    clickItem("Send report");
    // A report from the result page carries the game's id as its last field.
    EXPECT_EQ(asked.online, (std::vector<Request>{{RK::Report, "p-ann", "cheating", "g-ann"}}));
    EXPECT_EQ(page()[1], "menu: heading 'Report player'");
}

TEST(OnlinePagesWithoutCallbacks, TheStateStillMoves) {
    ScriptedPick quiet;
    HotSeat quietBoard(&quiet, 1280, 960);
    // Built directly with an empty fourth argument instead of through the fixture, so nothing
    // records requests and only the shell's own state can be read.
    MobileShell bare(&quietBoard, &ui::testing::generatedAtlas(), "1.6.2", {}, kDragThresholdPoints);
    bare.configure(screenMetricsFor(1280, 960, 1280));
    bare.onAccount({AccountStatusKind::LoggedIn, "me", ""});
    const UiRect multiplayer = bare.slotRect(4);
    // A press just inside the slot's top-left corner.
    bare.pointer(PointerPhase::Down, 0, multiplayer.x + 1, multiplayer.y + 1);
    bare.pointer(PointerPhase::Up, 0, multiplayer.x + 1, multiplayer.y + 1);
    bare.setPlayerRows(playersList());
    auto press = [&](std::string_view label) {
        for (const MenuItem& item : bare.menu().items) {
            if (item.label != label) continue;
            // Item rects are relative to the panel, so the panel's origin is added.
            const float x = bare.menu().panel.x + item.rect.x + 2, y = bare.menu().panel.y + item.rect.y + 2;
            bare.pointer(PointerPhase::Down, 0, x, y);
            bare.pointer(PointerPhase::Up, 0, x, y);
            return;
        }
        // A missing label fails the test instead of pressing nothing.
        FAIL() << "no menu item " << label;
    };
    press("ann");
    press("Challenge");
    // Even with nowhere for the request to go, the page moves to Waiting and the challenge is
    // logged.
    EXPECT_EQ(bare.menu().requestState, PageRequestState::Waiting);
    EXPECT_EQ(bare.uiLog().back(), "ui menu challenge");
}

}  // namespace
}  // namespace chess::testing
