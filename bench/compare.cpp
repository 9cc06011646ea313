// zirn-bench compare: perft against Stockfish's "go perft" on the same positions in the
// same run, with the ratio of the times (below 1 is faster than Stockfish).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/command.h"
#include "bench/rule_positions.h"
#include "bench/rule_runs.h"
#include "bench/timing.h"

namespace chess::bench {
namespace {

// The Debian package installs it outside the usual PATH.
const char* stockfishPath() {
    for (const char* path : {"/usr/games/stockfish", "/usr/bin/stockfish", "/usr/local/bin/stockfish"})
        if (access(path, X_OK) == 0) return path;
    return nullptr;
}

// One Stockfish process spoken to over pipes.
class Stockfish {
public:
    explicit Stockfish(const char* path) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0) return;
        if (pipe(fromChild) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[0]);
            close(toChild[1]);
            close(fromChild[0]);
            close(fromChild[1]);
            execl(path, path, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        if (pid_ < 0) {
            close(toChild[1]);
            close(fromChild[0]);
            return;
        }
        in_ = fdopen(toChild[1], "w");
        out_ = fdopen(fromChild[0], "r");
    }
    ~Stockfish() {
        if (in_) {
            std::fputs("quit\n", in_);
            std::fclose(in_);
        }
        if (out_) std::fclose(out_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    Stockfish(const Stockfish&) = delete;
    Stockfish& operator=(const Stockfish&) = delete;

    bool ok() const { return pid_ > 0 && in_ && out_; }

    // Times "go perft" from the command to the node total, after the engine is ready; the
    // node count is 0 when the engine did not answer.
    std::uint64_t perft(const char* fen, int depth, double* ms) {
        std::fprintf(in_, "position fen %s\nisready\n", fen);
        std::fflush(in_);
        if (!waitFor("readyok", nullptr)) return 0;
        const auto start = Clock::now();
        std::fprintf(in_, "go perft %d\n", depth);
        std::fflush(in_);
        std::string total;
        if (!waitFor("Nodes searched: ", &total)) return 0;
        *ms = millisecondsSince(start);
        return std::strtoull(total.c_str(), nullptr, 10);
    }

private:
    bool waitFor(const std::string& prefix, std::string* rest) {
        char line[512];
        while (std::fgets(line, sizeof line, out_)) {
            const std::string text(line);
            if (text.rfind(prefix, 0) != 0) continue;
            if (rest) *rest = text.substr(prefix.size());
            return true;
        }
        return false;
    }

    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};

int runCompare(int argc, char** argv) {
    RuleArgs args;
    if (!args.read(argc, argv, {}) || !args.positional.empty()) return 2;
    const char* path = stockfishPath();
    if (!path) {
        std::printf("compare: stockfish is not installed; zirn-bench perft gives the figures alone\n");
        return 0;
    }
    signal(SIGPIPE, SIG_IGN);  // a Stockfish that dies shows as a missing answer, not a killed bench
    Stockfish stockfish(path);
    if (!stockfish.ok()) {
        std::fprintf(stderr, "zirn-bench: cannot start %s\n", path);
        return 1;
    }
    Totals ours, theirs;
    for (const BenchPosition& p : kPerftPositions) {
        const auto position = readFen(p.fen);
        if (!position) return 1;
        // The two take turns, so that a change in the machine's load falls on both alike.
        std::vector<double> ourSamples, theirSamples;
        std::uint64_t ourNodes = 0, theirNodes = 0;
        for (int i = 0; i < args.runs; ++i) {
            const PerftRun run = timePerft(*position, p.depth, 1);
            ourNodes = run.nodes;
            ourSamples.push_back(run.ms.min);
            double ms = 0;
            theirNodes = stockfish.perft(p.fen, p.depth, &ms);
            if (theirNodes == 0) {
                std::fprintf(stderr, "zirn-bench: no perft answer from %s\n", path);
                return 1;
            }
            theirSamples.push_back(ms);
        }
        if (ourNodes != theirNodes) {
            std::fprintf(stderr, "zirn-bench: %s depth %d: %llu nodes here, %llu from Stockfish\n", p.name, p.depth,
                         static_cast<unsigned long long>(ourNodes), static_cast<unsigned long long>(theirNodes));
            return 1;
        }
        const Spread ourMs = spreadOf(std::move(ourSamples)), theirMs = spreadOf(std::move(theirSamples));
        printRun("zirn", p, ourNodes, ourMs, "");
        printRun("stockfish", p, theirNodes, theirMs, "");
        std::printf("ratio %s min %.3f median %.3f\n", p.name, ourMs.min / theirMs.min, ourMs.median / theirMs.median);
        ours.add(ourNodes, ourMs);
        theirs.add(theirNodes, theirMs);
    }
    ours.print("zirn");
    theirs.print("stockfish");
    std::printf("ratio total min %.3f median %.3f\n", ours.ms.min / theirs.ms.min, ours.ms.median / theirs.ms.median);
    return 0;
}

const bool registered = registerCommand({"compare", "[--runs <n>]", runCompare});

}  // namespace
}  // namespace chess::bench
