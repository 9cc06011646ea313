#pragma once

#include <array>

#include "rules/piece.h"
#include "rules/scores.h"

namespace chess::rules {

struct PieceScores;
struct Position;

inline constexpr std::array<int, 7> kPieceValue = {0, 100, 320, 330, 500, 900, 0};

constexpr int pieceValue(PieceType type) { return kPieceValue[int(type)]; }

// Position::evaluate from the position's piece sums, however they were kept.
int evaluate(const Position& position, const PieceScores& scores);

// Scores beyond kMateBound leave room for kMaxPly plies of mate distance.
bool isMateScore(int score);
// Moves to mate for the side to move: positive when it mates, negative when mated, 0 otherwise.
int mateInMoves(int score);

}  // namespace chess::rules
