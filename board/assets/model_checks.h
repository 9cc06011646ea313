#pragma once

#include <filesystem>
#include <string>

#include "board/assets/asset_source.h"
#include "board/assets/model.h"
#include "rules/piece.h"

namespace chess {

// Loads "board/board.glb" and "pieces/<name>.glb" for Pawn to King and checks each against
// the board's dimensions and materials. All seven records are emptied first; the first
// failure throws std::runtime_error and the later models are not loaded.
void loadSceneModels(SceneModels& out, AssetSource& source);
void loadSceneModels(SceneModels& out, const std::filesystem::path& assetDirectory);

// The board: maple and walnut, base at 0, top at kBoardThickness + kFrameRaise, and
// 8 x kSquareSize + 2 x kFrameWidth square around the origin.
void checkBoardModel(const ModelData& model, const std::string& path);

// A piece: one material, base at 0, pieceHeight(type) tall.
void checkPieceModel(const ModelData& model, rules::PieceType type, const std::string& path);

// Throws std::runtime_error(path + ": " + detail) unless the condition holds.
void requireAsset(bool condition, const std::string& path, const std::string& detail);

// "0.0240 m"
std::string formatMetres(float metres);

// True when each channel differs by less than 0.002.
bool nearColour(Vec3 a, Vec3 b);

}  // namespace chess
