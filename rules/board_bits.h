#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "rules/attack_tables.h"
#include "rules/position.h"

namespace chess::rules {

// Bitboards of one position, built once per node by the legal filter so that its
// attack, check and pin tests are a few mask operations instead of ray walks.
namespace bits {

constexpr std::uint64_t bit(int square) { return std::uint64_t(1) << square; }

template <int N>
constexpr std::array<std::uint64_t, 64> maskOf(const tables::Targets<N>& targets) {
    std::array<std::uint64_t, 64> m{};
    for (int sq = 0; sq < 64; ++sq)
        for (int i = 0; i < targets.count[sq]; ++i) m[sq] |= bit(targets.to[sq][i]);
    return m;
}

// Squares strictly between two squares on one line, and which kind of line joins them.
struct Lines {
    std::array<std::array<std::uint64_t, 64>, 64> between{};
    std::array<std::array<std::uint8_t, 64>, 64> kind{};  // 0 none, 1 rook line, 2 bishop line
};

constexpr Lines lines() {
    Lines l;
    for (int sq = 0; sq < 64; ++sq)
        for (int d = 0; d < 8; ++d) {
            std::uint64_t path = 0;
            for (int i = 0; i < tables::kRay.length[sq][d]; ++i) {
                const int to = tables::kRay.to[sq][d][i];
                l.between[sq][to] = path;
                l.kind[sq][to] = d < 4 ? 1 : 2;
                path |= bit(to);
            }
        }
    return l;
}

constexpr std::array<std::array<std::uint64_t, 8>, 64> rayMasks() {
    std::array<std::array<std::uint64_t, 8>, 64> m{};
    for (int sq = 0; sq < 64; ++sq)
        for (int d = 0; d < 8; ++d)
            for (int i = 0; i < tables::kRay.length[sq][d]; ++i) m[sq][d] |= bit(tables::kRay.to[sq][d][i]);
    return m;
}

constexpr std::array<std::uint64_t, 64> diagonalNeighbours() {
    std::array<std::uint64_t, 64> m{};
    for (int sq = 0; sq < 64; ++sq)
        for (int d = 4; d < 8; ++d)
            if (tables::kRay.length[sq][d]) m[sq] |= bit(tables::kRay.to[sq][d][0]);
    return m;
}

inline constexpr auto kKnightMask = maskOf(tables::kKnight);
inline constexpr auto kKingMask = maskOf(tables::kKing);
inline constexpr auto kDiagonalNeighbours = diagonalNeighbours();
inline constexpr auto kRayMask = rayMasks();
inline constexpr Lines kLines = lines();

constexpr bool single(std::uint64_t x) { return x && !(x & (x - 1)); }

// The first occupied square along a ray, or -1. North, east, north-east and north-west
// run toward higher squares, the other four toward lower ones.
inline int firstOnRay(int square, int direction, std::uint64_t occupied) {
    const std::uint64_t hit = kRayMask[square][direction] & occupied;
    if (!hit) return -1;
    const bool rising = direction == 0 || direction == 2 || direction == 4 || direction == 6;
    return rising ? std::countr_zero(hit) : 63 - std::countl_zero(hit);
}

}  // namespace bits

struct BoardBits {
    std::uint64_t occupied = 0;
    std::uint64_t byColour[2] = {};
    std::uint64_t pieces[2][7] = {};  // by colour and piece type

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

    std::uint64_t colour(Color c) const { return byColour[int(c)]; }
    std::uint64_t rookLike(Color c) const {
        return pieces[int(c)][int(PieceType::Rook)] | pieces[int(c)][int(PieceType::Queen)];
    }
    std::uint64_t bishopLike(Color c) const {
        return pieces[int(c)][int(PieceType::Bishop)] | pieces[int(c)][int(PieceType::Queen)];
    }

    // Whether `by` attacks the square when the board's occupancy is `occ` and the pieces
    // on `gone` (captured by the move under test) no longer count.
    bool attacked(int square, Color by, std::uint64_t occ, std::uint64_t gone = 0) const {
        const std::uint64_t live = ~gone;
        const int file = fileOf(square), rank = rankOf(square);
        const int pawnRank = by == Color::White ? rank - 1 : rank + 1;
        if (pawnRank >= 0 && pawnRank < 8) {
            const std::uint64_t pawns = pieces[int(by)][int(PieceType::Pawn)] & live;
            if (file > 0 && (pawns & bits::bit(makeSquare(file - 1, pawnRank)))) return true;
            if (file < 7 && (pawns & bits::bit(makeSquare(file + 1, pawnRank)))) return true;
        }
        if (pieces[int(by)][int(PieceType::Knight)] & live & bits::kKnightMask[square]) return true;
        if (pieces[int(by)][int(PieceType::King)] & bits::kKingMask[square]) return true;
        return slidesTo(square, rookLike(by) & occ & live, 1, occ) ||
               slidesTo(square, bishopLike(by) & occ & live, 2, occ);
    }

    // Whether any of `sliders` reaches the square along its kind of line through `occ`.
    static bool slidesTo(int square, std::uint64_t sliders, int lineKind, std::uint64_t occ) {
        while (sliders) {
            const int s = std::countr_zero(sliders);
            sliders &= sliders - 1;
            if (bits::kLines.kind[square][s] == lineKind && !(bits::kLines.between[square][s] & occ)) return true;
        }
        return false;
    }
};

}  // namespace chess::rules
