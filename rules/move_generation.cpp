#include "rules/move_generation.h"

#include <algorithm>
#include <cstdlib>

#include "rules/attack_tables.h"
#include "rules/board_bits.h"

namespace chess::rules {
namespace {

constexpr PieceType kPromotionOrder[4] = {PieceType::Queen, PieceType::Rook, PieceType::Bishop, PieceType::Knight};

// Appends through a local cursor and sets the count once at the end: stores of byte-sized
// move fields may alias the list's count, which would otherwise be reloaded after each one.
class MoveSink {
public:
    explicit MoveSink(MoveList& list) : list_(list), cursor_(list.moves.data() + list.count) {}
    ~MoveSink() { list_.count = int(cursor_ - list_.moves.data()); }
    MoveSink(const MoveSink&) = delete;
    MoveSink& operator=(const MoveSink&) = delete;

    void push(Move m) { *cursor_++ = m; }
    void add(int from, int to, MoveKind kind = MoveKind::Normal) {
        push({std::int8_t(from), std::int8_t(to), kind, PieceType::None});
    }
    void promotions(int from, int to) {
        for (PieceType p : kPromotionOrder) push({std::int8_t(from), std::int8_t(to), MoveKind::Promotion, p});
    }

private:
    MoveList& list_;
    Move* cursor_;
};

enum class Moves { All, Tactical };

// Pseudo-legal moves in generation order, all of them or only the tactical ones (captures,
// en passant, promotions) in the same relative order; `attacked(square, colour)` answers
// the castling tests.
template <Moves kWhich, typename AttackTest>
void generatePseudo(const Position& position, const BoardBits& bits, MoveList& list, AttackTest attacked) {
    constexpr bool kQuiet = kWhich == Moves::All;
    const auto& board = position.board;
    const Color us = position.side, them = opposite(position.side);
    const int forward = us == Color::White ? 8 : -8;
    const int promotionRank = us == Color::White ? 7 : 0;
    const int startRank = us == Color::White ? 1 : 6;
    const std::uint64_t occupied = bits.occupied, enemies = bits.colour(them);
    const std::uint64_t open = kQuiet ? ~bits.colour(us) : enemies;
    MoveSink out(list);

    // Every square up to the first piece, then that piece when it is an enemy.
    auto slide = [&](int from, int firstDir, int lastDir) {
        for (int d = firstDir; d <= lastDir; ++d) {
            const int blocker = bits::firstOnRay(from, d, occupied);
            if constexpr (kQuiet) {
                int free = kRayLength[from][d];
                if (blocker >= 0)
                    free =
                        std::max(std::abs(fileOf(blocker) - fileOf(from)), std::abs(rankOf(blocker) - rankOf(from))) -
                        1;
                for (int i = 0; i < free; ++i) out.add(from, kRays[from][d][i]);
            }
            if (blocker >= 0 && (enemies & bits::bit(blocker))) out.add(from, blocker);
        }
    };
    auto leap = [&](int from, std::uint64_t reach, const auto& targets, const auto& counts) {
        if (!(reach & open)) return;
        for (int i = 0; i < counts[from]; ++i)
            if (open & bits::bit(targets[from][i])) out.add(from, targets[from][i]);
    };

    std::uint64_t own = bits.colour(us);
    while (own) {
        const int from = std::countr_zero(own);
        own &= own - 1;
        switch (board[from].type) {
            case PieceType::Pawn: {
                const int ahead = from + forward;
                const bool promotes = rankOf(ahead) == promotionRank;
                if (board[ahead].empty()) {
                    if (promotes)
                        out.promotions(from, ahead);
                    else if (kQuiet)
                        out.add(from, ahead);
                    if (kQuiet && rankOf(from) == startRank && board[ahead + forward].empty())
                        out.add(from, ahead + forward, MoveKind::DoublePush);
                }
                const int file = fileOf(from);
                for (int df : {-1, 1}) {
                    if (file + df < 0 || file + df > 7) continue;
                    const int to = ahead + df;
                    if (enemies & bits::bit(to)) {
                        if (promotes)
                            out.promotions(from, to);
                        else
                            out.add(from, to);
                    } else if (to == position.enPassant) {
                        out.add(from, to, MoveKind::EnPassant);
                    }
                }
                break;
            }
            case PieceType::Knight: leap(from, bits::kKnightMask[from], kKnightTargets, kKnightCount); break;
            case PieceType::Bishop: slide(from, 4, 7); break;
            case PieceType::Rook: slide(from, 0, 3); break;
            case PieceType::Queen: slide(from, 0, 7); break;
            case PieceType::King: {
                leap(from, bits::kKingMask[from], kKingTargets, kKingCount);
                if constexpr (kQuiet) {
                    const int home = us == Color::White ? 4 : 60;
                    const std::uint8_t kingside = us == Color::White ? kWhiteKingside : kBlackKingside;
                    const std::uint8_t queenside = us == Color::White ? kWhiteQueenside : kBlackQueenside;
                    const std::uint8_t castling = position.castling;
                    if (from != home || !(castling & (kingside | queenside)) || attacked(home, them)) break;
                    const Piece rook{PieceType::Rook, us};
                    if ((castling & kingside) && board[home + 3] == rook && board[home + 1].empty() &&
                        board[home + 2].empty() && !attacked(home + 1, them))
                        out.add(from, home + 2, MoveKind::CastleKingside);
                    if ((castling & queenside) && board[home - 4] == rook && board[home - 3].empty() &&
                        board[home - 2].empty() && board[home - 1].empty() && !attacked(home - 1, them))
                        out.add(from, home - 2, MoveKind::CastleQueenside);
                }
                break;
            }
            case PieceType::None: break;
        }
    }
}

}  // namespace

void Position::generatePseudoLegal(MoveList& list) const {
    generatePseudo<Moves::All>(*this, BoardBits(*this), list,
                               [this](int square, Color by) { return isAttacked(square, by); });
}

void Position::generateLegal(MoveList& list) { NodeMoves(*this).appendLegal(list); }

bool appendLegalMoves(Position& position, MoveList& list) {
    NodeMoves node(position);
    node.appendLegal(list);
    return node.inCheck();
}

NodeMoves::NodeMoves(Position& position)
    : position_(position),
      bits_(position),
      us_(position.side),
      them_(opposite(position.side)),
      king_(position.kings[int(position.side)]),
      check_(bits_.attacked(king_, them_, bits_.occupied)) {
    if (check_) return;
    // A piece of ours alone between our king and an enemy slider on its line is pinned.
    const std::uint64_t occupied = bits_.occupied;
    auto findPins = [&](std::uint64_t sliders, int lineKind) {
        while (sliders) {
            const int s = std::countr_zero(sliders);
            sliders &= sliders - 1;
            if (bits::kLines.kind[king_][s] != lineKind) continue;
            const std::uint64_t between = bits::kLines.between[king_][s] & occupied;
            if (bits::single(between) && (between & bits_.colour(us_))) pinned_ |= between;
        }
    };
    findPins(bits_.rookLike(them_), 1);
    findPins(bits_.bishopLike(them_), 2);
}

// Keeps exactly the moves after which the mover's king is not attacked, answered on the
// node's bitboards with the move applied to the occupancy: a king step with the king lifted
// off its square, any other move with its captured piece gone. When not in check, moves of
// unpinned pieces other than en passant cannot expose the king and need no test; castling
// is made and tested on the board.
void NodeMoves::filter(const MoveList& pseudo, MoveList& list) {
    const std::uint64_t occupied = bits_.occupied;
    const std::uint64_t withoutKing = occupied & ~bits::bit(king_);
    MoveSink out(list);
    for (Move m : pseudo) {
        if (m.from == king_) {
            if (m.kind == MoveKind::Normal) {
                if (!bits_.attacked(m.to, them_, withoutKing)) out.push(m);
                continue;
            }
            const Undo undo = position_.makeMove(m);
            if (!position_.isAttacked(position_.kings[int(us_)], them_)) out.push(m);
            position_.unmakeMove(m, undo);
            continue;
        }
        if (!check_ && m.kind != MoveKind::EnPassant && !(pinned_ & bits::bit(m.from))) {
            out.push(m);
            continue;
        }
        std::uint64_t gone = bits::bit(m.to);
        std::uint64_t after = (occupied & ~bits::bit(m.from)) | gone;
        if (m.kind == MoveKind::EnPassant) {
            const int victim = us_ == Color::White ? m.to - 8 : m.to + 8;
            gone |= bits::bit(victim);
            after &= ~bits::bit(victim);
        }
        if (!bits_.attacked(king_, them_, after, gone)) out.push(m);
    }
}

void NodeMoves::appendLegal(MoveList& list) {
    MoveList pseudo{MoveList::Scratch{}};
    generatePseudo<Moves::All>(position_, bits_, pseudo,
                               [this](int square, Color by) { return bits_.attacked(square, by, bits_.occupied); });
    filter(pseudo, list);
}

void NodeMoves::appendLegalTactical(MoveList& list) {
    MoveList pseudo{MoveList::Scratch{}};
    generatePseudo<Moves::Tactical>(position_, bits_, pseudo, [](int, Color) { return false; });
    filter(pseudo, list);
}

// Not in check, a legal move exists when any unpinned piece other than the king has a
// free square to step to, or the king has an unattacked one; only positions where neither
// holds are settled by generating every move.
bool NodeMoves::hasQuietMove() {
    const auto& board = position_.board;
    const std::uint64_t empty = ~bits_.occupied;
    const int forward = us_ == Color::White ? 8 : -8;
    std::uint64_t movers = bits_.colour(us_) & ~pinned_ & ~bits::bit(king_);
    while (movers) {
        const int from = std::countr_zero(movers);
        movers &= movers - 1;
        switch (board[from].type) {
            case PieceType::Pawn:
                if (empty & bits::bit(from + forward)) return true;
                break;
            case PieceType::Knight:
                if (empty & bits::kKnightMask[from]) return true;
                break;
            case PieceType::Bishop:
                if (empty & bits::kKingMask[from] & bits::kDiagonalNeighbours[from]) return true;
                break;
            case PieceType::Rook:
                if (empty & bits::kKingMask[from] & ~bits::kDiagonalNeighbours[from]) return true;
                break;
            case PieceType::Queen:
                if (empty & bits::kKingMask[from]) return true;
                break;
            default: break;
        }
    }
    std::uint64_t steps = empty & bits::kKingMask[king_];
    const std::uint64_t withoutKing = bits_.occupied & ~bits::bit(king_);
    while (steps) {
        const int to = std::countr_zero(steps);
        steps &= steps - 1;
        if (!bits_.attacked(to, them_, withoutKing)) return true;
    }
    if (!pinned_) return false;
    MoveList all{MoveList::Scratch{}};
    appendLegal(all);
    return all.count > 0;
}

}  // namespace chess::rules
