#pragma once

#include <cstdint>

namespace chess::rules {

enum class Color : std::uint8_t { White = 0, Black = 1 };

constexpr Color opposite(Color c) { return Color(1 - int(c)); }

enum class PieceType : std::uint8_t { None = 0, Pawn, Knight, Bishop, Rook, Queen, King };

// One board cell; an empty cell is {None, White}.
struct Piece {
    PieceType type = PieceType::None;
    Color color = Color::White;

    constexpr bool empty() const { return type == PieceType::None; }
    friend constexpr bool operator==(Piece, Piece) = default;
};

constexpr Piece kEmpty{};

// Squares: file + 8 * rank, a1 = 0, h8 = 63, -1 for none.
constexpr int fileOf(int square) { return square & 7; }
constexpr int rankOf(int square) { return square >> 3; }
constexpr int makeSquare(int file, int rank) { return file + 8 * rank; }

// Colour-relative geometry: ranks counted from the colour's own side (its back rank is 0,
// its pawns start on 1 and promote on 7), and the square step of its pawns' push.
constexpr int relativeRank(Color c, int rank) { return c == Color::White ? rank : 7 - rank; }
constexpr int pawnPush(Color c) { return c == Color::White ? 8 : -8; }

}  // namespace chess::rules
