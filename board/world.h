#pragma once

#include <cmath>

#include "rules/piece.h"

namespace chess {

// World frame of the board: metres, +y up, files along +x (a at -x), ranks along -z
// (rank 1 nearest +z, White's side), pieces standing on y = 0.
struct Vec3 {
    float x = 0, y = 0, z = 0;

    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend constexpr bool operator==(Vec3, Vec3) = default;
};

constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalize(Vec3 a) { return a * (1.0f / length(a)); }

inline constexpr float kSquareSize = 0.06f;
inline constexpr float kFrameWidth = 0.02f;
// Half the board side: 8 squares and two frame widths make 0.52.
inline constexpr float kBoardHalf = 4 * kSquareSize + kFrameWidth;

struct SquareXZ {
    float x, z;
};

constexpr SquareXZ squareCentre(int file, int rank) {
    return {(float(file) - 3.5f) * kSquareSize, (3.5f - float(rank)) * kSquareSize};
}
constexpr SquareXZ centreOfSquare(int square) { return squareCentre(square % 8, square / 8); }

// Metres; 0 for anything that is not a piece type.
constexpr float pieceHeight(rules::PieceType type) {
    switch (type) {
        case rules::PieceType::Pawn: return 0.05f;
        case rules::PieceType::Knight: return 0.065f;
        case rules::PieceType::Bishop: return 0.07f;
        case rules::PieceType::Rook: return 0.055f;
        case rules::PieceType::Queen: return 0.085f;
        case rules::PieceType::King: return 0.095f;
        default: return 0.0f;
    }
}

}  // namespace chess
