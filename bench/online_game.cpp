// zirn-bench online-game: what the online controller's frame costs the window: one update with
// 50, 500 and 5,000 players loaded, both games lists and the player's record read, and a game of
// 300 plies on the board that the server's copy matches, so that every frame compares the two.
#include "online/online_game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "bench/atlas_path.h"
#include "bench/command.h"
#include "bench/online_answers.h"
#include "bench/timing.h"
#include "board/hot_seat.h"
#include "board/plane_pick.h"
#include "online/online.h"
#include "rules/notation.h"
#include "tests/online/fake_client.h"
#include "ui/shell/mobile_shell.h"
#include "ui/text/text_atlas.h"

namespace chess::bench {
namespace {

using namespace std::chrono_literals;
using net::testing::FakeClient;

// A legal game of the given length, its moves picked by a fixed sequence; empty when every
// sequence tried ended the game early.
std::vector<std::string> longGame(std::size_t plies) {
    // Seeds 1 to 199 each drive a linear congruential generator whose upper bits pick among the
    // legal moves; the first seed reaching the length wins.
    for (unsigned seed = 1; seed < 200; ++seed) {
        rules::Game game;
        unsigned state = seed;
        while (game.moves.size() < plies && game.result == rules::GameResult::Ongoing) {
            const rules::MoveList moves = game.legalMoves();
            state = state * 1103515245u + 12345u;
            game.play(moves.moves[(state >> 16) % moves.count]);
        }
        // A seed whose game ended before the wanted length is dropped and the next seed is tried.
        if (game.moves.size() == plies && game.result == rules::GameResult::Ongoing) return movesToText(game);
    }
    return {};
}

// Returns 1 when the game or the players list failed to load, and 0 after printing the timing.
int benchUpdate(const ui::TextAtlas& atlas, const std::vector<std::string>& moves, int players, int runs) {
    std::string gameMoves;
    // Builds the JSON list body without brackets: moves e2e4 and e7e5 give "e2e4","e7e5", and the
    // brackets come from the answer text below.
    for (const std::string& m : moves) gameMoves += (gameMoves.empty() ? "\"" : ",\"") + m + "\"";
    FakeClient client;
    // The fake service answers game g0 with these moves and marks every listed game with result
    // 1-0.
    answerAsLoadedService(client, players, "1-0",
                          R"({"you":"white","player":"p1","display_name":"Ann","moves":[)" + gameMoves + "]}");
    const std::unique_ptr<net::Online> loaded = loadedOnline(client);
    net::Online& online = *loaded;

    PlanePick pick;
    HotSeat board(&pick, 1280, 960);
    MobileShell shell(&board, &atlas, "1.6.2", {}, kDragThresholdPoints);
    shell.configure(screenMetricsFor(1280, 960, 1280));
    BoardHooks hooks;
    hooks.hotSeat = &board;
    hooks.show = [&board](rules::Game g, rules::Color side) {
        board.loadGame(std::move(g));
        board.opponentSide = side;
    };
    OnlineGame controller(&online, std::move(hooks), {});
    controller.wantedGameId = "g0";
    // Keeps updating until the controller has put the wanted game on the board; there is no time
    // limit here.
    while (!controller.boardGameId) {
        controller.update(shell, true);
        std::this_thread::sleep_for(1ms);
    }
    controller.update(shell, true);
    // Both loads must match exactly, so that every timed frame compares a full 300-ply board and
    // the full players list.
    if (board.game.moves.size() != moves.size() || online.snapshot().players.size() != std::size_t(players)) {
        std::printf("online-game: the game or the players did not load\n");
        online.stop();
        return 1;
    }
    constexpr int kFrames = 100;
    // Each timed run covers 100 updates, so the spread below is rescaled from milliseconds per run
    // to microseconds per update.
    const Spread s = timeRuns(runs, [&] {
        for (int i = 0; i < kFrames; ++i) controller.update(shell, true);
    });
    char label[128];
    std::snprintf(label, sizeof label, "online-game: one update, %d players, 100 games, %zu plies on the board",
                  players, moves.size());
    // For example, a median of 5 ms for 100 frames prints 5 * 1000 / 100 = 50 us.
    printSpread(label, {s.min * 1000 / kFrames, s.median * 1000 / kFrames, s.max * 1000 / kFrames, s.runs}, "us");
    // Stopped on both the failing and the passing path before the fake client goes out of scope.
    online.stop();
    return 0;
}

int runOnlineGame(int argc, char** argv) {
    if (argc > 1) return 2;
    const int runs = argc == 1 ? std::max(1, std::atoi(argv[0])) : 20;
    // Without the atlas the command returns 1 and prints nothing of its own.
    const std::optional<ui::TextAtlas> atlas = loadAtlas(generatedAtlasPath());
    if (!atlas) return 1;
    const std::vector<std::string> moves = longGame(300);
    if (moves.empty()) {
        std::printf("online-game: no 300-ply game found\n");
        return 1;
    }
    // Stops at the first player count whose load failed, so later counts are not measured.
    for (int players : {50, 500, 5000})
        if (benchUpdate(*atlas, moves, players, runs) != 0) return 1;
    return 0;
}

const bool registered = registerCommand({"online-game", "[<runs>]", runOnlineGame});

}  // namespace
}  // namespace chess::bench
