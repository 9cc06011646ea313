#pragma once

#include <array>

#include "rules/evaluation.h"
#include "rules/piece.h"
#include "rules/piece_square_tables.h"
#include "rules/position.h"

namespace chess::rules {

namespace scoring {

// Material plus piece-square entry of every piece but the king, by colour, type and square.
// White reads the tables with their ranks flipped (index 0 is a8).
constexpr std::array<std::array<std::array<int, 64>, 7>, 2> pieceSquare() {
    constexpr const int* kTables[7] = {nullptr,    kPawnTable,  kKnightTable, kBishopTable,
                                       kRookTable, kQueenTable, nullptr};
    std::array<std::array<std::array<int, 64>, 7>, 2> m{};
    for (int c = 0; c < 2; ++c)
        for (int t = int(PieceType::Pawn); t <= int(PieceType::Queen); ++t)
            for (int sq = 0; sq < 64; ++sq)
                m[c][t][sq] = kPieceValue[t] + kTables[t][c == int(Color::White) ? sq ^ 56 : sq];
    return m;
}

constexpr std::array<int, 7> nonPawnValues() {
    std::array<int, 7> v{};
    for (int t = int(PieceType::Knight); t <= int(PieceType::Queen); ++t) v[t] = kPieceValue[t];
    return v;
}

inline constexpr auto kPieceSquare = pieceSquare();
inline constexpr auto kNonPawnValue = nonPawnValues();
inline constexpr std::array<int, 7> kCountsAsOther = {0, 1, 1, 1, 1, 1, 0};  // all but None and King

}  // namespace scoring

// The evaluation's sums per colour, which change piece by piece: material plus table
// entries, non-pawn material, and the number of pieces other than the king.
struct PieceScores {
    int score[2] = {};
    int nonPawn[2] = {};
    int others[2] = {};

    PieceScores() = default;
    explicit PieceScores(const Position& position) {
        for (int sq = 0; sq < 64; ++sq)
            if (!position.board[sq].empty()) add(position.board[sq], sq, 1);
    }

    // sign 1 puts the piece on the square, -1 lifts it.
    void add(Piece piece, int square, int sign) {
        const int c = int(piece.color), t = int(piece.type);
        score[c] += sign * scoring::kPieceSquare[c][t][square];
        nonPawn[c] += sign * scoring::kNonPawnValue[t];
        others[c] += sign * scoring::kCountsAsOther[t];
    }
};

}  // namespace chess::rules
