#pragma once

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "board/hot_seat.h"
#include "rules/notation.h"

namespace chess::testing {

// A pick source that answers the square the test set and records where it was asked.
struct ScriptedPick : PickSource {
    int square = -1;
    int calls = 0;
    int lastX = -1, lastY = -1;

    int pick(const HotSeat&, int x, int y) override {
        ++calls;
        lastX = x;
        lastY = y;
        return square;
    }
};

inline rules::Position position(std::string_view fen) {
    std::string message;
    auto parsed = rules::parseFen(fen, &message);
    if (!parsed) throw std::runtime_error("bad test FEN: " + message);
    return *parsed;
}

inline rules::Move move(const HotSeat& board, std::string_view text) {
    auto found = board.game.current.findMove(text);
    if (!found) throw std::runtime_error("not a legal move: " + std::string(text));
    return *found;
}

// A game from the start position (or a FEN) with the moves given as text.
inline rules::Game gameOf(std::string_view moves, std::string_view fen = rules::kStartFen) {
    rules::Game game(position(fen));
    std::istringstream words{std::string(moves)};
    for (std::string word; words >> word;)
        if (!game.playText(word)) throw std::runtime_error("not a legal move: " + word);
    return game;
}

// Drives the board with words: a square name clicks it, "off" clicks beside the board,
// "key:X" sends a command (Esc, Q, R, B, N, U, F, CtrlQ).
inline void act(HotSeat& board, std::string_view script) {
    std::istringstream words{std::string(script)};
    for (std::string word; words >> word;) {
        if (word == "off") {
            board.clickSquare(-1);
        } else if (word.starts_with("key:")) {
            static const std::vector<std::string> kKeys = {"Esc", "Q", "R", "B", "N", "U", "F", "CtrlQ"};
            const auto key = std::find(kKeys.begin(), kKeys.end(), word.substr(4));
            if (key == kKeys.end()) throw std::runtime_error("unknown key " + word);
            board.command(Key(key - kKeys.begin()));
        } else if (auto square = rules::parseSquare(word)) {
            board.clickSquare(*square);
        } else {
            throw std::runtime_error("unknown action " + word);
        }
    }
}

// The trace lines written from line `from` on.
inline std::vector<std::string> linesSince(const HotSeat& board, std::size_t from) {
    return {board.traceLines.begin() + std::ptrdiff_t(std::min(from, board.traceLines.size())), board.traceLines.end()};
}

}  // namespace chess::testing
