#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rules/move.h"
#include "rules/piece.h"
#include "rules/position.h"

namespace chess::rules {

inline constexpr std::string_view kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// On failure the optional is empty and *message (when given) holds the reason.
std::optional<Position> parseFen(std::string_view text, std::string* message);
std::string toFen(const Position& position);
Position startPosition();

// A whole base-10 field that fits a signed 32-bit integer.
std::optional<int> parseNumber(std::string_view field);

char pieceLetter(Piece piece);
std::optional<Piece> parsePieceLetter(char letter);

std::string squareName(int square);
std::optional<int> parseSquare(std::string_view text);

// Coordinate text: from, to, lower-case promotion letter ("e7e8q").
std::string moveText(Move move);

}  // namespace chess::rules
