#include "rules/position.h"

#include <limits>

#include "rules/attack_tables.h"
#include "rules/board_bits.h"

namespace chess::rules {
namespace {

constexpr int kClockMax = std::numeric_limits<std::int32_t>::max();

// FEN admits clocks up to INT32_MAX; a move past that saturates instead of overflowing.
constexpr std::int32_t incremented(std::int32_t clock) { return clock < kClockMax ? clock + 1 : clock; }

}  // namespace

bool Position::isAttacked(int square, Color attacker) const {
    const BoardBits bits(*this);
    return bits.attacked(square, attacker, bits.occupied);
}

bool Position::inCheck() const { return isAttacked(kings[int(side)], opposite(side)); }

Undo Position::makeMove(Move move) {
    const Color us = side;
    Undo result{kEmpty, castling, enPassant, halfmoveClock, fullmoveNumber};
    const Piece mover = board[move.from];

    if (move.kind == MoveKind::EnPassant) {
        const int victim = move.to - pawnPush(us);
        result.captured = board[victim];
        board[victim] = kEmpty;
    } else {
        result.captured = board[move.to];
    }

    board[move.to] = move.kind == MoveKind::Promotion ? Piece{move.promotion, us} : mover;
    board[move.from] = kEmpty;

    if (isCastling(move)) {
        const RookHop rook = castlingRook(move);
        board[rook.to] = board[rook.from];
        board[rook.from] = kEmpty;
    }

    if (mover.type == PieceType::King) kings[int(us)] = move.to;
    halfmoveClock = (mover.type == PieceType::Pawn || !result.captured.empty()) ? 0 : incremented(halfmoveClock);
    castling &= kCastlingMask[move.from] & kCastlingMask[move.to];
    enPassant = move.kind == MoveKind::DoublePush ? (move.from + move.to) / 2 : -1;
    if (us == Color::Black) fullmoveNumber = incremented(fullmoveNumber);
    side = opposite(us);
    return result;
}

void Position::unmakeMove(Move move, const Undo& undo) {
    const Color us = opposite(side);
    if (move.kind == MoveKind::Promotion) {
        board[move.from] = Piece{PieceType::Pawn, us};
        board[move.to] = undo.captured;
    } else {
        board[move.from] = board[move.to];
        if (move.kind == MoveKind::EnPassant) {
            board[move.to] = kEmpty;
            board[move.to - pawnPush(us)] = undo.captured;
        } else {
            board[move.to] = undo.captured;
        }
        if (isCastling(move)) {
            const RookHop rook = castlingRook(move);
            board[rook.from] = board[rook.to];
            board[rook.to] = kEmpty;
        }
        if (board[move.from].type == PieceType::King) kings[int(us)] = move.from;
    }
    side = us;
    castling = undo.castling;
    enPassant = undo.enPassant;
    halfmoveClock = undo.halfmoveClock;
    fullmoveNumber = undo.fullmoveNumber;
}

bool Position::insufficientMaterial() const {
    int knights = 0, lightBishops = 0, darkBishops = 0;
    for (int sq = 0; sq < 64; ++sq) {
        switch (board[sq].type) {
            case PieceType::Pawn:
            case PieceType::Rook:
            case PieceType::Queen: return false;
            case PieceType::Knight: ++knights; break;
            case PieceType::Bishop: ((fileOf(sq) + rankOf(sq)) % 2 == 0 ? darkBishops : lightBishops)++; break;
            default: break;
        }
    }
    if (knights + lightBishops + darkBishops <= 1) return true;
    if (knights > 0) return false;
    return lightBishops == 0 || darkBishops == 0;
}

bool Position::enPassantCapturable() const {
    if (enPassant == -1) return false;
    for (Move m : legalMoves(*this))
        if (m.kind == MoveKind::EnPassant) return true;
    return false;
}

MoveList legalMoves(const Position& position) {
    MoveList list;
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
