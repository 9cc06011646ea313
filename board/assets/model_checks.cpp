/*
 * Loads the board and the six piece models through an AssetSource and checks each against what the
 * scene assumes: its material count and albedos, a base at y = 0, and its extents. Every check
 * throws a runtime_error worded "path: detail", and the detail quotes the measured and expected
 * sizes in metres. loadSceneModels empties all records, then loads the board and each piece in
 * type order, checking each one right after it loads, so the first failure stops before any later
 * file is read.
 */
#include "board/assets/model_checks.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "board/assets/gltf_loader.h"

namespace chess {
namespace {

// Half a millimetre of slack for where the base sits, and one millimetre for overall sizes.
constexpr float kBaseTolerance = 0.0005f;
constexpr float kSizeTolerance = 0.001f;

// Inclusive, unlike nearColour's strict comparison.
bool near(float value, float expected, float tolerance) { return std::fabs(value - expected) <= tolerance; }

}  // namespace

void requireAsset(bool condition, const std::string& path, const std::string& detail) {
    if (!condition) throw std::runtime_error(path + ": " + detail);
}

std::string formatMetres(float metres) {
    char text[64];
    // For example, 0.024 becomes "0.0240 m".
    std::snprintf(text, sizeof text, "%.4f m", double(metres));
    return text;
}

bool nearColour(Vec3 a, Vec3 b) {
    return std::fabs(a.x - b.x) < 0.002f && std::fabs(a.y - b.y) < 0.002f && std::fabs(a.z - b.z) < 0.002f;
}

void checkBoardModel(const ModelData& model, const std::string& path) {
    // Flattening makes one part per material that gathers triangles, so a material with no
    // triangles does not count here.
    requireAsset(model.parts.size() == 2, path,
                 "expected 2 materials (maple and walnut), got " + std::to_string(model.parts.size()));
    const Vec3 first = model.parts[0].albedo, second = model.parts[1].albedo;
    // Both orders are accepted because part order follows the first appearance of each material in
    // node order.
    requireAsset((nearColour(first, kMaple) && nearColour(second, kWalnut)) ||
                     (nearColour(first, kWalnut) && nearColour(second, kMaple)),
                 path, "its materials are not kMaple and kWalnut");
    requireAsset(near(model.boundsMin.y, 0, kBaseTolerance), path,
                 "its bottom is at " + formatMetres(model.boundsMin.y) + ", expected 0 (origin at the base centre)");
    // 0.020 + 0.004 = 0.024 m.
    const float top = kBoardThickness + kFrameRaise;
    // This tests the top, but the message reports thickness; the two agree to within the base
    // tolerance once the base check above has passed.
    requireAsset(near(model.boundsMax.y, top, kSizeTolerance), path,
                 "it is " + formatMetres(model.boundsMax.y - model.boundsMin.y) + " thick, expected " +
                     formatMetres(top) + " (kBoardThickness + kFrameRaise)");
    requireAsset(
        near(model.boundsMax.x, kBoardHalf, kSizeTolerance) && near(model.boundsMin.x, -kBoardHalf, kSizeTolerance) &&
            near(model.boundsMax.z, kBoardHalf, kSizeTolerance) && near(model.boundsMin.z, -kBoardHalf, kSizeTolerance),
        path, "it is not " + formatMetres(2 * kBoardHalf) + " square (8 x kSquareSize + 2 x kFrameWidth)");
}

void checkPieceModel(const ModelData& model, rules::PieceType type, const std::string& path) {
    requireAsset(model.parts.size() == 1, path, "expected 1 material, got " + std::to_string(model.parts.size()));
    requireAsset(near(model.boundsMin.y, 0, kBaseTolerance), path,
                 "its base is at " + formatMetres(model.boundsMin.y) + ", expected 0 (origin at the base centre)");
    // Height is the extent rather than the top, so a base that is off by up to 0.5 mm does not
    // move the height check.
    const float height = model.boundsMax.y - model.boundsMin.y;
    const float expected = pieceHeight(type);
    requireAsset(
        near(height, expected, kSizeTolerance), path,
        "it is " + formatMetres(height) + " tall, expected " + formatMetres(expected) + " (Asset style: Scale)");
}

void loadSceneModels(SceneModels& out, AssetSource& source) {
    for (ModelData& model : out.models) model = ModelData{};

    const std::string board = "board/board.glb";
    out.models[0] = loadModel(source, board);
    checkBoardModel(out.models[0], source.pathOf(board));

    for (int type = int(rules::PieceType::Pawn); type <= int(rules::PieceType::King); ++type) {
        const auto pieceType = rules::PieceType(type);
        const std::string name = "pieces/" + std::string(pieceName(pieceType)) + ".glb";
        // The PieceType number is used directly as the index, which matches SceneModels::piece
        // reading models[pieceSlot(type) + 1].
        out.models[std::size_t(type)] = loadModel(source, name);
        checkPieceModel(out.models[std::size_t(type)], pieceType, source.pathOf(name));
    }
}

void loadSceneModels(SceneModels& out, const std::filesystem::path& assetDirectory) {
    DirectoryAssetSource source(assetDirectory);
    loadSceneModels(out, source);
}

}  // namespace chess
