#pragma once

#include <array>
#include <cstdint>

namespace chess::rules {

// Constant move and attack tables, built at compile time. Directions, in this order:
// 0 north, 1 south, 2 east, 3 west, 4 north-east, 5 south-east, 6 north-west, 7 south-west;
// 0-3 are the rook directions, 4-7 the bishop directions.
namespace tables {

inline constexpr int kDirFile[8] = {0, 0, 1, -1, 1, 1, -1, -1};
inline constexpr int kDirRank[8] = {1, -1, 0, 0, 1, -1, 1, -1};
inline constexpr int kKnightFile[8] = {1, 2, 2, 1, -1, -2, -2, -1};
inline constexpr int kKnightRank[8] = {2, 1, -1, -2, -2, -1, 1, 2};

template <int N>
struct Targets {
    std::array<std::array<std::int8_t, N>, 64> to{};
    std::array<std::uint8_t, 64> count{};
};

constexpr bool onBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

constexpr Targets<8> leaper(const int (&df)[8], const int (&dr)[8]) {
    Targets<8> t;
    for (int sq = 0; sq < 64; ++sq)
        for (int i = 0; i < 8; ++i) {
            int f = sq % 8 + df[i], r = sq / 8 + dr[i];
            if (onBoard(f, r)) t.to[sq][t.count[sq]++] = std::int8_t(f + 8 * r);
        }
    return t;
}

struct Rays {
    std::array<std::array<std::array<std::int8_t, 7>, 8>, 64> to{};
    std::array<std::array<std::uint8_t, 8>, 64> length{};
};

constexpr Rays rays() {
    Rays t;
    for (int sq = 0; sq < 64; ++sq)
        for (int d = 0; d < 8; ++d) {
            int f = sq % 8 + kDirFile[d], r = sq / 8 + kDirRank[d];
            while (onBoard(f, r)) {
                t.to[sq][d][t.length[sq][d]++] = std::int8_t(f + 8 * r);
                f += kDirFile[d];
                r += kDirRank[d];
            }
        }
    return t;
}

constexpr std::array<std::uint8_t, 64> castlingMask() {
    std::array<std::uint8_t, 64> m{};
    m.fill(15);
    m[0] = 13;   // a1: Q
    m[4] = 12;   // e1: K and Q
    m[7] = 14;   // h1: K
    m[56] = 7;   // a8: q
    m[60] = 3;   // e8: k and q
    m[63] = 11;  // h8: k
    return m;
}

inline constexpr Targets<8> kKnight = leaper(kKnightFile, kKnightRank);
inline constexpr Targets<8> kKing = leaper(kDirFile, kDirRank);
inline constexpr Rays kRay = rays();

}  // namespace tables

inline constexpr const auto& kKnightTargets = tables::kKnight.to;
inline constexpr const auto& kKnightCount = tables::kKnight.count;
inline constexpr const auto& kKingTargets = tables::kKing.to;
inline constexpr const auto& kKingCount = tables::kKing.count;
inline constexpr const auto& kRays = tables::kRay.to;
inline constexpr const auto& kRayLength = tables::kRay.length;
inline constexpr std::array<std::uint8_t, 64> kCastlingMask = tables::castlingMask();

}  // namespace chess::rules
