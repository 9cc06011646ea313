/*
 * Tests how the shell routes pointer, mouse, wheel and key input. A press on a control slot acts
 * only if the pointer is still over it when released. Presses on the board go to the touch tracker
 * in pixels, and hover names the element under the cursor. An open menu takes the wheel and Esc
 * but passes other keys on. Each test drives the ShellTest fixture's shell and board, then checks
 * both the effect on the board or game and the exact ui log lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "tests/ui/shell_fixture.h"
#include "ui/shell/layout_report.h"

namespace chess::testing {
namespace {

// Slot indices as the shell lays them out; slot 4 answers slotAt only after an account status has
// made the multiplayer button shown (see the last test).
constexpr std::int64_t kUndo = 0, kFlip = 1, kReset = 2, kMenu = 3, kMultiplayer = 4;

TEST_F(ShellTest, UndoIsUnavailableAtTheStartAndUndoesAfterAMove) {
    clickSlot(kUndo);
    // With no move played, Undo logs that it is unavailable and does nothing.
    EXPECT_EQ(shell.uiLog(), Lines{"ui control Undo unavailable"});
    ASSERT_TRUE(board.game.play(move(board, "e2e4")));
    clickSlot(kUndo);
    EXPECT_TRUE(board.game.moves.empty());

    // Pressed, dragged off and released elsewhere: cancelled, nothing undone.
    ASSERT_TRUE(board.game.play(move(board, "e2e4")));
    const UiPoint undo = centre(shell.slotRect(kUndo));
    shell.pointer(PointerPhase::Down, 0, undo.x, undo.y);
    EXPECT_EQ(shell.pressedControl(), Control::Undo);
    shell.pointer(PointerPhase::Move, 0, undo.x, undo.y - 100);
    // Moving off the control drops it as pressed while the pointer stays down, so the release that
    // follows cannot fire it.
    EXPECT_EQ(shell.pressedControl(), std::nullopt);  // no longer over it
    shell.pointer(PointerPhase::Up, 0, undo.x, undo.y - 100);
    EXPECT_EQ(board.game.moves.size(), 1u);
    // logSince(1) skips the unavailable line: the successful undo logs its one line, and the
    // dragged-off press logs only its cancel.
    EXPECT_EQ(logSince(1), (Lines{"ui control Undo", "ui control Undo cancelled"}));
}

TEST_F(ShellTest, FlipAndResetActOnTheView) {
    const float yaw = board.orbit.yaw;
    clickSlot(kFlip);
    // Flip turns the orbit by exactly 180 degrees of yaw; Reset undoes the zoom.
    EXPECT_EQ(board.orbit.yaw, yaw + 180);
    board.zoom(2);
    ASSERT_TRUE(board.zoomed);
    clickSlot(kReset);
    EXPECT_FALSE(board.zoomed);
    EXPECT_EQ(shell.uiLog(), (Lines{"ui control Flip", "ui control Reset"}));
}

TEST_F(ShellTest, HoverNamesTheElementUnderTheMouse) {
    const UiPoint flip = centre(shell.slotRect(kFlip)), undo = centre(shell.slotRect(kUndo));
    const UiPoint onBoard = centre(shell.layout().board);
    shell.cursorMoved(flip.x, flip.y);
    // Hover logs only on a change of element, so this one-point move inside Flip adds nothing.
    shell.cursorMoved(flip.x + 1, flip.y);  // the same element: no new line
    shell.cursorMoved(onBoard.x, onBoard.y);
    // Undo is unavailable and is not offered to hover, so the cursor still counts as over nothing
    // and no line is added after the board's "none".
    shell.cursorMoved(undo.x, undo.y);  // unavailable: not offered
    shell.cursorMoved(flip.x, flip.y);
    shell.cursorLeft();
    shell.cursorMoved(std::nan(""), 3);  // changes nothing
    // Trace: Flip gives control:Flip, the board gives none, Undo gives nothing, Flip again gives
    // control:Flip, leaving the window gives none, and the NaN move is dropped.
    EXPECT_EQ(shell.uiLog(),
              (Lines{"ui hover control:Flip", "ui hover none", "ui hover control:Flip", "ui hover none"}));
    EXPECT_EQ(shell.hoveredElement(), "");

    // Menu items by label; the menu hides the controls from the hover.
    shell.cursorMoved(flip.x, flip.y);
    clickSlot(kMenu);
    const UiPoint strong = centre(itemRect("Strong"));
    shell.cursorMoved(strong.x, strong.y);
    EXPECT_EQ(shell.uiLog().back(), "ui hover menu:Strong");
    // While a press is held the hover answers nothing.
    shell.pointer(PointerPhase::Down, 0, strong.x, strong.y);
    EXPECT_EQ(shell.hoveredElement(), "");
    // hoverCountsAt goes false while a press is held and true again once it is released.
    EXPECT_FALSE(shell.hoverCountsAt(strong.x, strong.y));
    shell.pointer(PointerPhase::Up, 0, strong.x, strong.y);
    EXPECT_TRUE(shell.hoverCountsAt(strong.x, strong.y));
}

TEST_F(ShellTest, MouseButtonsFromTheWindow) {
    std::pair<double, double> last{-1, -1};
    const float yaw = board.orbit.yaw;
    const UiPoint flip = centre(shell.slotRect(kFlip));
    // A button at a new point moves the cursor there first (hover and Move).
    shell.mouseButtonAt(true, last, 390, 844, flip.x, flip.y);
    EXPECT_EQ(last, (std::pair<double, double>{flip.x, flip.y}));
    shell.mouseButtonAt(false, last, 390, 844, flip.x, flip.y);
    EXPECT_EQ(shell.uiLog(), (Lines{"ui hover control:Flip", "ui control Flip"}));
    // A release outside the window cancels: nothing happens and nothing is logged.
    shell.mouseButton(true, 390, 844, flip.x, flip.y);
    // The release at x 400 lies past the width 390 passed with it, so the press ends as a cancel
    // with no action and no line; the log keeps its two lines.
    shell.mouseButton(false, 390, 844, 400, flip.y);
    EXPECT_EQ(shell.gesture().gesture, Gesture::Idle);
    EXPECT_EQ(shell.uiLog().size(), 2u);
    EXPECT_EQ(board.orbit.yaw, yaw + 180);  // turned once
}

TEST_F(ShellTest, BoardPressesReachTheTouchTrackerInPixels) {
    const UiRect& area = shell.layout().board;
    const UiPoint a{area.x + 100, area.y + 50}, b{area.x + 200, area.y + 60};
    shell.pointer(PointerPhase::Down, 1, a.x, a.y);
    EXPECT_EQ(shell.gesture().gesture, Gesture::BoardDrag);
    ASSERT_EQ(shell.touchTracker().touches().size(), 1u);
    // A point 100,50 points into the board reaches the tracker as 200,100.
    EXPECT_EQ(shell.touchTracker().touches()[0].x, 200);  // scale 2
    EXPECT_EQ(shell.touchTracker().touches()[0].y, 100);
    shell.pointer(PointerPhase::Down, 2, b.x, b.y);
    // A second finger on the board switches the tracker to a pinch; lifting it returns to a drag
    // while the gesture stays BoardDrag.
    EXPECT_EQ(shell.touchTracker().mode(), TouchMode::Pinch);
    shell.pointer(PointerPhase::Up, 2, b.x, b.y);
    EXPECT_EQ(shell.gesture().gesture, Gesture::BoardDrag);  // the first finger is still down
    EXPECT_EQ(shell.touchTracker().mode(), TouchMode::Drag);
    shell.pointer(PointerPhase::Up, 1, a.x, a.y);
    EXPECT_EQ(shell.gesture().gesture, Gesture::Idle);
    EXPECT_TRUE(shell.touchTracker().touches().empty());
    // Board gestures write nothing to the ui log.
    EXPECT_TRUE(shell.uiLog().empty());

    // Outside the board and every control: ignored.
    shell.pointer(PointerPhase::Down, 0, 2, 2);
    // A press on neither the board nor a control becomes Ignored, not Idle, until its release.
    EXPECT_EQ(shell.gesture().gesture, Gesture::Ignored);
    shell.pointer(PointerPhase::Up, 0, 2, 2);
}

TEST_F(ShellTest, OtherPointersDuringAControlPress) {
    const UiPoint flip = centre(shell.slotRect(kFlip));
    const UiPoint onBoard = centre(shell.layout().board);
    shell.pointer(PointerPhase::Down, 0, flip.x, flip.y);
    shell.pointer(PointerPhase::Down, 5, onBoard.x, onBoard.y);
    // While a control is pressed, a second pointer is listed in the gesture but its board press is
    // not passed to the touch tracker.
    EXPECT_EQ(shell.gesture().pointers, (std::vector<std::int64_t>{0, 5}));
    EXPECT_TRUE(shell.touchTracker().touches().empty());   // the board got nothing
    shell.pointer(PointerPhase::Move, 7, flip.x, flip.y);  // an unknown pointer
    shell.pointer(PointerPhase::Up, 5, onBoard.x, onBoard.y);
    // Neither the unknown pointer's move nor pointer 5's release ends the control press.
    EXPECT_EQ(shell.gesture().gesture, Gesture::ControlPress);
    EXPECT_TRUE(shell.uiLog().empty());
    // A Cancel ends it all without a word.
    shell.pointer(PointerPhase::Cancel, 0, flip.x, flip.y);
    EXPECT_EQ(shell.gesture().gesture, Gesture::Idle);
    EXPECT_TRUE(shell.gesture().pointers.empty());
    EXPECT_FALSE(shell.pressedControl());
    // After the Cancel there is no press left, so this release does not fire Flip.
    shell.pointer(PointerPhase::Up, 0, flip.x, flip.y);  // no longer down
    EXPECT_TRUE(shell.uiLog().empty());
}

TEST_F(ShellTest, WheelZoomsTheBoardOnlyWhenTheMenuIsClosed) {
    const UiPoint onBoard = centre(shell.layout().board);
    const float distance = board.orbit.distance;
    shell.scroll(onBoard.x, onBoard.y, 1);
    // A positive scroll over the board moves the camera closer.
    EXPECT_LT(board.orbit.distance, distance);
    const float zoomed = board.orbit.distance;
    const UiPoint flip = centre(shell.slotRect(kFlip));
    shell.wheel(flip.x, flip.y, 1);
    shell.wheel(onBoard.x, onBoard.y, std::numeric_limits<float>::infinity());
    shell.wheel(onBoard.x, onBoard.y, 0);
    // A wheel over a control, an infinite delta and a zero delta all leave the distance as it was.
    EXPECT_EQ(board.orbit.distance, zoomed);
    clickSlot(kMenu);
    shell.wheel(2, 2, -1);  // on the scrim
    EXPECT_EQ(board.orbit.distance, zoomed);
    // The only line is the menu opening; no wheel event logged anything.
    EXPECT_EQ(shell.uiLog().size(), 1u);
}

TEST_F(ShellTest, KeysReachTheBoardExceptEscWithTheMenuOpen) {
    ASSERT_TRUE(board.game.play(move(board, "e2e4")));
    // Key codes 5 and 6 act as Undo and Flip, as the comments name them.
    shell.key(board, 5);  // U
    EXPECT_TRUE(board.game.moves.empty());
    const float yaw = board.orbit.yaw;
    shell.key(board, 6);  // F
    EXPECT_EQ(board.orbit.yaw, yaw + 180);
    clickSlot(kMenu);
    shell.key(board, 6);  // keys reach the board with the menu open too
    EXPECT_EQ(board.orbit.yaw, yaw + 360);
    // escape returns true when it closed the menu and false when there was none to close.
    EXPECT_TRUE(shell.escape());
    EXPECT_FALSE(shell.escape());
    shell.key(board, 200);  // no command
    EXPECT_EQ(shell.uiLog(), (Lines{"ui control Menu opens the menu", "ui key Esc closes the menu"}));
}

TEST_F(ShellTest, MultiplayerButtonOpensLogInOrPlayers) {
    // Before any account status there is no multiplayer button: the status area finds no slot, and
    // controlRect has no rectangle for Multiplayer.
    EXPECT_EQ(shell.slotAt(centre(shell.layout().status).x, 1), std::nullopt);
    EXPECT_FALSE(shell.controlRect(Control::Multiplayer));
    EXPECT_TRUE(shell.onAccount({AccountStatusKind::LoggedOut, "", ""}));
    ASSERT_TRUE(shell.layout().multiplayerShown);  // the first status lays the shell out again
    EXPECT_EQ(describeLayout(shell)[2].substr(describeLayout(shell)[2].find(", Multiplayer")),
              ", Multiplayer 12,544 366x56 pt centre 195,572");
    EXPECT_EQ(shell.controlRect(Control::Multiplayer)->y, shell.layout().multiplayer.y);
    EXPECT_EQ(shell.controlRect(Control::Undo)->x, shell.layout().slots[0].x);
    // Resign has no rectangle while no online game is on the board.
    EXPECT_FALSE(shell.controlRect(Control::Resign));
    EXPECT_EQ(shell.slotAt(centre(shell.layout().multiplayer).x, centre(shell.layout().multiplayer).y), 4);

    clickSlot(kMultiplayer);
    EXPECT_EQ(shell.menuPage(), MenuPage::MultiplayerLogIn);
    // Logging in while the log-in page is open turns it into the players page.
    shell.onAccount({AccountStatusKind::LoggedIn, "ann", ""});
    EXPECT_EQ(shell.menuPage(), MenuPage::Multiplayer);
    shell.escape();
    // Once logged in, the same button opens the players page directly, with nothing on the menu
    // stack to go back to.
    clickSlot(kMultiplayer);
    EXPECT_EQ(shell.menuPage(), MenuPage::Multiplayer);
    EXPECT_TRUE(shell.menu().stack.empty());
    EXPECT_EQ(shell.uiLog(), (Lines{"ui control Multiplayer opens log-in", "ui menu multiplayer: logged in",
                                    "ui key Esc closes the menu", "ui control Multiplayer opens players"}));
}

}  // namespace
}  // namespace chess::testing
