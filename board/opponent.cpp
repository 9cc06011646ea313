#include "board/opponent.h"

#include <chrono>

#include "board/hot_seat.h"
#include "rules/notation.h"

namespace chess {

Opponent::Opponent(const rules::SearchLimits& searchLimits) : limits(searchLimits) { limits.stop = nullptr; }

Opponent::~Opponent() {
    stopFlag.exchange(true);
    if (task.valid()) task.wait();
}

std::string Opponent::positionKey(const HotSeat& board) {
    std::string key = rules::toFen(board.game.initial);
    for (const rules::Move& move : board.game.moves) key.append(" ").append(rules::moveText(move));
    return key;
}

std::optional<rules::SearchResult> Opponent::poll(const HotSeat& board) {
    const bool wanted = board.opponentToMove();
    if (task.valid()) {
        const bool fits = wanted && positionKey(board) == searchedKey;
        if (!fits) stopFlag.exchange(true);
        if (task.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
        // A fitting result waits in its task until the move on the board has arrived.
        if (fits && board.animation.active) return std::nullopt;
        // The search has ended, so the flag can be cleared first: a search that threw must not
        // leave it set for the next one.
        std::future<rules::SearchResult> finished = std::move(task);
        stopFlag.exchange(false);
        rules::SearchResult result = finished.get();
        if (fits) return result;
    }
    if (wanted) {
        searchedKey = positionKey(board);
        rules::SearchLimits taskLimits = limits;
        taskLimits.stop = &stopFlag;
        task =
            std::async(std::launch::async, [game = board.game, taskLimits] { return rules::search(game, taskLimits); });
    }
    return std::nullopt;
}

std::optional<rules::SearchResult> Opponent::searchNow(const HotSeat& board) const {
    if (!board.opponentToMove() || board.animation.active) return std::nullopt;
    return rules::search(board.game, limits);
}

}  // namespace chess
