// FEN and move text. The first line is a FEN, every later word a move in coordinate text.
// Beyond not crashing: a FEN that reads writes back as one that reads to the same position,
// perft agrees with the legal moves and leaves the position as found, and every legal move's
// text names that move.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "rules/notation.h"
#include "rules/perft.h"
#include "rules/position.h"

using namespace chess::rules;

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void checkMoves(Position& position) {
    const MoveList moves = legalMoves(position);
    const Position before = position;
    require(perft(position, 1) == std::uint64_t(moves.count));
    std::uint64_t leaves = 0;
    for (Move move : moves) {
        const std::optional<Move> named = position.findMove(moveText(move));
        require(named && *named == move);
        const Undo undo = position.makeMove(move);
        leaves += perft(position, 1);
        position.unmakeMove(move, undo);
    }
    require(perft(position, 2) == leaves);
    require(position == before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const std::string fen = input.substr(0, lineEnd);

    std::string message;
    std::optional<Position> position = parseFen(fen, &message);
    if (!position) {
        require(!message.empty());
        return 0;
    }
    const std::string written = toFen(*position);
    const std::optional<Position> again = parseFen(written, &message);
    require(again && toFen(*again) == written);

    checkMoves(*position);
    if (lineEnd == std::string::npos) return 0;
    std::istringstream words(input.substr(lineEnd + 1));
    int played = 0;
    for (std::string word; played < 32 && words >> word;) {
        const std::optional<Move> move = position->findMove(word);
        if (!move) continue;
        require(position->findMove(moveText(*move)) == move);
        position->makeMove(*move);
        ++played;
        checkMoves(*position);
    }
    return 0;
}
