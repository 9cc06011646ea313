#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "rules/move.h"
#include "rules/position.h"

namespace chess::rules {

enum class GameResult : std::uint8_t {
    Ongoing = 0,
    WhiteWinsByCheckmate,
    BlackWinsByCheckmate,
    Stalemate,
    InsufficientMaterial,
    ThreefoldRepetition,
    FiftyMoveRule,
};

std::string_view resultText(GameResult result);
std::optional<Color> winner(GameResult result);

// One game from a starting position, with its history and automatic result.
struct Game {
    Position initial;
    Position current;
    std::vector<Move> moves;
    std::vector<Undo> undos;
    std::vector<PositionKey> keys;
    GameResult result = GameResult::Ongoing;

    Game();
    explicit Game(const Position& start);

    MoveList legalMoves() const;
    // Plays the legal move with this from, to and promotion (its kind is ignored).
    bool play(Move move);
    bool playText(std::string_view text);
    bool undo();
    int repetitionCount() const;
    void updateResult();
};

}  // namespace chess::rules
