#pragma once

namespace chess::rules {

// The search's score scale. A side mated at ply p scores p - kMateScore, so every score
// above kMateBound in absolute value is a mate within the ply limit; kInfinity lies
// beyond every real score.
inline constexpr int kMateScore = 30000;
inline constexpr int kMaxPly = 128;
inline constexpr int kInfinity = kMateScore + 1;
inline constexpr int kMateBound = kMateScore - kMaxPly - 1;

}  // namespace chess::rules
