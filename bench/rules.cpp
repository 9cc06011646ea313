// zirn-bench perft / search: the rules' speed on one thread.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "bench/command.h"
#include "rules/notation.h"
#include "rules/perft.h"
#include "rules/search.h"

namespace chess::bench {
namespace {

std::optional<rules::Position> readFen(const char* text) {
    std::string message;
    auto position = rules::parseFen(text, &message);
    if (!position) std::fprintf(stderr, "zirn-bench: %s\n", message.c_str());
    return position;
}

int runPerft(int argc, char** argv) {
    if (argc != 2) return 2;
    auto position = readFen(argv[0]);
    if (!position) return 1;
    const int depth = std::atoi(argv[1]);
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t nodes = rules::perft(*position, depth);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("perft %d nodes %llu ms %.1f nps %.0f\n", depth, static_cast<unsigned long long>(nodes), ms,
                ms > 0 ? double(nodes) / ms * 1000.0 : 0.0);
    return 0;
}

int runSearch(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 2;
    auto position = readFen(argv[0]);
    if (!position) return 1;
    rules::SearchLimits limits;
    limits.depth = std::atoi(argv[1]);
    limits.timeMs = argc == 3 ? std::atoi(argv[2]) : 0;
    const rules::SearchResult r = rules::searchPosition(*position, limits);
    std::printf("search depth %d best %s score %d nodes %llu ms %.1f nps %.0f\n", r.depth,
                rules::moveText(r.best).c_str(), r.score, static_cast<unsigned long long>(r.nodes), r.elapsedMs,
                r.elapsedMs > 0 ? double(r.nodes) / r.elapsedMs * 1000.0 : 0.0);
    return 0;
}

const bool registered = registerCommand({"perft", "\"<FEN>\" <depth>", runPerft}) &&
                        registerCommand({"search", "\"<FEN>\" <depth> [<time-ms>]", runSearch});

}  // namespace
}  // namespace chess::bench
