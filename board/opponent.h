#pragma once

#include <atomic>
#include <future>
#include <optional>
#include <string>

#include "rules/search.h"

namespace chess {

class HotSeat;

// The computer's search for a board, on an asynchronous task of its own so that the frame
// loop never waits. The task searches a copy of the game and shares only the stop flag.
class Opponent {
public:
    explicit Opponent(const rules::SearchLimits& limits);
    // Stops a running search and waits for it to end.
    ~Opponent();
    Opponent(const Opponent&) = delete;
    Opponent& operator=(const Opponent&) = delete;

    // Once per frame. Starts a search when the board's opponent is to move, stops one that no
    // longer fits the board, and returns a result only for the position it was searched for,
    // while the opponent is still to move and no move animates. Never waits for a search.
    std::optional<rules::SearchResult> poll(const HotSeat& board);
    bool hasTask() const { return task.valid(); }
    // The same search, run at once on the calling thread.
    std::optional<rules::SearchResult> searchNow(const HotSeat& board) const;

    // The initial position's FEN followed by each move played: it changes with every move,
    // take-back or loaded game, even when the current position repeats.
    static std::string positionKey(const HotSeat& board);

    rules::SearchLimits limits;  // its stop pointer is always null

private:
    std::atomic<bool> stopFlag{false};
    std::future<rules::SearchResult> task;
    std::string searchedKey;
};

}  // namespace chess
