// zirn-bench perft / search: the rules' speed on one thread, as min and median of runs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/command.h"
#include "bench/rule_positions.h"
#include "bench/rule_runs.h"
#include "bench/timing.h"
#include "rules/notation.h"
#include "rules/perft.h"
#include "rules/search.h"

namespace chess::bench {
namespace {

// Makes each legal move in turn, counts the leaf nodes one ply shallower, then unmakes it so the
// next move starts from the same position; the printed lines add up to the total printed last. The
// caller only calls it when the depth is at least 1, so depth - 1 never goes below zero.
void printDivide(rules::Position position, int depth) {
    std::uint64_t total = 0;
    for (rules::Move m : rules::legalMoves(position)) {
        const rules::Undo undo = position.makeMove(m);
        const std::uint64_t count = rules::perft(position, depth - 1);
        position.unmakeMove(m, undo);
        std::printf("%s: %llu\n", rules::moveText(m).c_str(), static_cast<unsigned long long>(count));
        total += count;
    }
    std::printf("total: %llu\n", static_cast<unsigned long long>(total));
}

// Returns 2 for bad arguments, 1 when a FEN does not parse, and 0 otherwise; the positional
// arguments are either absent, meaning the built-in set, or a FEN and a depth.
int runPerft(int argc, char** argv) {
    RuleArgs args;
    if (!args.read(argc, argv, {"--divide"}) || (args.positional.size() != 0 && args.positional.size() != 2)) return 2;
    std::vector<BenchPosition> positions(std::begin(kPerftPositions), std::end(kPerftPositions));
    // A given FEN replaces the whole set under the name "fen"; atoi turns a depth that is not a
    // number into 0.
    if (!args.positional.empty()) positions = {{"fen", args.positional[0], std::atoi(args.positional[1])}};
    Totals totals;
    for (const BenchPosition& p : positions) {
        const auto position = readFen(p.fen);
        if (!position) return 1;
        // The divide listing is printed once before timing, so it adds nothing to the timed runs.
        if (args.has("--divide") && p.depth >= 1) printDivide(*position, p.depth);
        const PerftRun run = timePerft(*position, p.depth, args.runs);
        printRun("perft", p, run.nodes, run.ms, "");
        totals.add(run.nodes, run.ms);
    }
    // With a single position the total would only repeat its line.
    if (positions.size() > 1) totals.print("perft");
    return 0;
}

int runSearch(int argc, char** argv) {
    RuleArgs args;
    if (!args.read(argc, argv, {}) ||
        (args.positional.size() != 0 && args.positional.size() != 2 && args.positional.size() != 3))
        return 2;
    std::vector<BenchPosition> positions(std::begin(kSearchPositions), std::end(kSearchPositions));
    int timeMs = 0;
    if (!args.positional.empty()) {
        positions = {{"fen", args.positional[0], std::atoi(args.positional[1])}};
        // With no third argument the time stays 0 and the search runs to the given depth.
        if (args.positional.size() == 3) timeMs = std::atoi(args.positional[2]);
    }
    Totals totals;
    for (const BenchPosition& p : positions) {
        const auto position = readFen(p.fen);
        if (!position) return 1;
        rules::SearchResult result;
        // Each run overwrites the result, so the nodes, depth, move and score that are printed
        // come from the last run.
        const Spread ms = timeRuns(args.runs, [&] {
            result = rules::searchPosition(*position, {p.depth, timeMs, nullptr});
        });
        char detail[96];
        std::snprintf(detail, sizeof detail, " reached %d best %s score %d", result.depth,
                      rules::moveText(result.best).c_str(), result.score);
        printRun("search", p, result.nodes, ms, detail);
        totals.add(result.nodes, ms);
    }
    if (positions.size() > 1) totals.print("search");
    return 0;
}

const bool registered = registerCommand({"perft", "[\"<FEN>\" <depth>] [--divide] [--runs <n>]", runPerft}) &&
                        registerCommand({"search", "[\"<FEN>\" <depth> [<time-ms>]] [--runs <n>]", runSearch});

}  // namespace
}  // namespace chess::bench
