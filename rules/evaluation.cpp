#include "rules/evaluation.h"

#include <bit>
#include <cstdlib>

#include "rules/board_bits.h"
#include "rules/position.h"

namespace chess::rules {
namespace {

// Piece-square tables from White's side: index 0 is a8, rank 8 first, files a to h.
// clang-format off
constexpr int kPawnTable[64] = {
     0,  0,  0,  0,  0,  0,  0,  0,
    50, 50, 50, 50, 50, 50, 50, 50,
    10, 10, 20, 30, 30, 20, 10, 10,
     5,  5, 10, 25, 25, 10,  5,  5,
     0,  0,  0, 20, 20,  0,  0,  0,
     5, -5,-10,  0,  0,-10, -5,  5,
     5, 10, 10,-20,-20, 10, 10,  5,
     0,  0,  0,  0,  0,  0,  0,  0};
constexpr int kKnightTable[64] = {
    -50,-40,-30,-30,-30,-30,-40,-50,
    -40,-20,  0,  0,  0,  0,-20,-40,
    -30,  0, 10, 15, 15, 10,  0,-30,
    -30,  5, 15, 20, 20, 15,  5,-30,
    -30,  0, 15, 20, 20, 15,  0,-30,
    -30,  5, 10, 15, 15, 10,  5,-30,
    -40,-20,  0,  5,  5,  0,-20,-40,
    -50,-40,-30,-30,-30,-30,-40,-50};
constexpr int kBishopTable[64] = {
    -20,-10,-10,-10,-10,-10,-10,-20,
    -10,  0,  0,  0,  0,  0,  0,-10,
    -10,  0,  5, 10, 10,  5,  0,-10,
    -10,  5,  5, 10, 10,  5,  5,-10,
    -10,  0, 10, 10, 10, 10,  0,-10,
    -10, 10, 10, 10, 10, 10, 10,-10,
    -10,  5,  0,  0,  0,  0,  5,-10,
    -20,-10,-10,-10,-10,-10,-10,-20};
constexpr int kRookTable[64] = {
     0,  0,  0,  0,  0,  0,  0,  0,
     5, 10, 10, 10, 10, 10, 10,  5,
    -5,  0,  0,  0,  0,  0,  0, -5,
    -5,  0,  0,  0,  0,  0,  0, -5,
    -5,  0,  0,  0,  0,  0,  0, -5,
    -5,  0,  0,  0,  0,  0,  0, -5,
    -5,  0,  0,  0,  0,  0,  0, -5,
     0,  0,  0,  5,  5,  0,  0,  0};
constexpr int kQueenTable[64] = {
    -20,-10,-10, -5, -5,-10,-10,-20,
    -10,  0,  0,  0,  0,  0,  0,-10,
    -10,  0,  5,  5,  5,  5,  0,-10,
     -5,  0,  5,  5,  5,  5,  0, -5,
      0,  0,  5,  5,  5,  5,  0, -5,
    -10,  5,  5,  5,  5,  5,  0,-10,
    -10,  0,  5,  0,  0,  0,  0,-10,
    -20,-10,-10, -5, -5,-10,-10,-20};
constexpr int kKingMiddleTable[64] = {
    -30,-40,-40,-50,-50,-40,-40,-30,
    -30,-40,-40,-50,-50,-40,-40,-30,
    -30,-40,-40,-50,-50,-40,-40,-30,
    -30,-40,-40,-50,-50,-40,-40,-30,
    -20,-30,-30,-40,-40,-30,-30,-20,
    -10,-20,-20,-20,-20,-20,-20,-10,
     20, 20,  0,  0,  0,  0, 20, 20,
     20, 30, 10,  0,  0, 10, 30, 20};
constexpr int kKingEndTable[64] = {
    -50,-40,-30,-20,-20,-30,-40,-50,
    -30,-20,-10,  0,  0,-10,-20,-30,
    -30,-10, 20, 30, 30, 20,-10,-30,
    -30,-10, 30, 40, 40, 30,-10,-30,
    -30,-10, 30, 40, 40, 30,-10,-30,
    -30,-10, 20, 30, 30, 20,-10,-30,
    -30,-30,  0,  0,  0,  0,-30,-30,
    -50,-30,-30,-30,-30,-30,-30,-50};
// clang-format on

// Indexed by piece type; kings read their own tables.
constexpr const int* kTables[6] = {nullptr, kPawnTable, kKnightTable, kBishopTable, kRookTable, kQueenTable};

// Distance of a king from the four centre squares: 0 there, 3 on the edge.
int centreDistance(int square) {
    const int file = fileOf(square), rank = rankOf(square);
    const int fileDistance = file <= 3 ? 3 - file : file - 4;
    const int rankDistance = rank <= 3 ? 3 - rank : rank - 4;
    return fileDistance > rankDistance ? fileDistance : rankDistance;
}

int kingDistance(int a, int b) { return std::abs(fileOf(a) - fileOf(b)) + std::abs(rankOf(a) - rankOf(b)); }

}  // namespace

bool isMateScore(int score) { return std::abs(score) > 29871; }

int mateInMoves(int score) {
    if (!isMateScore(score)) return 0;
    if (score > 0) return (30001 - score) / 2;
    return -((30000 - std::abs(score)) / 2);
}

int Position::evaluate() const { return rules::evaluate(*this, BoardBits(*this)); }

int evaluate(const Position& position, const BoardBits& bits) {
    int nonPawn[2] = {}, score[2] = {}, others[2] = {};
    for (int c = 0; c < 2; ++c) {
        for (int t = int(PieceType::Pawn); t <= int(PieceType::Queen); ++t) {
            const int* table = kTables[t];
            // White reads the table with its ranks flipped (index 0 is a8).
            const int flip = c == int(Color::White) ? 56 : 0;
            int count = 0;
            for (std::uint64_t set = bits.pieces[c][t]; set; set &= set - 1, ++count)
                score[c] += table[std::countr_zero(set) ^ flip];
            others[c] += count;
            score[c] += count * kPieceValue[t];
            if (t != int(PieceType::Pawn)) nonPawn[c] += count * kPieceValue[t];
        }
    }
    const bool endGame = nonPawn[0] <= 1230 && nonPawn[1] <= 1230;
    const int* kingTable = endGame ? kKingEndTable : kKingMiddleTable;
    const int* kings = position.kings;
    score[0] += kingTable[kings[0] ^ 56];
    score[1] += kingTable[kings[1]];
    for (int c = 0; c < 2; ++c) {
        const int lone = 1 - c;
        if (others[lone] == 0 && nonPawn[c] >= 500)
            score[c] += 10 * centreDistance(kings[lone]) + 4 * (14 - kingDistance(kings[0], kings[1]));
    }
    return position.side == Color::White ? score[0] - score[1] : score[1] - score[0];
}

}  // namespace chess::rules
