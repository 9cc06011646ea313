#pragma once

#include <array>

#include "rules/piece.h"

namespace chess::rules {

struct BoardBits;
struct Position;

inline constexpr int kMateScore = 30000;

inline constexpr std::array<int, 7> kPieceValue = {0, 100, 320, 330, 500, 900, 0};

constexpr int pieceValue(PieceType type) { return kPieceValue[int(type)]; }

// Position::evaluate on bitboards the caller has already built for the position.
int evaluate(const Position& position, const BoardBits& bits);

// Scores beyond this leave room for 128 plies of mate distance.
bool isMateScore(int score);
// Moves to mate for the side to move: positive when it mates, negative when mated, 0 otherwise.
int mateInMoves(int score);

}  // namespace chess::rules
