#pragma once

#include <optional>
#include <utility>

#include "board/hot_seat.h"
#include "board/plane_pick.h"
#include "online/online_game.h"

namespace chess::testing {

// The board side of a window run as the controller sees it: the first online game puts the
// local game aside, leaving puts it back.
struct BoardSession {
    PlanePick pick;
    HotSeat board{&pick, 800, 600};
    std::optional<rules::Game> savedGame;
    std::optional<std::optional<rules::Color>> savedSide;

    BoardHooks hooks() {
        BoardHooks h;
        h.hotSeat = &board;
        h.show = [this](rules::Game game, rules::Color remoteSide) {
            if (!savedGame) {
                savedGame = board.game;
                savedSide = board.opponentSide;
            }
            board.loadGame(std::move(game));
            board.opponentSide = remoteSide;
        };
        h.replace = [this](rules::Game game) {
            if (savedGame) board.loadGame(std::move(game));
        };
        h.leave = [this] {
            if (!savedGame) return;
            board.loadGame(std::move(*savedGame));
            board.opponentSide = *savedSide;
            savedGame.reset();
            savedSide.reset();
        };
        return h;
    }
};

}  // namespace chess::testing
