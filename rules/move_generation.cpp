#include "rules/move_generation.h"

#include <bit>
#include <type_traits>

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

    void add(int from, int to, MoveKind kind = MoveKind::Normal) {
        *cursor_++ = {std::int8_t(from), std::int8_t(to), kind, PieceType::None};
    }
    void promotions(int from, int to) {
        for (PieceType p : kPromotionOrder) *cursor_++ = {std::int8_t(from), std::int8_t(to), MoveKind::Promotion, p};
    }
    // The squares of `targets` in the order a walk along the ray meets them.
    void along(int from, int direction, std::uint64_t targets) {
        if (bits::rising(direction)) {
            for (; targets; targets &= targets - 1) add(from, std::countr_zero(targets));
        } else {
            for (; targets; targets &= ~bits::bit(63 - std::countl_zero(targets)))
                add(from, 63 - std::countl_zero(targets));
        }
    }
    // The squares of `targets` in the order of a leaper's table.
    template <typename Table>
    void leaps(int from, std::uint64_t targets, const Table& table) {
        if (!targets) return;
        for (int i = 0; i < table.count[from]; ++i)
            if (targets & bits::bit(table.to[from][i])) add(from, table.to[from][i]);
    }

private:
    MoveList& list_;
    Move* cursor_;
};

// Few bits are set in a piece's targets: clearing them one by one beats a generic
// population count on processors without one.
int sparseCount(std::uint64_t set) {
    int n = 0;
    for (; set; set &= set - 1) ++n;
    return n;
}

// Takes the place of MoveSink where only the number of moves counts.
class MoveCounter {
public:
    void add(int, int, MoveKind = MoveKind::Normal) { ++count_; }
    void promotions(int, int) { count_ += 4; }
    void along(int, int, std::uint64_t targets) { count_ += sparseCount(targets); }
    template <typename Table>
    void leaps(int, std::uint64_t targets, const Table&) {
        count_ += sparseCount(targets);
    }
    // Moves to each square of `targets`, four of them (the promotions) where `promoting`.
    void toSquares(std::uint64_t targets, std::uint64_t promoting) {
        count_ += sparseCount(targets & ~promoting) + 4 * sparseCount(targets & promoting);
    }
    int count() const { return count_; }

private:
    int count_ = 0;
};

// A board shifted so that each square lands where a pawn of colour c on it would step
// (forward), or capture toward file a or toward file h.
std::uint64_t pawnStep(Color c, std::uint64_t set) { return c == Color::White ? set << 8 : set >> 8; }
std::uint64_t pawnCaptureTowardA(Color c, std::uint64_t set) {
    set &= ~0x0101010101010101ull;
    return c == Color::White ? set << 7 : set >> 9;
}
std::uint64_t pawnCaptureTowardH(Color c, std::uint64_t set) {
    set &= ~0x8080808080808080ull;
    return c == Color::White ? set << 9 : set >> 7;
}

}  // namespace

NodeMoves::NodeMoves(const Position& position, const BoardBits& bits)
    : position_(position),
      bits_(bits),
      us_(position.side),
      them_(opposite(position.side)),
      king_(position.kings[int(position.side)]) {
    // An enemy slider on one of the king's lines checks when nothing stands between, and
    // pins a piece of ours that stands there alone.
    const std::uint64_t occupied = bits_.occupied;
    checkers_ = (bits_.of(them_, PieceType::Pawn) & bits::kPawnAttacks[int(us_)][king_]) |
                (bits_.of(them_, PieceType::Knight) & bits::kKnightMask[king_]);
    std::uint64_t snipers =
        (bits_.rookLike(them_) & bits::kRookRays[king_]) | (bits_.bishopLike(them_) & bits::kBishopRays[king_]);
    for (; snipers; snipers &= snipers - 1) {
        const int s = std::countr_zero(snipers);
        const std::uint64_t between = bits::kLines.between[king_][s] & occupied;
        if (!between)
            checkers_ |= bits::bit(s);
        else if (bits::single(between) && (between & bits_.colour(us_)))
            pinned_ |= between;
    }
    if (checkers_) {
        const int checker = std::countr_zero(checkers_);
        evasions_ = bits::single(checkers_) ? checkers_ | bits::kLines.between[king_][checker] : 0;
    }
}

// En passant lifts two pieces off one rank at once, so it is tested on the occupancy it
// leaves rather than through pins.
bool NodeMoves::enPassantLegal(int from, int to) const {
    const int victim = to - pawnPush(us_);
    const std::uint64_t after = (bits_.occupied & ~bits::bit(from) & ~bits::bit(victim)) | bits::bit(to);
    return !bits_.attacked(king_, them_, after, bits::bit(victim));
}

// Squares are visited in ascending order; each piece's moves follow in its own order.
// Pseudo-legal generation skips every test but those that castling needs.
template <NodeMoves::Moves kWhich, typename Sink>
void NodeMoves::generate(Sink& out) const {
    constexpr bool kQuiet = kWhich != Moves::Tactical;
    constexpr bool kLegal = kWhich != Moves::PseudoLegal;
    const auto& board = position_.board;
    const int forward = pawnPush(us_);
    const std::uint64_t occupied = bits_.occupied, enemies = bits_.colour(them_);
    const std::uint64_t open = kQuiet ? ~bits_.colour(us_) : enemies;
    const std::uint64_t withoutKing = occupied & ~bits::bit(king_);

    // Every square up to the first piece, then that piece when it is an enemy; only the
    // piece when the quiet moves are left out.
    auto slide = [&](int from, int firstDir, int lastDir, std::uint64_t allowed) {
        for (int d = firstDir; d <= lastDir; ++d) {
            if constexpr (kQuiet) {
                out.along(from, d, bits::rayReach(from, d, occupied) & allowed);
            } else if (const std::uint64_t hit = bits::kRayMask[from][d] & occupied; hit) {
                const int blocker = bits::nearest(hit, d);
                if (allowed & bits::bit(blocker)) out.add(from, blocker);
            }
        }
    };
    const std::uint64_t enPassant = position_.enPassant >= 0 ? bits::bit(position_.enPassant) : 0;

    // In double check only the king moves.
    std::uint64_t own = kLegal && evasions_ == 0 ? bits::bit(king_) : bits_.colour(us_);
    if constexpr (!kQuiet) {
        // Of the pawns only those that promote or stand where they capture.
        const std::uint64_t pawns = bits_.of(us_, PieceType::Pawn);
        own &= ~pawns | bits::promotingPawns(us_) | bits::pawnsAttacking(us_, enemies | enPassant);
    }
    if constexpr (std::is_same_v<Sink, MoveCounter> && kLegal && kQuiet) {
        // Counting needs no order, so the unpinned pawns move all at once; only en passant,
        // which can expose the king along a rank, is tested pawn by pawn.
        const std::uint64_t pawns = bits_.of(us_, PieceType::Pawn) & ~pinned_ & own;
        own &= ~pawns;
        const std::uint64_t empty = ~occupied;
        const std::uint64_t lastRank = std::uint64_t(0xff) << (8 * relativeRank(us_, 7));
        const std::uint64_t thirdRank = std::uint64_t(0xff) << (8 * relativeRank(us_, 2));
        const std::uint64_t single = pawnStep(us_, pawns) & empty;
        out.toSquares(single & evasions_, lastRank);
        out.toSquares(pawnStep(us_, single & thirdRank) & empty & evasions_, 0);
        out.toSquares(pawnCaptureTowardA(us_, pawns) & enemies & evasions_, lastRank);
        out.toSquares(pawnCaptureTowardH(us_, pawns) & enemies & evasions_, lastRank);
        if (enPassant)
            for (std::uint64_t takers = pawns & bits::kPawnAttacks[int(them_)][position_.enPassant]; takers;
                 takers &= takers - 1)
                if (enPassantLegal(std::countr_zero(takers), position_.enPassant)) out.add(0, 0);
    }
    for (; own; own &= own - 1) {
        const int from = std::countr_zero(own);
        // Where this piece may go as far as check and pins are concerned.
        std::uint64_t legal = ~std::uint64_t(0);
        if constexpr (kLegal) {
            legal = evasions_;
            if (pinned_ & bits::bit(from)) legal &= bits::kLines.through[king_][from];
        }
        const std::uint64_t allowed = open & legal;
        switch (board[from].type) {
            case PieceType::Pawn: {
                const int ahead = from + forward;
                const bool promotes = relativeRank(us_, rankOf(ahead)) == 7;
                const std::uint64_t free = ~occupied & legal;
                if (!(occupied & bits::bit(ahead))) {
                    if (free & bits::bit(ahead)) {
                        if (promotes)
                            out.promotions(from, ahead);
                        else if (kQuiet)
                            out.add(from, ahead);
                    }
                    if (kQuiet && relativeRank(us_, rankOf(from)) == 1 && (free & bits::bit(ahead + forward)))
                        out.add(from, ahead + forward, MoveKind::DoublePush);
                }
                const int file = fileOf(from);
                for (int df : {-1, 1}) {
                    if (file + df < 0 || file + df > 7) continue;
                    const int to = ahead + df;
                    if (enemies & bits::bit(to)) {
                        if (!(allowed & bits::bit(to))) continue;
                        if (promotes)
                            out.promotions(from, to);
                        else
                            out.add(from, to);
                    } else if (to == position_.enPassant && (!kLegal || enPassantLegal(from, to))) {
                        out.add(from, to, MoveKind::EnPassant);
                    }
                }
                break;
            }
            case PieceType::Knight: out.leaps(from, bits::kKnightMask[from] & allowed, tables::kKnight); break;
            case PieceType::Bishop:
                if (kQuiet || (bits::kBishopRays[from] & allowed)) slide(from, 4, 7, allowed);
                break;
            case PieceType::Rook:
                if (kQuiet || (bits::kRookRays[from] & allowed)) slide(from, 0, 3, allowed);
                break;
            case PieceType::Queen:
                if (kQuiet || ((bits::kRookRays[from] | bits::kBishopRays[from]) & allowed)) slide(from, 0, 7, allowed);
                break;
            case PieceType::King: {
                std::uint64_t steps = bits::kKingMask[from] & open;
                if constexpr (kLegal) {
                    for (std::uint64_t rest = steps; rest; rest &= rest - 1) {
                        const int to = std::countr_zero(rest);
                        if (bits_.attacked(to, them_, withoutKing)) steps &= ~bits::bit(to);
                    }
                }
                out.leaps(from, steps, tables::kKing);
                if constexpr (kQuiet) {
                    const int home = makeSquare(4, relativeRank(us_, 0));
                    const std::uint8_t kingside = us_ == Color::White ? kWhiteKingside : kBlackKingside;
                    const std::uint8_t queenside = us_ == Color::White ? kWhiteQueenside : kBlackQueenside;
                    const std::uint8_t castling = position_.castling;
                    if (from != home || !(castling & (kingside | queenside)) || bits_.attacked(home, them_, occupied))
                        break;
                    const Piece rook{PieceType::Rook, us_};
                    // The king's target is tested with the king and the rook in their places.
                    auto lands = [&](Move m) {
                        const RookHop hop = castlingRook(m);
                        const std::uint64_t after =
                            (occupied & ~bits::bit(from) & ~bits::bit(hop.from)) | bits::bit(hop.to) | bits::bit(m.to);
                        return !kLegal || !bits_.attacked(m.to, them_, after);
                    };
                    const Move short_{std::int8_t(from), std::int8_t(home + 2), MoveKind::CastleKingside,
                                      PieceType::None};
                    if ((castling & kingside) && board[home + 3] == rook &&
                        !(occupied & (bits::bit(home + 1) | bits::bit(home + 2))) &&
                        !bits_.attacked(home + 1, them_, occupied) && lands(short_))
                        out.add(from, home + 2, MoveKind::CastleKingside);
                    const Move long_{std::int8_t(from), std::int8_t(home - 2), MoveKind::CastleQueenside,
                                     PieceType::None};
                    if ((castling & queenside) && board[home - 4] == rook &&
                        !(occupied & (bits::bit(home - 3) | bits::bit(home - 2) | bits::bit(home - 1))) &&
                        !bits_.attacked(home - 1, them_, occupied) && lands(long_))
                        out.add(from, home - 2, MoveKind::CastleQueenside);
                }
                break;
            }
            case PieceType::None: break;
        }
    }
}

void NodeMoves::appendLegal(MoveList& list) const {
    MoveSink out(list);
    generate<Moves::All>(out);
}

void NodeMoves::appendLegalTactical(MoveList& list) const {
    MoveSink out(list);
    generate<Moves::Tactical>(out);
}

void NodeMoves::appendPseudoLegal(MoveList& list) const {
    MoveSink out(list);
    generate<Moves::PseudoLegal>(out);
}

int NodeMoves::countLegal() const {
    MoveCounter counter;
    generate<Moves::All>(counter);
    return counter.count();
}

// Not in check, a legal move exists when any unpinned piece other than the king has a
// free square to step to, or the king has an unattacked one; only positions where neither
// holds are settled by generating every move.
bool NodeMoves::hasQuietMove() const {
    const auto& board = position_.board;
    const std::uint64_t empty = ~bits_.occupied;
    const int forward = pawnPush(us_);
    std::uint64_t movers = bits_.colour(us_) & ~pinned_ & ~bits::bit(king_);
    for (; movers; movers &= movers - 1) {
        const int from = std::countr_zero(movers);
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
    const std::uint64_t withoutKing = bits_.occupied & ~bits::bit(king_);
    for (std::uint64_t steps = empty & bits::kKingMask[king_]; steps; steps &= steps - 1)
        if (!bits_.attacked(std::countr_zero(steps), them_, withoutKing)) return true;
    if (!pinned_) return false;
    MoveList all{MoveList::Scratch{}};
    appendLegal(all);
    return all.count > 0;
}

void Position::generatePseudoLegal(MoveList& list) const {
    const BoardBits bits(*this);
    NodeMoves(*this, bits).appendPseudoLegal(list);
}

void Position::generateLegal(MoveList& list) {
    const BoardBits bits(*this);
    NodeMoves(*this, bits).appendLegal(list);
}

}  // namespace chess::rules
