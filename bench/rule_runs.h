#pragma once

// What zirn-bench perft, search and compare share: their arguments, the timed perft and
// the lines they print.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "bench/rule_positions.h"
#include "bench/timing.h"
#include "rules/notation.h"
#include "rules/perft.h"

namespace chess::bench {

inline constexpr int kDefaultRuns = 3;

// Positional arguments, `--runs <n>` and the flags a command accepts.
struct RuleArgs {
    std::vector<const char*> positional;
    std::vector<std::string> flags;
    int runs = kDefaultRuns;

    bool read(int argc, char** argv, std::initializer_list<const char*> accepted) {
        for (int i = 0; i < argc; ++i) {
            if (std::strcmp(argv[i], "--runs") == 0) {
                if (i + 1 >= argc) return false;
                runs = std::atoi(argv[++i]);
                if (runs < 1) return false;
            } else if (argv[i][0] == '-' && argv[i][1] == '-') {
                bool known = false;
                for (const char* flag : accepted) known = known || std::strcmp(argv[i], flag) == 0;
                if (!known) return false;
                flags.emplace_back(argv[i]);
            } else {
                positional.push_back(argv[i]);
            }
        }
        return true;
    }
    bool has(const char* flag) const {
        for (const std::string& f : flags)
            if (f == flag) return true;
        return false;
    }
};

inline std::optional<rules::Position> readFen(const char* text) {
    std::string message;
    auto position = rules::parseFen(text, &message);
    if (!position) std::fprintf(stderr, "zirn-bench: %s\n", message.c_str());
    return position;
}

struct PerftRun {
    std::uint64_t nodes = 0;
    Spread ms;
};

inline PerftRun timePerft(rules::Position position, int depth, int runs) {
    PerftRun run;
    run.ms = timeRuns(runs, [&] { run.nodes = rules::perft(position, depth); });
    return run;
}

inline double millionsPerSecond(std::uint64_t nodes, double ms) { return ms > 0 ? double(nodes) / ms / 1000.0 : 0.0; }

// "<kind> <name> depth D nodes N<detail> Mnps X min .. median .. ms (R runs)", Mnps at the min.
inline void printRun(const char* kind, const BenchPosition& p, std::uint64_t nodes, const Spread& ms,
                     const char* detail) {
    char label[256];
    std::snprintf(label, sizeof label, "%s %s depth %d nodes %llu%s Mnps %.2f", kind, p.name, p.depth,
                  static_cast<unsigned long long>(nodes), detail, millionsPerSecond(nodes, ms.min));
    printSpread(label, ms, "ms");
}

// Sums over a set of positions: nodes, and the mins and medians of their times.
struct Totals {
    std::uint64_t nodes = 0;
    Spread ms;

    void add(std::uint64_t n, const Spread& s) {
        nodes += n;
        ms.min += s.min;
        ms.median += s.median;
        ms.runs = s.runs;
    }
    void print(const char* kind) const {
        char label[128];
        std::snprintf(label, sizeof label, "%s total nodes %llu Mnps %.2f", kind,
                      static_cast<unsigned long long>(nodes), millionsPerSecond(nodes, ms.min));
        printSpread(label, ms, "ms");
    }
};

}  // namespace chess::bench
