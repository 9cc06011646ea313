#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "rules/attack_tables.h"
#include "rules/position.h"

namespace chess::rules {

// Bitboards of one position, so that attack, check and pin tests are a few mask
// operations instead of ray walks.
namespace bits {

constexpr std::uint64_t bit(int square) { return std::uint64_t(1) << square; }

template <int N>
constexpr std::array<std::uint64_t, 64> maskOf(const tables::Targets<N>& targets) {
    std::array<std::uint64_t, 64> m{};
    for (int sq = 0; sq < 64; ++sq)
        for (int i = 0; i < targets.count[sq]; ++i) m[sq] |= bit(targets.to[sq][i]);
    return m;
}

constexpr std::array<std::array<std::uint64_t, 8>, 64> rayMasks() {
    std::array<std::array<std::uint64_t, 8>, 64> m{};
    for (int sq = 0; sq < 64; ++sq)
        for (int d = 0; d < 8; ++d)
            for (int i = 0; i < tables::kRay.length[sq][d]; ++i) m[sq][d] |= bit(tables::kRay.to[sq][d][i]);
    return m;
}

inline constexpr auto kRayMask = rayMasks();

// Squares strictly between two squares on one line, and the whole board line through both.
struct Lines {
    std::array<std::array<std::uint64_t, 64>, 64> between{};
    std::array<std::array<std::uint64_t, 64>, 64> through{};
};

constexpr Lines lines() {
    Lines l;
    for (int sq = 0; sq < 64; ++sq)
        for (int d = 0; d < 8; ++d) {
            constexpr int kOpposite[8] = {1, 0, 3, 2, 7, 6, 5, 4};
            const int back = kOpposite[d];
            std::uint64_t path = 0;
            for (int i = 0; i < tables::kRay.length[sq][d]; ++i) {
                const int to = tables::kRay.to[sq][d][i];
                l.between[sq][to] = path;
                l.through[sq][to] = kRayMask[sq][d] | kRayMask[sq][back] | bit(sq);
                path |= bit(to);
            }
        }
    return l;
}

constexpr std::array<std::uint64_t, 64> raysOf(int firstDir, int lastDir) {
    std::array<std::uint64_t, 64> m{};
    for (int sq = 0; sq < 64; ++sq)
        for (int d = firstDir; d <= lastDir; ++d) m[sq] |= kRayMask[sq][d];
    return m;
}

constexpr std::array<std::uint64_t, 64> diagonalNeighbours() {
    std::array<std::uint64_t, 64> m{};
    for (int sq = 0; sq < 64; ++sq)
        for (int d = 4; d < 8; ++d)
            if (tables::kRay.length[sq][d]) m[sq] |= bit(tables::kRay.to[sq][d][0]);
    return m;
}

// The squares a pawn of each colour on a square attacks.
constexpr std::array<std::array<std::uint64_t, 64>, 2> pawnAttacks() {
    std::array<std::array<std::uint64_t, 64>, 2> m{};
    for (int c = 0; c < 2; ++c)
        for (int sq = 0; sq < 64; ++sq) {
            const int rank = rankOf(sq) + pawnPush(Color(c)) / 8;
            if (rank < 0 || rank > 7) continue;
            if (fileOf(sq) > 0) m[c][sq] |= bit(makeSquare(fileOf(sq) - 1, rank));
            if (fileOf(sq) < 7) m[c][sq] |= bit(makeSquare(fileOf(sq) + 1, rank));
        }
    return m;
}

inline constexpr auto kKnightMask = maskOf(tables::kKnight);
inline constexpr auto kKingMask = maskOf(tables::kKing);
inline constexpr auto kDiagonalNeighbours = diagonalNeighbours();
inline constexpr auto kRookRays = raysOf(0, 3);
inline constexpr auto kBishopRays = raysOf(4, 7);
inline constexpr auto kPawnAttacks = pawnAttacks();
inline constexpr Lines kLines = lines();

// The squares from which a pawn of colour c attacks one of `targets`.
constexpr std::uint64_t pawnsAttacking(Color c, std::uint64_t targets) {
    constexpr std::uint64_t kFileA = 0x0101010101010101ull, kFileH = kFileA << 7;
    return c == Color::White ? ((targets & ~kFileA) >> 9) | ((targets & ~kFileH) >> 7)
                             : ((targets & ~kFileA) << 7) | ((targets & ~kFileH) << 9);
}

// The squares from which a pawn of colour c promotes with its next move.
constexpr std::uint64_t promotingPawns(Color c) { return std::uint64_t(0xff) << (8 * relativeRank(c, 6)); }

constexpr bool single(std::uint64_t x) { return x && !(x & (x - 1)); }

// North, east, north-east and north-west run toward higher squares, the other four toward
// lower ones; the nearest square of a set along a ray is its lowest or its highest.
constexpr bool rising(int direction) { return (direction & 1) == 0; }
inline int nearest(std::uint64_t set, int direction) {
    return rising(direction) ? std::countr_zero(set) : 63 - std::countl_zero(set);
}

// The squares along a ray up to and including the first occupied one.
inline std::uint64_t rayReach(int square, int direction, std::uint64_t occupied) {
    const std::uint64_t ray = kRayMask[square][direction];
    const std::uint64_t hit = ray & occupied;
    return hit ? ray & ~kRayMask[nearest(hit, direction)][direction] : ray;
}

}  // namespace bits

struct BoardBits {
    std::uint64_t occupied = 0;
    std::uint64_t byColour[2] = {};
    std::uint64_t pieces[2][7] = {};  // by colour and piece type

    BoardBits() = default;
    explicit BoardBits(const Position& p) {
        // Occupancy eight bytes (four cells) at a time: a cell is {type, colour}, so the
        // type bytes are the even ones. Adding 0x7f to a type (at most 6) sets bit 7 exactly
        // when it is not None; one multiplication gathers the four bits side by side.
        static_assert(sizeof(Piece) == 2 && sizeof(p.board) == 128);
        for (int word = 0; word < 16; ++word) {
            std::uint64_t cells;
            std::memcpy(&cells, &p.board[4 * word], sizeof cells);
            const std::uint64_t present =
                ((cells & 0x00ff00ff00ff00ffull) + 0x007f007f007f007full) & 0x0080008000800080ull;
            occupied |= ((present * 0x0000200040008001ull) >> 52) << (4 * word);
        }
        for (std::uint64_t rest = occupied; rest; rest &= rest - 1) {
            const int sq = std::countr_zero(rest);
            pieces[int(p.board[sq].color)][int(p.board[sq].type)] |= bits::bit(sq);
        }
        for (int c = 0; c < 2; ++c)
            for (int t = 1; t < 7; ++t) byColour[c] |= pieces[c][t];
    }

    // Puts a piece on the squares of `squares` that lack it and lifts it from those that
    // hold it: a placement, a removal, or with two squares a move.
    void toggle(Piece piece, std::uint64_t squares) {
        pieces[int(piece.color)][int(piece.type)] ^= squares;
        byColour[int(piece.color)] ^= squares;
        occupied ^= squares;
    }

    std::uint64_t colour(Color c) const { return byColour[int(c)]; }
    std::uint64_t of(Color c, PieceType t) const { return pieces[int(c)][int(t)]; }
    std::uint64_t rookLike(Color c) const { return of(c, PieceType::Rook) | of(c, PieceType::Queen); }
    std::uint64_t bishopLike(Color c) const { return of(c, PieceType::Bishop) | of(c, PieceType::Queen); }

    // Whether `by` attacks the square when the board's occupancy is `occ` and the pieces
    // on `gone` (captured by the move under test) no longer count.
    bool attacked(int square, Color by, std::uint64_t occ, std::uint64_t gone = 0) const {
        const std::uint64_t live = ~gone;
        if (of(by, PieceType::Pawn) & live & bits::kPawnAttacks[int(opposite(by))][square]) return true;
        if (of(by, PieceType::Knight) & live & bits::kKnightMask[square]) return true;
        if (of(by, PieceType::King) & bits::kKingMask[square]) return true;
        std::uint64_t sliders =
            ((rookLike(by) & bits::kRookRays[square]) | (bishopLike(by) & bits::kBishopRays[square])) & live;
        for (; sliders; sliders &= sliders - 1)
            if (!(bits::kLines.between[square][std::countr_zero(sliders)] & occ)) return true;
        return false;
    }
};

}  // namespace chess::rules
