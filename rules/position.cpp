/*
 * Implements Position's attack, check and move-making queries by handing off to BoardBits and the
 * move-making helpers. It also holds the material-draw test and the repetition key, whose en
 * passant square counts only when a legal en passant capture exists.
 */
#include "rules/position.h"

#include "rules/board_bits.h"
#include "rules/move_making.h"

namespace chess::rules {

bool Position::isAttacked(int square, Color attacker) const {
    // The bitboards are built from the board again on every call.
    const BoardBits bits(*this);
    return bits.attacked(square, attacker, bits.occupied);
}

bool Position::inCheck() const { return isAttacked(kings[int(side)], opposite(side)); }

Undo Position::makeMove(Move move) { return applyMove(*this, move); }

void Position::unmakeMove(Move move, const Undo& undo) { takeBackMove(*this, move, undo); }

bool Position::insufficientMaterial() const {
    int knights = 0, lightBishops = 0, darkBishops = 0;
    for (int sq = 0; sq < 64; ++sq) {
        switch (board[sq].type) {
            case PieceType::Pawn:
            case PieceType::Rook:
            case PieceType::Queen: return false;
            case PieceType::Knight: ++knights; break;
            // Square colour comes from the parity of file plus rank: a1 gives 0 + 0, even, so it
            // is counted dark.
            case PieceType::Bishop: ((fileOf(sq) + rankOf(sq)) % 2 == 0 ? darkBishops : lightBishops)++; break;
            default: break;
        }
    }
    // Bare kings, or kings with one knight or bishop in total, count as a material draw.
    if (knights + lightBishops + darkBishops <= 1) return true;
    if (knights > 0) return false;
    // With only bishops left, a draw holds just when all of them stand on one square colour.
    return lightBishops == 0 || darkBishops == 0;
}

bool Position::enPassantCapturable() const {
    if (enPassant == -1) return false;
    // A full legal generation is needed, since a pawn that is pinned or would leave its king in
    // check makes the square unusable.
    for (Move m : legalMoves(*this))
        if (m.kind == MoveKind::EnPassant) return true;
    return false;
}

MoveList legalMoves(const Position& position) {
    MoveList list;
    // generateLegal is not const because it makes and unmakes moves, so it runs on a copy.
    Position copy = position;
    copy.generateLegal(list);
    return list;
}

PositionKey::PositionKey(const Position& position) : PositionKey(position, position.enPassantCapturable()) {}

PositionKey::PositionKey(const Position& position, bool enPassantCapturable)
    : side(position.side), castling(position.castling), enPassant(enPassantCapturable ? position.enPassant : -1) {
    for (int sq = 0; sq < 64; ++sq) board[sq] = position.board[sq];
}

}  // namespace chess::rules
