// zirn-bench board: what the frame loop feels of the board: the longest opponent poll while a
// depth-64 search runs, the time from the stop request to the end of that search, and the
// start-view search on a size change.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "bench/command.h"
#include "bench/timing.h"
#include "board/camera.h"
#include "board/hot_seat.h"
#include "board/opponent.h"

namespace chess::bench {
namespace {

using namespace std::chrono_literals;

struct NoPick : PickSource {
    int pick(const HotSeat&, int, int) override { return -1; }
};

// A game of some length, so that the position key a poll builds is not trivially short.
rules::Game longGame(int plies) {
    rules::Game game;
    for (int i = 0; i < plies; ++i) {
        const rules::MoveList moves = game.legalMoves();
        if (moves.count == 0) break;
        game.play(moves[(i * 7) % moves.count]);
    }
    return game;
}

int runBoard(int argc, char** argv) {
    if (argc > 1) return 2;
    const double seconds = argc == 1 ? std::atof(argv[0]) : 1.0;
    if (!(seconds > 0)) return 2;
    NoPick pick;
    HotSeat board(&pick, longGame(80), 1280, 960);
    board.opponentSide = board.game.current.side;

    // Polls at about 2 kHz while the unbounded search runs on its task.
    std::vector<double> polls;
    double startPoll = 0;
    {
        Opponent opponent({64, 0, nullptr});
        const Clock::time_point first = Clock::now();
        opponent.poll(board);
        startPoll = microsecondsSince(first);
        const auto end =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (Clock::now() < end) {
            const Clock::time_point start = Clock::now();
            if (opponent.poll(board)) {
                std::fprintf(stderr, "zirn-bench: the depth-64 search ended early\n");
                return 1;
            }
            polls.push_back(microsecondsSince(start));
            std::this_thread::sleep_for(500us);
        }
    }

    // Stop latency: the destructor raises the stop flag and waits for the search to end.
    std::vector<double> stops;
    for (int i = 0; i < 20; ++i) {
        auto opponent = std::make_unique<Opponent>(rules::SearchLimits{64, 0, nullptr});
        opponent->poll(board);
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 5 * i));
        const Clock::time_point start = Clock::now();
        opponent.reset();
        stops.push_back(microsecondsSince(start) / 1000);
    }

    // The start view: a desktop size is settled at the first pitch, a tiny one runs every step.
    auto timeStartView = [](int width, int height) {
        std::vector<double> runs;
        for (int i = 0; i < 30; ++i) {
            const Clock::time_point start = Clock::now();
            const StartView view = startView(width, height, 1);
            runs.push_back(microsecondsSince(start));
            if (view.pitch < 0) std::abort();  // keeps the call
        }
        return runs;
    };
    const std::vector<double> tiny = timeStartView(100, 80);
    const std::vector<double> desktop = timeStartView(1280, 960);

    // A frame feels the longest poll and the longest stop, so those are printed beside the spread.
    const Spread poll = spreadOf(polls), stop = spreadOf(stops);
    printSpread("board poll-while-searching", poll, "us");
    std::printf("board poll-while-searching longest %.2f us; first poll (starts the search) %.1f us\n", poll.max,
                startPoll);
    printSpread("board stop-to-end", stop, "ms");
    std::printf("board stop-to-end longest %.3f ms\n", stop.max);
    printSpread("board start-view-100x80", spreadOf(tiny), "us");
    printSpread("board start-view-1280x960", spreadOf(desktop), "us");
    return 0;
}

const bool registered = registerCommand({"board", "[<seconds of polling>]", runBoard});

}  // namespace
}  // namespace chess::bench
