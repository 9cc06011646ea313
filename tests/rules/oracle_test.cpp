// Differential test against an independent move generator: Stockfish's "go perft".
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "rules/game.h"
#include "rules/notation.h"
#include "rules/perft.h"

namespace chess::rules {
namespace {

// Engine binary used as the oracle; the test first checks that it is executable.
constexpr const char* kStockfish = "/usr/games/stockfish";

// One Stockfish process spoken to over pipes.
class Oracle {
public:
    // Forks the engine with its stdin and stdout on two pipes, then keeps stdio streams on the
    // parent's ends. If a pipe fails, pid_ stays -1 and ok() reports false.
    Oracle() {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            execl(kStockfish, kStockfish, static_cast<char*>(nullptr));
            // _exit leaves the copied stdio buffers and exit handlers of the parent untouched when
            // exec fails.
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = fdopen(toChild[1], "w");
        out_ = fdopen(fromChild[0], "r");
    }
    // Sends quit and closes the engine's input, then reaps the child so no zombie outlives the
    // test.
    ~Oracle() {
        if (in_) {
            std::fputs("quit\n", in_);
            std::fclose(in_);
        }
        if (out_) std::fclose(out_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }

    bool ok() const { return pid_ > 0 && in_ && out_; }

    // Count per root move in coordinate text.
    std::map<std::string, std::uint64_t> divide(const std::string& fen, int depth) {
        // The flush matters: without it the command can sit in the buffer while fgets blocks
        // waiting for a reply.
        std::fprintf(in_, "position fen %s\ngo perft %d\n", fen.c_str(), depth);
        std::fflush(in_);
        std::map<std::string, std::uint64_t> counts;
        char line[512];
        while (std::fgets(line, sizeof line, out_)) {
            std::string text(line);
            // The per-move list ends with the "Nodes searched" line, so reading stops there. A
            // colon at index 4 or 5 marks a move line such as "e2e4: 20" or the promotion form
            // "e7e8q: 4"; other engine output is skipped.
            if (text.rfind("Nodes searched", 0) == 0) break;
            const auto colon = text.find(": ");
            if (colon == 4 || colon == 5) counts[text.substr(0, colon)] = std::stoull(text.substr(colon + 2));
        }
        return counts;
    }

private:
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};

// Same per-move counts from this code's perft. The position is taken by value, so make and unmake
// work on a copy, and keys use moveText to match the engine's text.
std::map<std::string, std::uint64_t> divide(Position position, int depth) {
    std::map<std::string, std::uint64_t> counts;
    for (Move m : legalMoves(position)) {
        const Undo undo = position.makeMove(m);
        counts[moveText(m)] = perft(position, depth - 1);
        position.unmakeMove(m, undo);
    }
    return counts;
}

// Seeded random walks from several openings; at every visited position the per-move
// counts must match Stockfish's, the FEN must read back to the same position, and
// unmaking every legal move must restore the whole position.
TEST(Oracle, RandomWalksMatchStockfishPerCountsAndRoundTrip) {
    ASSERT_EQ(access(kStockfish, X_OK), 0) << "stockfish is needed as the test oracle (./test.sh installs it)";
    Oracle oracle;
    ASSERT_TRUE(oracle.ok());

    const std::string starts[] = {
        std::string(kStartFen),
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "4k3/1P6/8/3pP3/8/8/6p1/4K2R w K d6 0 1",
    };
    // A fixed seed makes every walk, and so every failure, reproducible.
    std::mt19937 random(20261214);
    int checked = 0;
    for (const std::string& fen : starts) {
        for (int walk = 0; walk < 8; ++walk) {
            Game game(*parseFen(fen, nullptr));
            for (int ply = 0; ply < 40 && game.result == GameResult::Ongoing; ++ply) {
                const Position& p = game.current;
                const std::string text = toFen(p);
                const auto reread = parseFen(text, nullptr);
                ASSERT_TRUE(reread) << text;
                EXPECT_EQ(*reread, p) << text;

                // Each move is made and unmade on one scratch copy, which must equal p after every
                // pair.
                Position scratch = p;
                for (Move m : legalMoves(p)) {
                    const Undo undo = scratch.makeMove(m);
                    scratch.unmakeMove(m, undo);
                    ASSERT_EQ(scratch, p) << text << " " << moveText(m);
                }

                // Only every fourth ply is compared at depth 3, which keeps the engine calls
                // bounded.
                if (ply % 4 == 0) {
                    ASSERT_EQ(divide(p, 3), oracle.divide(text, 3)) << text;
                    ++checked;
                }
                const MoveList moves = game.legalMoves();
                ASSERT_TRUE(game.play(moves[int(random() % unsigned(moves.count))]));
            }
        }
    }
    // Five starts times eight walks times at most ten checks gives 400. Games that end early lower
    // the count, and 200 is the floor.
    EXPECT_GE(checked, 200);
}

}  // namespace
}  // namespace chess::rules
