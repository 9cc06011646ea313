/*
 * Names the shell's controls, decides whether each would act on the hot-seat board now, and turns
 * a press of Undo, Flip or Reset into the board's key command after that same check.
 */
#include "ui/shell/controls.h"

#include "board/hot_seat.h"

namespace chess {

std::string_view controlName(Control control) {
    switch (control) {
        case Control::Undo: return "Undo";
        case Control::Flip: return "Flip";
        case Control::Reset: return "Reset";
        case Control::Menu: return "Menu";
        case Control::Resign: return "Resign";
        case Control::Multiplayer: return "Multiplayer";
    }
    return {};
}

bool controlAvailable(const HotSeat& board, Control control) {
    switch (control) {
        case Control::Undo: {
            // Nothing is taken back while a move animates or while the opponent is to move.
            if (board.animation.active || board.opponentToMove()) return false;
            // With the opponent not to move, its colour to move means the game ended on its turn.
            const bool oneMove = !board.opponentSide || board.game.current.side == *board.opponentSide;
            // Example: after the player's move and the computer's reply, two moves come off, so at
            // least 2 must be recorded; one is enough in two-player play or when the game stopped
            // on the opponent's turn.
            return board.game.moves.size() >= (oneMove ? 1u : 2u);
        }
        case Control::Flip:
        case Control::Menu:
        case Control::Multiplayer: return true;
        case Control::Reset: return board.state != HotSeatState::PromotionChoice;
        case Control::Resign: return board.state != HotSeatState::GameOver;
    }
    return false;
}

bool pressControl(HotSeat& board, Control control) {
    const bool available = controlAvailable(board, control);
    if (!available) return false;
    switch (control) {
        case Control::Undo: board.command(Key::U); break;
        case Control::Flip: board.command(Key::F); break;
        case Control::Reset: board.command(Key::R); break;
        default: break;
    }
    return true;
}

}  // namespace chess
