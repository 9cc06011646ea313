#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "board/world.h"
#include "rules/piece.h"

namespace chess {

// The board model stands on y = 0: its playing surface lies kBoardThickness up and the frame
// rises kFrameRaise above that. The scene lowers the board by kBoardThickness so that pieces
// stand, and highlights lie, on the playing surface at y = 0.
inline constexpr float kBoardThickness = 0.020f;
inline constexpr float kFrameRaise = 0.004f;

// Albedos of the board's woods, linear RGB.
inline constexpr Vec3 kMaple{0.791298f, 0.651406f, 0.434154f};
inline constexpr Vec3 kWalnut{0.147027f, 0.068478f, 0.031896f};

// One material's triangles within ModelData::indices.
struct ModelPart {
    std::uint64_t firstIndex = 0;
    std::uint64_t indexCount = 0;  // a multiple of 3
    Vec3 albedo;
};

// One model flattened into world space: node transforms applied, one unit normal per
// position, a triangle list, and the parts covering the indices back to back.
struct ModelData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> indices;
    std::vector<ModelPart> parts;
    Vec3 boundsMin{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max()};
    Vec3 boundsMax{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                   -std::numeric_limits<float>::max()};
};

// The seven models of the board scene: index 0 the board, 1 to 6 the piece types Pawn to King.
struct SceneModels {
    std::array<ModelData, 7> models;

    ModelData& board() { return models[0]; }
    const ModelData& board() const { return models[0]; }
    // Throws std::runtime_error for anything that is not a piece type.
    const ModelData& piece(rules::PieceType type) const;
};

// 0 to 5 for Pawn to King, the index into per-type arrays; throws std::runtime_error for
// anything else.
int pieceSlot(rules::PieceType type);

// "pawn" to "king"; empty for anything that is not a piece type.
constexpr std::string_view pieceName(rules::PieceType type) {
    switch (type) {
        case rules::PieceType::Pawn: return "pawn";
        case rules::PieceType::Knight: return "knight";
        case rules::PieceType::Bishop: return "bishop";
        case rules::PieceType::Rook: return "rook";
        case rules::PieceType::Queen: return "queen";
        case rules::PieceType::King: return "king";
        default: return {};
    }
}

}  // namespace chess
