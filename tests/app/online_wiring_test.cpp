// The online side of a window run wired to the board's session: the controller reaches the
// session's board, its games go on the board through the session, and leaving restores the
// local game and its opponent.
#include "app/online_wiring.h"

#include <gtest/gtest.h>

#include "app/game_session.h"
#include "board/gl/gl_offscreen.h"
#include "tests/online/fake_client.h"
#include "tests/support/board_support.h"
#include "tests/support/gl_context.h"
#include "tests/ui/generated_atlas.h"
#include "ui/shell/mobile_shell.h"

namespace chess {
namespace {

const std::string kAssets = std::string(ZIRN_BUILD_DIR) + "/assets";

class OnlineWiringTest : public GlTest {};

TEST_F(OnlineWiringTest, TheControllerPlaysOnTheSessionsBoard) {
    net::testing::FakeClient client;
    GameSession session(kAssets, rules::Game().current, 320, 240, OpponentOptions{rules::Color::Black, {1, 0, nullptr}},
                        nullptr);
    const std::optional<rules::Move> e4 = session.board.game.current.findMove("e2e4");
    ASSERT_TRUE(e4);
    session.board.clickSquare(e4->from);
    session.board.clickSquare(e4->to);  // the local game has a move
    const std::vector<rules::Move> localMoves = session.board.game.moves;
    ASSERT_EQ(localMoves.size(), 1u);

    // Never signed in: nothing asks the account for a token, so none is needed here.
    OnlineServices services = makeOnlineGame("", &client, nullptr, &session, {}, nullptr);
    ASSERT_TRUE(services.online && services.inbox && services.onlineGame);
    OnlineGame& controller = *services.onlineGame;
    EXPECT_EQ(controller.hotSeat, &session.board);
    EXPECT_EQ(controller.inbox, services.inbox.get());

    MobileShell shell{&session.board, &ui::testing::generatedAtlas(), "1.0", ShellCallbacks{}, kDragThresholdPoints};
    net::OnlineView view;
    view.gameState = net::OnlineListState::Ready;
    view.game = net::GameDetail{"g1", rules::Color::Black, "p2", "Bob", {"d2d4"}, "open", "", "", 1};
    controller.wantedGameId = "g1";
    controller.loadGame(shell, view);
    EXPECT_EQ(session.board.opponentSide, rules::Color::White);
    EXPECT_EQ(movesToText(session.board.game), std::vector<std::string>{"d2d4"});
    EXPECT_EQ(session.board.viewSide, rules::Color::Black);

    controller.leaveGame(shell);
    EXPECT_EQ(session.board.game.moves, localMoves);
    EXPECT_EQ(session.board.opponentSide, rules::Color::Black);
    EXPECT_EQ(session.board.viewSide, rules::Color::White);
    // A second leave finds no local game saved and changes nothing.
    controller.leaveGame(shell);
    EXPECT_EQ(session.board.game.moves, localMoves);
    EXPECT_EQ(client.count(), 0u);

    services.inbox->stop();
    services.online->stop();
}

}  // namespace
}  // namespace chess
