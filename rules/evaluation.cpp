/*
 * Scores a position for the side to move by adding king-square table terms and an endgame mating
 * bonus to the per-colour piece sums, and converts mate scores into move counts.
 */
#include "rules/evaluation.h"

#include <cstdlib>

#include "rules/piece_scores.h"
#include "rules/piece_square_tables.h"
#include "rules/position.h"

namespace chess::rules {
namespace {

// Distance of a king from the four centre squares: 0 there, 3 on the edge.
int centreDistance(int square) {
    const int file = fileOf(square), rank = rankOf(square);
    const int fileDistance = file <= 3 ? 3 - file : file - 4;
    const int rankDistance = rank <= 3 ? 3 - rank : rank - 4;
    return fileDistance > rankDistance ? fileDistance : rankDistance;
}

// The sum of file and rank differences, from 0 to 14.
int kingDistance(int a, int b) { return std::abs(fileOf(a) - fileOf(b)) + std::abs(rankOf(a) - rankOf(b)); }

}  // namespace

bool isMateScore(int score) { return std::abs(score) > kMateBound; }

int mateInMoves(int score) {
    if (!isMateScore(score)) return 0;
    // kMateScore - 1 gives 1 and kMateScore - 3 gives 2.
    if (score > 0) return (kMateScore + 1 - score) / 2;
    return -((kMateScore - std::abs(score)) / 2);
}

int Position::evaluate() const { return rules::evaluate(*this, PieceScores(*this)); }

int evaluate(const Position& position, const PieceScores& scores) {
    const int* nonPawn = scores.nonPawn;
    int score[2] = {scores.score[0], scores.score[1]};
    // When both sides have at most 1230 non-pawn points, both kings read the endgame table.
    const bool endGame = nonPawn[0] <= 1230 && nonPawn[1] <= 1230;
    const int* kingTable = endGame ? kKingEndTable : kKingMiddleTable;
    const int* kings = position.kings;
    // XOR 56 flips White's rank, so both colours read the table from their own side: e1 (4) reads
    // entry 60.
    score[0] += kingTable[kings[0] ^ 56];
    score[1] += kingTable[kings[1]];
    for (int c = 0; c < 2; ++c) {
        const int lone = 1 - c;
        if (scores.others[lone] == 0 && nonPawn[c] >= 500)
            score[c] += 10 * centreDistance(kings[lone]) + 4 * (14 - kingDistance(kings[0], kings[1]));
    }
    return position.side == Color::White ? score[0] - score[1] : score[1] - score[0];
}

}  // namespace chess::rules
