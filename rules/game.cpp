/*
 * Runs one game from a start position. Play and undo keep moves, undos and keys in step, with one
 * key per position including the start, and every change ends with updateResult. A move is
 * accepted only while the result is Ongoing and only when it matches a generated legal move.
 */
#include "rules/game.h"

#include <algorithm>

#include "rules/notation.h"

namespace chess::rules {

std::string_view resultText(GameResult result) {
    switch (result) {
        case GameResult::Ongoing: return "ongoing";
        case GameResult::WhiteWinsByCheckmate: return "white wins by checkmate";
        case GameResult::BlackWinsByCheckmate: return "black wins by checkmate";
        case GameResult::Stalemate: return "draw by stalemate";
        case GameResult::InsufficientMaterial: return "draw by insufficient material";
        case GameResult::ThreefoldRepetition: return "draw by threefold repetition";
        case GameResult::FiftyMoveRule: return "draw by fifty-move rule";
    }
    // Reached only for a value outside the listed enumerators.
    return "unknown";
}

std::optional<Color> winner(GameResult result) {
    if (result == GameResult::WhiteWinsByCheckmate) return Color::White;
    if (result == GameResult::BlackWinsByCheckmate) return Color::Black;
    return std::nullopt;
}

Game::Game() : Game(startPosition()) {}

Game::Game(const Position& start) : initial(start), current(start) {
    keys.emplace_back(current);
    // The result is set at once, so a start position that is already mate or a draw is never
    // Ongoing.
    updateResult();
}

MoveList Game::legalMoves() const {
    if (result != GameResult::Ongoing) return MoveList{};
    return rules::legalMoves(current);
}

bool Game::play(Move move) {
    if (result != GameResult::Ongoing) return false;
    for (Move m : rules::legalMoves(current)) {
        if (!sameMove(m, move)) continue;
        // The generated move m is made and stored rather than the caller's, so every stored move
        // is one the generator produced.
        undos.push_back(current.makeMove(m));
        moves.push_back(m);
        // The key is pushed before updateResult, which reads keys.back() to count repetitions.
        keys.emplace_back(current);
        updateResult();
        return true;
    }
    return false;
}

bool Game::playText(std::string_view text) {
    const auto move = current.findMove(text);
    // The text only locates a move; play still checks that it is legal and that the game is
    // ongoing.
    return move && play(*move);
}

bool Game::undo() {
    if (moves.empty()) return false;
    current.unmakeMove(moves.back(), undos.back());
    moves.pop_back();
    undos.pop_back();
    keys.pop_back();
    // The result is recomputed, so undoing the final move of a finished game makes it Ongoing
    // again.
    updateResult();
    return true;
}

int Game::repetitionCount() const {
    // Only positions since the halfmove clock last reset can repeat: a clock of 4 with ten keys
    // counts the last five keys, the current one included.
    const int window = std::min<long>(current.halfmoveClock, long(keys.size()) - 1);
    if (window < 0) return 0;
    const PositionKey& last = keys.back();
    const auto end = keys.end();
    return int(std::count(end - 1 - window, end, last));
}

void Game::updateResult() {
    // Having no legal moves is tested first, so mate or stalemate takes precedence over every draw
    // rule.
    if (rules::legalMoves(current).count == 0) {
        if (!current.inCheck())
            result = GameResult::Stalemate;
        else
            result = current.side == Color::White ? GameResult::BlackWinsByCheckmate : GameResult::WhiteWinsByCheckmate;
    } else if (current.insufficientMaterial()) {
        result = GameResult::InsufficientMaterial;
    } else if (repetitionCount() > 2) {
        result = GameResult::ThreefoldRepetition;
    } else if (current.halfmoveClock >= 100) {
        // A clock of 100 half-moves is fifty moves by each side without a capture or pawn move.
        result = GameResult::FiftyMoveRule;
    } else {
        result = GameResult::Ongoing;
    }
}

}  // namespace chess::rules
