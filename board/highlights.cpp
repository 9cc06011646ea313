/*
 * Builds the flat highlights drawn over the board each frame from a HotSeat's state. While a move
 * animation runs, the only item is the turn marker for the side to move in the position before the
 * animation. Otherwise the selection state adds promotion choices, the selected square with its
 * targets, or game-over king marks. Then come a red check square, a pulsing frame on the
 * opponent's half while it is to move, and the turn marker, which is last and so lies on top.
 */
#include "board/highlights.h"

#include <algorithm>

#include "board/hot_seat.h"
#include "board/palette.h"

namespace chess {
namespace {

using rules::Color;

constexpr float kSquareLift = 0.001f;  // just above the squares
constexpr float kFrameLift = 0.005f;   // above the frame

constexpr std::uint32_t kGold = 0xF2C14E;
constexpr std::uint32_t kBlue = 0x6FA8DC;
constexpr std::uint32_t kRed = 0xD9534F;
constexpr std::uint32_t kGreen = 0x7FB069;
constexpr std::uint32_t kCyan = 0x7FD6F5;

// The board's edge on a side's own half, and the middle of that half's flanks.
float edgeZ(Color side) { return side == Color::White ? 0.25f : -0.25f; }
float flankZ(Color side) { return side == Color::White ? 0.121f : -0.121f; }

Vec3 onSquare(int square) {
    const SquareXZ c = centreOfSquare(square);
    return {c.x, kSquareLift, c.z};
}

Overlay squareMark(int square, std::uint32_t colour, float alpha) {
    return {OverlayKind::Square, onSquare(square), 0, 0, colour, alpha, 0, 0};
}

Overlay disc(Vec3 centre, float radius, std::uint32_t colour, float alpha) {
    return {OverlayKind::Disc, centre, radius, 0, colour, alpha, 0, 0};
}

Overlay bar(Vec3 centre, float halfWidth, float halfDepth, float alpha) {
    return {OverlayKind::Rect, centre, 0, 0, kCyan, alpha, halfWidth, halfDepth};
}

// A small disc on the frame at the middle of the side's own edge, sand for White and ink for
// Black.
Overlay turnMarker(Color side) {
    return disc({0, kFrameLift, edgeZ(side)}, 0.008f, side == Color::White ? kSand : kInk, 1);
}

void markKing(std::vector<Overlay>& items, const rules::Position& position, Color side) {
    const int king = position.kings[int(side)];
    // A king index outside 0..63 adds no mark instead of placing one off the board.
    if (king >= 0 && king < 64) items.push_back(squareMark(king, kGreen, 0.55f));
}

// Game over: the winner's king, both kings for a draw, nothing for an abort.
void gameOverMarks(std::vector<Overlay>& items, const HotSeat& board) {
    const rules::Position& position = board.game.current;
    // For a resignation the other side's king is marked; any other gameEnd value returns with no
    // mark.
    if (board.gameEnd) {
        if (*board.gameEnd == GameEnd::WhiteResigned) markKing(items, position, Color::Black);
        if (*board.gameEnd == GameEnd::BlackResigned) markKing(items, position, Color::White);
        return;
    }
    // Without a winner in the result both kings are marked.
    if (const auto winner = rules::winner(board.game.result)) return markKing(items, position, *winner);
    markKing(items, position, Color::White);
    markKing(items, position, Color::Black);
}

}  // namespace

std::vector<Overlay> buildOverlays(const HotSeat& board) {
    std::vector<Overlay> items;
    // Returning early keeps the targets and check mark from showing mid-move.
    if (board.animation.active) {
        items.push_back(turnMarker(board.animation.before.side));
        return items;
    }
    const Color toMove = board.game.current.side;
    switch (board.state) {
        case HotSeatState::PromotionChoice:
            for (int square : choiceSquares(board.promotionTo, toMove == Color::Black))
                items.push_back(squareMark(square, kGold, 0.45f));
            break;
        case HotSeatState::PieceSelected:
            items.push_back(squareMark(board.selected, kGold, 0.45f));
            for (int square : board.targets) {
                // A target listed in captures gets a ring with radii 0.022 to 0.028, so the piece
                // on that square stays visible; other targets get a solid disc.
                if (std::ranges::find(board.captures, square) != board.captures.end())
                    items.push_back({OverlayKind::Ring, onSquare(square), 0.028f, 0.022f, kBlue, 0.7f, 0, 0});
                else
                    items.push_back(disc(onSquare(square), 0.012f, kBlue, 0.7f));
            }
            break;
        // Game over returns before the check, opponent and turn marks.
        case HotSeatState::GameOver: gameOverMarks(items, board); return items;
        case HotSeatState::Idle: break;
    }
    if (const int check = board.checkSquare(); check != -1) items.push_back(squareMark(check, kRed, 0.55f));
    if (board.opponentToMove()) {
        const Color side = *board.opponentSide;
        const float alpha = board.thinkingPulse();
        // A half width of 0.258 is the 0.25 board edge plus the bar's 0.008 half depth, so the bar
        // reaches past the side bars at the corners.
        items.push_back(bar({0, kFrameLift, edgeZ(side)}, 0.258f, 0.008f, alpha));
        // Centred at 0.121 with half depth 0.121, a White side bar spans z from 0 to 0.242, which
        // is that half's flank up to the edge bar.
        items.push_back(bar({-0.25f, kFrameLift, flankZ(side)}, 0.008f, 0.121f, alpha));
        items.push_back(bar({0.25f, kFrameLift, flankZ(side)}, 0.008f, 0.121f, alpha));
    }
    items.push_back(turnMarker(toMove));
    return items;
}

}  // namespace chess
