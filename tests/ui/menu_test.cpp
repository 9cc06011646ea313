/*
 * Drives the shell's menu through pointer presses, keys, wheel steps and account updates, and
 * checks the result in the shell's UI log, the requests it sends out through the fixture's
 * recorders, and the text report of the page from describeMenu. The ShellTest cases run on the
 * fixture's phone screen unless they call configure first. The later cases call layOutMenuItems
 * directly with hand-picked board and area sizes to reach edge cases. The last ones check the text
 * helpers for the privacy link, the title and the account line against the generated atlas.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/ui/shell_fixture.h"
#include "ui/menu/menu_layout.h"
#include "ui/menu/menu_texts.h"
#include "ui/shell/layout_report.h"
#include "ui/text/text_measures.h"

namespace chess::testing {
namespace {

using ui::testing::generatedAtlas;

// The control slot that opens the menu: clicking it logs "ui control Menu opens the menu".
constexpr std::int64_t kMenuSlot = 3;

// The main page on a 390 x 844 pt phone, worked out by hand: a 334 pt panel (the 366 pt board
// less two 16 pt margins) centred above the status line; 16 pt text in 20 pt lines; choices of
// (302 - 2 x 8) / 3 pt side by side; rows and choices 48 pt high; the version line at 13 pt.
const Lines kPhoneMainPage = {
    "menu: Zirn Chess 1.6.2",
    "menu: panel 28,64 334x407 pt, content 407.2 pt, scroll 0.0 of 0.0 pt",
    "menu: row 'Nobody' (chosen) at 44,106 95x48 pt centre 92,130",
    "menu: row 'White' at 147,106 95x48 pt centre 195,130",
    "menu: row 'Black' at 251,106 95x48 pt centre 298,130",
    "menu: row 'Gentle' at 44,196 95x48 pt centre 92,220",
    "menu: row 'Steady' (chosen) at 147,196 95x48 pt centre 195,220",
    "menu: row 'Strong' at 251,196 95x48 pt centre 298,220",
    "menu: row 'How to play' at 44,261 302x48 pt centre 195,285",
    "menu: row 'Privacy' at 44,317 302x52 pt centre 195,343",
    "menu: row 'Close' at 44,408 302x48 pt centre 195,432",
};

TEST_F(ShellTest, MenuOpensOnItsMainPage) {
    clickSlot(kMenuSlot);
    EXPECT_EQ(shell.uiLog(), Lines{"ui control Menu opens the menu"});
    EXPECT_TRUE(shell.menuOpen());
    // Tracing the report: the panel x of 28 centres the 334 pt panel in the 390 pt screen. Rows
    // start 16 pt further in, at 44. Each choice is 95.33 pt wide, so the second starts at 44 +
    // 95.33 + 8 = 147.33 and is shown as 147. Its centre is 147.33 + 47.67 = 195. Each row's
    // centre y is its top plus half of 48, as in 106 + 24 = 130.
    EXPECT_EQ(describeMenu(shell, "1.6.2"), kPhoneMainPage);

    // The elements without an action are there too, in page order.
    std::vector<MenuItemKind> kinds;
    for (const MenuItem& item : shell.menu().items) kinds.push_back(item.kind);
    using K = MenuItemKind;
    // Thirteen elements in all, so index 10 is the second Row, Privacy, and index 11 is the
    // Version line checked below.
    EXPECT_EQ(kinds, (std::vector<K>{K::Heading, K::Choice, K::Choice, K::Choice, K::Heading, K::Choice, K::Choice,
                                     K::Choice, K::Rule, K::Row, K::Row, K::Version, K::Close}));
    EXPECT_EQ(shell.menu().items[11].label, "Zirn Chess 1.6.2");
    EXPECT_EQ(shell.menu().items[11].textSize, 13);
    // The row shows the address without its scheme; AccountRowsSendTheirRequests shows that the
    // full https address is what the click sends.
    EXPECT_EQ(shell.menu().items[10].link, "zirn-chess.org/legal/privacy");
}

TEST_F(ShellTest, ChoicesReachTheCallbacksAndStayChosen) {
    clickSlot(kMenuSlot);
    clickItem("Strong");
    ASSERT_EQ(asked.limits.size(), 1u);
    // Strong asks for depth 6 and 2000 ms with no stop flag, and the shell records Strong as its
    // own choice as well.
    EXPECT_EQ(asked.limits[0].depth, 6);
    EXPECT_EQ(asked.limits[0].timeMs, 2000);
    EXPECT_EQ(asked.limits[0].stop, nullptr);
    EXPECT_EQ(shell.strength(), Strength::Strong);

    clickItem("Black");
    EXPECT_EQ(asked.opponents, (std::vector<std::optional<rules::Color>>{rules::Color::Black}));
    EXPECT_FALSE(board.opponentSide);  // the owner decides what the board plays
    clickItem("Nobody");
    EXPECT_EQ(asked.opponents.back(), std::nullopt);

    // logSince(1) skips the line logged when the menu opened.
    EXPECT_EQ(logSince(1),
              (Lines{"ui menu strength Strong", "ui menu play-against Black", "ui menu play-against Nobody"}));
    const Lines menu = describeMenu(shell, "1.6.2");
    EXPECT_EQ(menu[2], "menu: row 'Nobody' (chosen) at 44,106 95x48 pt centre 92,130");
    EXPECT_EQ(menu[6], "menu: row 'Steady' at 147,196 95x48 pt centre 195,220");
    EXPECT_EQ(menu[7], "menu: row 'Strong' (chosen) at 251,196 95x48 pt centre 298,220");
    EXPECT_TRUE(shell.menuOpen());
}

TEST(MenuWithoutCallbacks, SetsTheBoardsOpponentItself) {
    ScriptedPick pick;
    HotSeat board(&pick, 1280, 960);
    // An empty options argument, so no callbacks are set; the shell then writes the opponent into
    // the board itself.
    MobileShell shell(&board, &generatedAtlas(), "1.6.2", {}, kDragThresholdPoints);
    shell.configure(screenMetricsFor(1280, 960, 1280));
    const UiRect menuSlot = shell.slotRect(kMenuSlot);
    shell.pointer(PointerPhase::Down, 0, menuSlot.x + 1, menuSlot.y + 1);
    shell.pointer(PointerPhase::Up, 0, menuSlot.x + 1, menuSlot.y + 1);
    for (const char* label : {"White", "Gentle"}) {
        for (const MenuItem& item : shell.menu().items) {
            if (item.label != label) continue;
            // Item rectangles are relative to the panel, so the panel's origin is added before
            // pressing 2 pt inside the item.
            const float x = shell.menu().panel.x + item.rect.x + 2, y = shell.menu().panel.y + item.rect.y + 2;
            shell.pointer(PointerPhase::Down, 0, x, y);
            shell.pointer(PointerPhase::Up, 0, x, y);
            // Only the first element with the label is pressed.
            break;
        }
    }
    EXPECT_EQ(board.opponentSide, rules::Color::White);
    EXPECT_EQ(shell.strength(), Strength::Gentle);  // no limits callback, chosen all the same
    EXPECT_EQ(shell.uiLog().back(), "ui menu strength Gentle");
}

TEST_F(ShellTest, ScrimEscAndCloseShutTheMenu) {
    clickSlot(kMenuSlot);
    // A click outside the panel lands on the scrim.
    click({5, 5});  // outside the panel
    EXPECT_FALSE(shell.menuOpen());

    clickSlot(kMenuSlot);
    shell.key(board, 0);
    EXPECT_FALSE(shell.menuOpen());
    // With the menu closed, Esc is the board's: it puts a selected piece back.
    board.clickSquare(12);
    ASSERT_EQ(board.state, HotSeatState::PieceSelected);
    shell.key(board, 0);
    EXPECT_EQ(board.state, HotSeatState::Idle);

    // Close is two steps from a sub page: the first goes back to the main page and the second
    // shuts the menu.
    clickSlot(kMenuSlot);
    clickItem("How to play");
    EXPECT_EQ(shell.menuPage(), MenuPage::HowToPlay);
    clickItem("Close");
    EXPECT_EQ(shell.menuPage(), MenuPage::Main);
    EXPECT_TRUE(shell.menuOpen());
    clickItem("Close");
    EXPECT_FALSE(shell.menuOpen());
    // The full log in order, one line per step: each opening, each way of closing, and the
    // how-to-play and back steps.
    EXPECT_EQ(shell.uiLog(),
              (Lines{"ui control Menu opens the menu", "ui scrim closes the menu", "ui control Menu opens the menu",
                     "ui key Esc closes the menu", "ui control Menu opens the menu", "ui menu how-to-play",
                     "ui menu back", "ui menu closed"}));
}

TEST_F(ShellTest, BackGoesOnePageBackThenCloses) {
    // With no menu open, back has nothing to undo and reports false.
    EXPECT_FALSE(shell.back());
    clickSlot(kMenuSlot);
    clickItem("How to play");
    // A press under way when the page changes chooses nothing on release.
    const UiPoint close = centre(itemRect("Close"));
    shell.pointer(PointerPhase::Down, 0, close.x, close.y);
    // Going back while a press is under way marks the gesture Ignored, so the release below
    // neither chooses Close nor shuts the menu.
    EXPECT_TRUE(shell.back());
    EXPECT_EQ(shell.gesture().gesture, Gesture::Ignored);
    shell.pointer(PointerPhase::Up, 0, close.x, close.y);
    EXPECT_TRUE(shell.menuOpen());
    EXPECT_TRUE(shell.back());
    EXPECT_FALSE(shell.menuOpen());
    // logSince(2) skips the opening and the how-to-play lines.
    EXPECT_EQ(logSince(2), (Lines{"ui back returns to the menu", "ui back closes the menu"}));
}

TEST_F(ShellTest, HowToPlayPageScrollsByWheelAndDrag) {
    shell.configure(screenMetricsFor(844, 390, 844));  // a phone on its side: little height
    clickSlot(kMenuSlot);
    clickItem("How to play");
    const MenuState& menu = shell.menu();
    const Lines lines = describeMenu(shell, "1.6.2");
    ASSERT_EQ(lines.size(), 3u);  // no heading or paragraph lines on this page
    EXPECT_GT(menu.largestScroll, 48);
    EXPECT_EQ(menu.panel.h, 390 - 2 * 16);  // the whole height left of the control column
    EXPECT_NE(lines[2].find(", scrolled out of the panel"), std::string::npos);

    const UiPoint middle = centre(menu.panel);
    // A wheel step of +1 at scroll 0 stays at 0, because scrolling is clamped at the top.
    shell.wheel(middle.x, middle.y, 1);
    EXPECT_EQ(menu.scroll, 0);
    shell.wheel(middle.x, middle.y, -1);
    // Each step of -1 moves the page 48 pt down the content.
    EXPECT_EQ(menu.scroll, 48);
    shell.wheel(middle.x, middle.y, -100);
    // A large step is clamped to largestScroll, which puts the Close row's bottom 16 pt above the
    // panel's lower edge.
    EXPECT_EQ(menu.scroll, menu.largestScroll);
    const UiRect close = itemRect("Close");
    EXPECT_EQ(close.y + close.h, menu.panel.y + menu.panel.h - 16);  // the last row, fully in view
    EXPECT_EQ(describeMenu(shell, "1.6.2")[2].find("scrolled out"), std::string::npos);
    shell.wheel(5, 5, 1);  // outside the panel
    // The wheel only scrolls when it is over the panel.
    EXPECT_EQ(menu.scroll, menu.largestScroll);

    // A drag of 7 points scrolls by as much, and its release chooses nothing.
    const float start = menu.scroll;
    shell.pointer(PointerPhase::Down, 0, middle.x, middle.y);
    shell.pointer(PointerPhase::Move, 0, middle.x, middle.y + 5);
    EXPECT_EQ(menu.scroll, start);  // within the threshold
    shell.pointer(PointerPhase::Move, 0, middle.x, middle.y + 7);
    // Past the threshold the scroll follows the whole distance from the press, so a 7 pt drag
    // scrolls 7 pt rather than 7 less the threshold.
    EXPECT_EQ(menu.scroll, start - 7);
    shell.pointer(PointerPhase::Move, 0, middle.x, middle.y + 2);  // once moved, every step scrolls
    // Moving back to 2 pt below the press leaves the scroll at start - 2, still measured from the
    // press.
    EXPECT_EQ(menu.scroll, start - 2);
    shell.pointer(PointerPhase::Up, 0, middle.x, middle.y + 2);
    EXPECT_EQ(shell.menuPage(), MenuPage::HowToPlay);
    // The release after a drag logs nothing, so the last line is still the page's own.
    EXPECT_EQ(shell.uiLog().back(), "ui menu how-to-play");
}

TEST_F(ShellTest, APressReleasedOnAnotherRowChoosesNothing) {
    clickSlot(kMenuSlot);
    const UiPoint white = centre(itemRect("White")), black = centre(itemRect("Black"));
    shell.pointer(PointerPhase::Down, 0, white.x, white.y);
    shell.pointer(PointerPhase::Move, 0, white.x + 3, white.y);
    // A 3 pt move keeps the press on White.
    EXPECT_EQ(shell.pressedMenuRow()->label, "White");
    shell.pointer(PointerPhase::Move, 0, black.x, black.y);
    shell.pointer(PointerPhase::Up, 0, black.x, black.y);
    // Releasing over Black, a different row from the one pressed, sends no opponent and keeps
    // Nobody. Only the opening line is in the log.
    EXPECT_TRUE(asked.opponents.empty());
    EXPECT_EQ(shell.opponentChoice(), OpponentChoice::Nobody);
    EXPECT_EQ(shell.uiLog().size(), 1u);
}

TEST_F(ShellTest, AccountSectionFollowsTheStatus) {
    struct Case {
        AccountStatus status;
        Lines rows;        // the labels of the elements with an action, between Strong and How to play
        Lines paragraphs;  // in the account section
    };
    const Case cases[] = {
        {{AccountStatusKind::LoggedOut, "", ""}, {"Log in", "Create account"}, {}},
        {{AccountStatusKind::LoggedOut, "", "The login did not finish."},
         {"Log in", "Create account"},
         {"The login did not finish."}},
        {{AccountStatusKind::Browser, "", ""}, {"Cancel"}, {"Continue in your browser."}},
        {{AccountStatusKind::Busy, "", ""}, {}, {"One moment…"}},
        {{AccountStatusKind::LoggedIn, "ann", ""}, {"Multiplayer", "Log out", "Delete account"}, {"Logged in as ann"}},
        {{AccountStatusKind::LoggedIn, "", ""}, {"Multiplayer", "Log out", "Delete account"}, {"Logged in"}},
        {{AccountStatusKind::Deleting, "ann", ""}, {"Cancel"}, {"Confirm in your browser to delete your account."}},
    };
    for (const Case& c : cases) {
        // The trace joins notice, user name and kind so that a failing case can be told apart.
        SCOPED_TRACE(c.status.notice + c.status.userName + std::to_string(int(c.status.kind)));
        shell.onAccount(c.status);
        Lines rows, paragraphs;
        bool inAccount = false;
        for (const MenuItem& item : shell.menu().items) {
            // Each heading switches the collection on or off, so only the elements under the
            // Account heading count.
            if (item.kind == MenuItemKind::Heading) inAccount = item.label == "Account";
            // The walk stops at How to play, the first row after the account section.
            if (item.label == "How to play") break;
            if (!inAccount) continue;
            if (item.kind == MenuItemKind::Paragraph) paragraphs.push_back(item.label);
            if (item.action != MenuAction::None) rows.push_back(item.label);
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(paragraphs, c.paragraphs);
    }
}

TEST_F(ShellTest, AccountRowsSendTheirRequests) {
    // On the 1280 x 960 tablet the whole page fits, so every row can be clicked without scrolling.
    shell.configure(screenMetricsFor(1280, 960, 1280));  // room for the whole page
    shell.onAccount({AccountStatusKind::LoggedOut, "", ""});
    clickSlot(kMenuSlot);
    clickItem("Log in");
    clickItem("Create account");
    shell.onAccount({AccountStatusKind::Browser, "", ""});
    clickItem("Cancel");
    shell.onAccount({AccountStatusKind::LoggedIn, "ann", ""});
    clickItem("Log out");
    clickItem("Privacy");
    // Privacy sends no account request; it goes to the link recorder with the full address.
    EXPECT_EQ(asked.account, (std::vector<AccountRequest>{AccountRequest::LogIn, AccountRequest::CreateAccount,
                                                          AccountRequest::CancelLogin, AccountRequest::LogOut}));
    EXPECT_EQ(asked.links, Lines{std::string(kPrivacyAddress)});
    EXPECT_EQ(logSince(1), (Lines{"ui menu log-in", "ui menu create-account", "ui menu cancel-login", "ui menu log-out",
                                  "ui menu privacy " + std::string(kPrivacyAddress)}));
    EXPECT_TRUE(kPrivacyAddress.starts_with("https://"));

    clickItem("Delete account");
    EXPECT_EQ(shell.menuPage(), MenuPage::DeleteAccount);
    EXPECT_EQ(shell.uiLog().back(), "ui menu delete-account");
    clickItem("Close");
    clickItem("Multiplayer");
    EXPECT_EQ(shell.menuPage(), MenuPage::Multiplayer);
    EXPECT_EQ(shell.playerRows().state, ListState::Loading);
    // logSince(6) skips the opening line and the five requests above. Close on the Delete account
    // page goes back ("ui menu back") before Multiplayer opens its page with the player list still
    // loading.
    EXPECT_EQ(logSince(6), (Lines{"ui menu delete-account", "ui menu back", "ui menu multiplayer"}));

    // Logging out on an online page goes back to the main page and says so; the menu stays open.
    shell.onAccount({AccountStatusKind::LoggedOut, "", ""});
    // Logging out while on the Multiplayer page returns the menu to its main page instead of
    // closing it.
    EXPECT_EQ(shell.menuPage(), MenuPage::Main);
    EXPECT_TRUE(shell.menuOpen());
    EXPECT_EQ(shell.uiLog().back(), "ui menu players-online closed: logged out");
}

TEST_F(ShellTest, MultiplayerRowShowsTheCount) {
    shell.onAccount({AccountStatusKind::LoggedIn, "ann", ""});
    // onAccount returns false for a status equal to the current one.
    EXPECT_FALSE(shell.onAccount({AccountStatusKind::LoggedIn, "ann", ""}));
    auto multiplayerRow = [&]() -> const MenuItem& {
        for (const MenuItem& item : shell.menu().items)
            if (item.action == MenuAction::Multiplayer) return item;
        throw std::runtime_error("no Multiplayer row");
    };
    EXPECT_EQ(multiplayerRow().score, "");
    EXPECT_TRUE(shell.setMultiplayerCount(3));
    // setMultiplayerCount returns true only when the count changes.
    EXPECT_FALSE(shell.setMultiplayerCount(3));
    EXPECT_EQ(multiplayerRow().score, "3");
    EXPECT_EQ(multiplayerRow().scoreTone, ScoreTone::Even);
    EXPECT_FALSE(multiplayerRow().scoreBelow);
    EXPECT_TRUE(shell.setMultiplayerCount(-3));
    // A negative count is stored as 0, and a count of 0 shows no badge.
    EXPECT_EQ(shell.multiplayerCount(), 0);
    EXPECT_EQ(multiplayerRow().score, "");
}

// The page layout on its own, at the phone's metrics.
struct MenuLayoutTest : ::testing::Test {
    // Layout inputs kept across each case: phone metrics, no account status, and online entries
    // that stay empty until a case adds some.
    const ShellMetrics metrics = phoneMetrics();
    const std::optional<AccountStatus> account;
    MenuEntryList entries;

    // The board is a boardWidth square at the origin. The opponent is Nobody, the strength Steady
    // and the version 1.6.2, so only the page, the board, the area and the scale vary.
    MenuLayout layOut(MenuPage page, float boardWidth, UiRect area, float uiScale = 1) {
        return layOutMenuItems({page,
                                metrics,
                                uiScale,
                                {0, 0, boardWidth, boardWidth},
                                area,
                                generatedAtlas(),
                                OpponentChoice::Nobody,
                                Strength::Steady,
                                account,
                                "1.6.2",
                                0,
                                entries});
    }
};

TEST_F(MenuLayoutTest, DegenerateBoardAndArea) {
    // A board narrower than both margins: the panel and every element have no width, text
    // wraps at every space, and the panel's height still follows the content.
    const MenuLayout narrow = layOut(MenuPage::HowToPlay, 30, {0, 0, 300, 400});
    EXPECT_EQ(narrow.panel.w, 0);
    // With a board of 30 pt and margins of 32 pt the panel has no width, and it sits at the area's
    // centre, 300 / 2 = 150.
    EXPECT_EQ(narrow.panel.x, 150);
    for (const MenuItem& item : narrow.items) EXPECT_EQ(item.rect.w, 0) << item.label;
    EXPECT_EQ(narrow.items[0].rect.h, 3 * 20);  // "How", "to", "play": one word a line
    // The panel takes the area's height less two 16 pt margins, 400 - 32 = 368, and whatever does
    // not fit becomes largestScroll.
    EXPECT_EQ(narrow.panel.h, 400 - 32);
    EXPECT_EQ(narrow.largestScroll, narrow.contentHeight - 368);

    // An area no higher than both margins: no panel height, everything scrolls.
    const MenuLayout low = layOut(MenuPage::Main, 366, {0, 0, 390, 32});
    // An area of 32 pt is used up by the margins: the panel has height 0 at y 16, and the whole
    // content is scroll range.
    EXPECT_EQ(low.panel.h, 0);
    EXPECT_EQ(low.panel.y, 16);
    EXPECT_EQ(low.largestScroll, low.contentHeight);
}

TEST_F(MenuLayoutTest, TrioStandsInAColumnWhenAThirdIsTooNarrow) {
    // Board 200: panel 168, content 136, a third of (136 - 16) is 40 pt, too little for
    // "Nobody" with 6 pt either side.
    const MenuLayout layout = layOut(MenuPage::Main, 200, {0, 0, 390, 800});
    const MenuItem* trio = &layout.items[1];
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(trio[i].kind, MenuItemKind::Choice);
        EXPECT_EQ(trio[i].rect.x, 16);
        EXPECT_EQ(trio[i].rect.w, 136);
        EXPECT_EQ(trio[i].rect.h, 48);
        // The choices stand one per row, each the full content width, at y 42, 98 and 154, which
        // are 48 + 8 pt apart.
        EXPECT_EQ(trio[i].rect.y, 42 + float(i) * (48 + 8));
    }
    // The heading follows the last choice's bottom (42 + 3 x 48 + 2 x 8 = 202) plus a 16 pt gap,
    // at 218.
    EXPECT_EQ(layout.items[4].rect.y, 42 + 3 * 48 + 2 * 8 + 16);  // the Strength heading
}

TEST_F(MenuLayoutTest, OnlineEntriesKeepTheirFieldsAndBadges) {
    addMenuEntry(entries, MenuEntryKind::Heading, "Players");
    MenuEntry& ann = addMenuEntry(entries, MenuEntryKind::Row, "Ann", MenuAction::Player, 4);
    ann.score = "3/1";
    ann.scoreTone = ScoreTone::Ahead;
    ann.offline = true;
    addMenuEntry(entries, MenuEntryKind::Row, "Bartholomew-Fitzgerald-Longname", MenuAction::Player, 5).score = "12/30";
    addMenuEntry(entries, MenuEntryKind::Choice, "Harassment", MenuAction::ReportReason, 1).chosen = true;
    entries.closeLabel = "Cancel";
    const MenuLayout layout = layOut(MenuPage::Multiplayer, 366, {0, 0, 390, 800});
    // Five items: the heading, two player rows, the report choice and the Close row.
    ASSERT_EQ(layout.items.size(), 5u);
    const MenuItem& first = layout.items[1];
    // The value passed to addMenuEntry comes back as the item's index, along with its offline flag
    // and score tone.
    EXPECT_EQ(first.index, 4);
    EXPECT_TRUE(first.offline);
    EXPECT_EQ(first.scoreTone, ScoreTone::Ahead);
    EXPECT_FALSE(first.scoreBelow);
    EXPECT_EQ(first.rect.h, 48);
    const MenuItem& second = layout.items[2];
    EXPECT_TRUE(second.scoreBelow);  // its one word does not fit beside the badge
    EXPECT_EQ(second.rect.y, first.rect.y + 48 + 8);
    // With its score moved below, the long row needs at least two 20 pt lines plus 12 pt, so it is
    // taller than 48 pt. The choice starts 8 pt below whatever height the row has.
    EXPECT_GE(second.rect.h, 20 + 20 + 12);
    const MenuItem& choice = layout.items[3];
    EXPECT_EQ(choice.rect.y, second.rect.y + second.rect.h + 8);
    EXPECT_TRUE(choice.chosen);
    const MenuItem& close = layout.items[4];
    EXPECT_EQ(close.label, "Cancel");
    EXPECT_EQ(close.action, MenuAction::Close);
    // The Close row starts at the choice's 48 pt height plus 2 pt plus the 8 pt gap.
    EXPECT_EQ(close.rect.y, choice.rect.y + 48 + 2 + 8);
}

TEST(PrivacyLink, BreaksOnlyAfterASlash) {
    const ui::TextAtlas& atlas = generatedAtlas();
    const std::string address = "https://zirn-chess.org/legal/privacy";
    // The scheme is dropped, and with room to spare the address stays on one line.
    EXPECT_EQ(privacyLinkText(atlas, address, 16, 1000), "zirn-chess.org/legal/privacy");
    const float host = textWidth(atlas, "zirn-chess.org/legal/", 16);
    // A width exactly equal to the first piece's width still holds that piece, so the break falls
    // only before "privacy".
    EXPECT_EQ(privacyLinkText(atlas, address, 16, host), "zirn-chess.org/legal/\nprivacy");
    // A piece wider than the width stands alone on its line.
    EXPECT_EQ(privacyLinkText(atlas, address, 16, 10), "zirn-chess.org/\nlegal/\nprivacy");
    // Even at width 0 a single piece is kept whole on its line.
    EXPECT_EQ(privacyLinkText(atlas, "https://a/", 16, 0), "a/");
}

TEST(MenuTexts, TitleAndAccount) {
    EXPECT_EQ(titleLine("1.6.2"), "Zirn Chess 1.6.2");
    // A logged-in status with a name adds "as" and the name; without a name it reads only "Logged
    // in".
    EXPECT_EQ(accountText({AccountStatusKind::LoggedIn, "ann", ""}), "Logged in as ann");
    EXPECT_EQ(accountText({AccountStatusKind::LoggedIn, "", ""}), "Logged in");
}

}  // namespace
}  // namespace chess::testing
