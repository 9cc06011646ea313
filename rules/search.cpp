#include "rules/search.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "rules/evaluation.h"
#include "rules/move_generation.h"
#include "rules/scores.h"
#include "rules/tracked_position.h"

namespace chess::rules {
namespace {

using Clock = std::chrono::steady_clock;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Safety margin taken off the budget so that the move arrives within it.
std::int64_t deadlineMarginNs(int timeMs) {
    if (timeMs < 5) return 250'000;
    if (timeMs >= 400) return 20'000'000;
    return std::int64_t(timeMs) * 50'000;
}

bool hasEnPassant(const MoveList& moves) {
    for (Move m : moves)
        if (m.kind == MoveKind::EnPassant) return true;
    return false;
}

}  // namespace

// The search context of one call of search().
class Searcher {
public:
    Searcher(const Game& game, const SearchLimits& limits) : position_(game.current), limits_(limits) {
        // The game's own keys, then one per interior node on the current path.
        history_.reserve(game.keys.size() + kMaxPly);
        history_ = game.keys;
        start_ = nowNs();
        if (limits_.timeMs > 0)
            deadline_ = start_ + std::int64_t(limits_.timeMs) * 1'000'000 - deadlineMarginNs(limits_.timeMs);
    }

    SearchResult run(const SearchProgress& progress);

private:
    bool stopTest();
    void orderMoves(MoveList& moves, int ply, bool followPv) const;
    int alphaBeta(int depth, int ply, int alpha, int beta, bool followPv);
    int quiesce(int ply, int alpha, int beta);
    bool noLegalMove(const NodeMoves& node, MoveList& moves, bool quiescence) const;
    int quiesceMoves(const NodeMoves& node, MoveList& moves, int ply, int alpha, int beta);
    bool followsPv(Move m, int ply) const {
        return ply < int(previousPv_.size()) && m == previousPv_[std::size_t(ply)];
    }
    double elapsedMs() const { return double(nowNs() - start_) / 1000000.0; }

    TrackedPosition<> position_;
    SearchLimits limits_;
    std::vector<PositionKey> history_;
    std::uint64_t nodes_ = 0;
    bool stopped_ = false;
    bool stopRequested_ = false;
    std::int64_t start_ = 0;
    std::int64_t deadline_ = 0;
    Move pvTable_[kMaxPly][kMaxPly];
    int pvLength_[kMaxPly] = {};
    std::vector<Move> previousPv_;
    Move rootBest_{};
    bool rootHasBest_ = false;
};

// Counts the node; every 64th node looks at the stop flag and the clock.
bool Searcher::stopTest() {
    const std::uint64_t n = nodes_++;
    if (stopped_) return true;
    if ((n & 63) == 0) {
        if (limits_.stop && limits_.stop->load(std::memory_order_relaxed)) {
            stopped_ = stopRequested_ = true;
        } else if (limits_.timeMs > 0 && nowNs() >= deadline_) {
            stopped_ = true;
        }
    }
    return stopped_;
}

// Stable sort on descending score: equal scores keep generation order. Every ordering
// score is positive but a quiet move's 0, so the quiet moves keep their order behind the
// others and only the few scored moves are sorted.
void Searcher::orderMoves(MoveList& moves, int ply, bool followPv) const {
    const Position& position = position_.position();
    Move scored[512];
    int scores[512];
    int scoredCount = 0, quietCount = 0;
    for (int i = 0; i < moves.count; ++i) {
        const Move m = moves[i];
        int score = 0;
        if (followPv && followsPv(m, ply)) {
            score = 1000000;
        } else if (m.kind == MoveKind::Promotion) {
            score = 500000 + pieceValue(m.promotion);
        } else if (m.kind == MoveKind::EnPassant) {
            score = 101000 - 10;
        } else if (const Piece victim = position.board[m.to]; !victim.empty()) {
            score = 100000 + 10 * pieceValue(victim.type) - pieceValue(position.board[m.from].type) / 10;
        }
        if (score == 0) {
            moves[quietCount++] = m;
            continue;
        }
        // Insertion: moves with strictly lower scores shift right, equal ones stay ahead.
        int j = scoredCount++;
        while (j > 0 && scores[j - 1] < score) {
            scores[j] = scores[j - 1];
            scored[j] = scored[j - 1];
            --j;
        }
        scores[j] = score;
        scored[j] = m;
    }
    std::copy_backward(moves.begin(), moves.begin() + quietCount, moves.begin() + moves.count);
    std::copy_n(scored, scoredCount, moves.begin());
}

int Searcher::alphaBeta(int depth, int ply, int alpha, int beta, bool followPv) {
    pvLength_[ply] = 0;
    if (stopTest()) return 0;

    const Position& position = position_.position();
    const NodeMoves node(position, position_.bits());
    MoveList moves{MoveList::Scratch{}};
    const bool horizon = depth <= 0 || ply > kMaxPly - 2;
    // A horizon node with a legal move known to exist (so no mate or stalemate) and no en
    // passant square for its key generates only when its stand-pat score does not end it.
    const bool standPatFirst =
        horizon && !node.inCheck() && position.enPassant == -1 && ply < kMaxPly - 1 && node.hasQuietMove();
    if (!standPatFirst && noLegalMove(node, moves, horizon)) return node.inCheck() ? ply - kMateScore : 0;
    if (position_.insufficientMaterial() || position.halfmoveClock >= 100) return 0;

    const PositionKey key(position, position.enPassant != -1 && hasEnPassant(moves));
    const int window = std::min<long>(position.halfmoveClock, long(history_.size()));
    for (int back = 2; back <= window; back += 2)
        if (history_[history_.size() - std::size_t(back)] == key) return 0;

    if (horizon) {
        if (ply == kMaxPly - 1) return position_.evaluate();
        if (standPatFirst) {
            if (const int standPat = position_.evaluate(); standPat >= beta) return standPat;
            node.appendLegalTactical(moves);
        }
        return quiesceMoves(node, moves, ply, alpha, beta);
    }

    orderMoves(moves, ply, followPv);
    history_.push_back(key);
    int best = -kInfinity;
    for (Move m : moves) {
        const bool childPv = followPv && followsPv(m, ply);
        const Undo undo = position_.makeMove(m);
        const int score = -alphaBeta(depth - 1, ply + 1, -beta, -alpha, childPv);
        position_.unmakeMove(m, undo);
        if (stopped_) {
            history_.pop_back();
            return 0;
        }
        if (score > best) {
            pvTable_[ply][0] = m;
            std::copy_n(pvTable_[ply + 1], pvLength_[ply + 1], pvTable_[ply] + 1);
            pvLength_[ply] = pvLength_[ply + 1] + 1;
            alpha = std::max(alpha, score);
            if (alpha >= beta) {
                history_.pop_back();
                return score;
            }
            best = score;
        }
    }
    history_.pop_back();
    return best;
}

int Searcher::quiesce(int ply, int alpha, int beta) {
    if (stopTest()) return 0;
    const NodeMoves node(position_.position(), position_.bits());
    // Most quiescence nodes end at once on their stand-pat score; when a legal move is
    // known to exist without generating (so no mate or stalemate), that answer needs none.
    if (!node.inCheck() && ply <= kMaxPly - 2 && node.hasQuietMove()) {
        if (position_.insufficientMaterial()) return 0;
        const int standPat = position_.evaluate();
        if (standPat >= beta) return standPat;
    }
    MoveList moves{MoveList::Scratch{}};
    if (noLegalMove(node, moves, true)) return node.inCheck() ? ply - kMateScore : 0;
    if (position_.insufficientMaterial()) return 0;
    return quiesceMoves(node, moves, ply, alpha, beta);
}

// Generates the moves that the node searches: only the tactical ones when it is bound for
// quiescence and not in check, else all; whether any other legal move exists still tells
// mate and stalemate apart. Answers whether the side to move has no legal move at all.
bool Searcher::noLegalMove(const NodeMoves& node, MoveList& moves, bool quiescence) const {
    if (quiescence && !node.inCheck()) {
        node.appendLegalTactical(moves);
        return moves.count == 0 && !node.hasQuietMove();
    }
    node.appendLegal(moves);
    return moves.count == 0;
}

// The body of a quiescence node whose moves are known (some, and not a material draw): out
// of check the tactical ones, in check all.
int Searcher::quiesceMoves(const NodeMoves& node, MoveList& moves, int ply, int alpha, int beta) {
    if (ply > kMaxPly - 2) return position_.evaluate();
    const bool check = node.inCheck();
    int best = -kInfinity;
    if (!check) {
        best = position_.evaluate();
        if (best >= beta) return best;
        alpha = std::max(alpha, best);
    }
    orderMoves(moves, ply, false);
    for (Move m : moves) {
        const Undo undo = position_.makeMove(m);
        const int score = -quiesce(ply + 1, -beta, -alpha);
        position_.unmakeMove(m, undo);
        if (stopped_) return 0;
        if (score > best) {
            alpha = std::max(alpha, score);
            if (alpha >= beta) return score;
            best = score;
        }
    }
    return best;
}

SearchResult Searcher::run(const SearchProgress& progress) {
    SearchResult result;
    MoveList rootMoves{MoveList::Scratch{}};
    NodeMoves(position_.position(), position_.bits()).appendLegal(rootMoves);

    const int maxDepth = std::clamp(limits_.depth, 1, 64);
    for (int d = 1; d <= maxDepth; ++d) {
        rootHasBest_ = false;
        pvLength_[0] = 0;
        if (stopTest()) break;

        MoveList moves = rootMoves;
        orderMoves(moves, 0, true);
        int rootScore = -kInfinity, alpha = -kInfinity;
        for (Move m : moves) {
            const bool childPv = !previousPv_.empty() && previousPv_.front() == m;
            const Undo undo = position_.makeMove(m);
            const int score = -alphaBeta(d - 1, 1, -kInfinity, -alpha, childPv);
            position_.unmakeMove(m, undo);
            if (stopped_) break;
            if (score > rootScore) {
                pvTable_[0][0] = m;
                std::copy_n(pvTable_[1], pvLength_[1], pvTable_[0] + 1);
                pvLength_[0] = pvLength_[1] + 1;
                rootBest_ = m;
                rootHasBest_ = true;
                rootScore = score;
                alpha = std::max(alpha, score);
            }
        }
        if (stopped_) break;

        previousPv_.assign(pvTable_[0], pvTable_[0] + pvLength_[0]);
        result.best = previousPv_.front();
        result.hasMove = true;
        result.score = rootScore;
        result.depth = d;
        result.pv = previousPv_;
        result.nodes = nodes_;
        result.elapsedMs = elapsedMs();
        if (progress) progress(result);
        if (std::abs(rootScore) > kMateBound && d >= kMateScore - std::abs(rootScore)) break;
    }

    if (result.depth == 0) {
        orderMoves(rootMoves, 0, false);
        result.best = rootHasBest_ ? rootBest_ : rootMoves[0];
        result.hasMove = true;
    }
    result.stoppedByTime = stopped_ && !stopRequested_;
    result.nodes = nodes_;
    result.elapsedMs = elapsedMs();
    return result;
}

SearchResult search(const Game& game, const SearchLimits& limits, const SearchProgress& progress) {
    if (game.result != GameResult::Ongoing) return SearchResult{};
    // The tables are too large for the caller's stack: one allocation per search.
    auto searcher = std::make_unique<Searcher>(game, limits);
    return searcher->run(progress);
}

SearchResult searchPosition(const Position& position, const SearchLimits& limits, const SearchProgress& progress) {
    return search(Game(position), limits, progress);
}

}  // namespace chess::rules
