#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "rules/move.h"
#include "rules/piece.h"

namespace chess::rules {

enum CastlingRight : std::uint8_t {
    kWhiteKingside = 1,
    kWhiteQueenside = 2,
    kBlackKingside = 4,
    kBlackQueenside = 8,
};

// What makeMove hands back so that unmakeMove can restore the position.
struct Undo {
    Piece captured;
    std::uint8_t castling;
    std::int32_t enPassant;
    std::int32_t halfmoveClock;
    std::int32_t fullmoveNumber;
};

// A plain value; parseFen and startPosition produce them.
struct Position {
    Piece board[64];
    Color side;
    std::uint8_t castling;
    std::int32_t enPassant;
    std::int32_t halfmoveClock;
    std::int32_t fullmoveNumber;
    std::int32_t kings[2];

    bool isAttacked(int square, Color attacker) const;
    bool inCheck() const;

    void generatePseudoLegal(MoveList& list) const;
    // Appends the legal moves in pseudo-legal order; the position is left as found.
    void generateLegal(MoveList& list);

    Undo makeMove(Move move);
    void unmakeMove(Move move, const Undo& undo);

    bool insufficientMaterial() const;
    bool enPassantCapturable() const;

    // Static score in centipawns for the side to move.
    int evaluate() const;

    // The legal move that coordinate text names ("e2e4", "e7e8q").
    std::optional<Move> findMove(std::string_view text) const;

    friend bool operator==(const Position&, const Position&) = default;
};

MoveList legalMoves(const Position& position);

// The repetition key: en passant counts only when a capture there is legal.
struct PositionKey {
    Piece board[64];
    Color side;
    std::uint8_t castling;
    std::int32_t enPassant;

    PositionKey() = default;
    explicit PositionKey(const Position& position);
    // For callers that already know whether an en passant capture is legal.
    PositionKey(const Position& position, bool enPassantCapturable);

    // Field by field: the struct has padding, so never compare raw memory.
    friend bool operator==(const PositionKey&, const PositionKey&) = default;
};

}  // namespace chess::rules
