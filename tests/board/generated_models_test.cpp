// The board and piece models the build generates into build/assets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/assets/model_checks.h"
#include "tests/board/gltf_fixture.h"

namespace chess {
namespace {

namespace fs = std::filesystem;

// ZIRN_BUILD_DIR is a build-supplied macro; the models tested are those the build wrote under it.
const fs::path kAssets = fs::path(ZIRN_BUILD_DIR) / "assets";

// Loaded on first use through a function-local static and then shared by every test here.
const SceneModels& models() {
    static const SceneModels loaded = [] {
        SceneModels m;
        loadSceneModels(m, kAssets);
        return m;
    }();
    return loaded;
}

std::vector<char> contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file as bytes. An unopened file reads as empty, which the determinism test
    // treats as a failure.
    return {std::istreambuf_iterator<char>(file), {}};
}

// The albedo of the board part holding the triangle under (x, z) on the playing surface.
Vec3 boardColourAt(float x, float z) {
    const ModelData& board = models().board();
    for (const ModelPart& part : board.parts)
        for (std::uint64_t i = part.firstIndex; i < part.firstIndex + part.indexCount; i += 3) {
            const Vec3 a = board.positions[board.indices[i]], b = board.positions[board.indices[i + 1]],
                       c = board.positions[board.indices[i + 2]];
            // Only triangles lying flat at the top surface height kBoardThickness count; sides,
            // underside and the raised frame are skipped.
            if (std::fabs(a.y - kBoardThickness) > 1e-6f || a.y != b.y || a.y != c.y) continue;
            // Returns the 2D cross product of edge p→q with the point in the x–z plane. The point
            // is inside when all three edges agree in sign, for either winding, and a zero on an
            // edge still counts.
            auto side = [&](Vec3 p, Vec3 q) { return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x); };
            const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
            if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return part.albedo;
        }
    // Returned when no flat top triangle covers the point.
    return {-1, -1, -1};
}

TEST(GeneratedModels, PassTheBoardAndPieceRulesExactly) {
    const ModelData& board = models().board();
    // The board fills exactly ±kBoardHalf across and rises to the top of the frame.
    EXPECT_EQ(board.boundsMin, (Vec3{-kBoardHalf, 0, -kBoardHalf}));
    EXPECT_EQ(board.boundsMax, (Vec3{kBoardHalf, kBoardThickness + kFrameRaise, kBoardHalf}));

    // Types 1 to 6 are the six real piece types.
    for (int type = 1; type <= 6; ++type) {
        const auto pieceType = rules::PieceType(type);
        SCOPED_TRACE(std::string(pieceName(pieceType)));
        const ModelData& piece = models().piece(pieceType);
        EXPECT_EQ(piece.boundsMin.y, 0.0f);
        EXPECT_NEAR(piece.boundsMax.y, pieceHeight(pieceType), 1e-6f);
        float reach = 0;
        // Reach is each vertex's horizontal distance from the piece's vertical axis.
        for (Vec3 p : piece.positions) reach = std::max(reach, std::hypot(p.x, p.z));
        EXPECT_LE(reach, 0.021f) << "reaches towards the next square";
        EXPECT_LE(piece.indices.size() / 3, 3500u) << "too heavy for a software renderer";
        // Every stored normal must be unit length to within 1e-5.
        for (Vec3 n : piece.normals) ASSERT_NEAR(length(n), 1.0f, 1e-5f);
    }
}

TEST(GeneratedModels, BoardIsDarkOnA1AndAlternates) {
    const struct {
        int square;
        Vec3 wood;
    } cases[] = {{0, kWalnut}, {1, kMaple}, {8, kMaple}, {9, kWalnut}, {63, kWalnut}, {7, kMaple}, {56, kMaple}};
    for (const auto& c : cases) {
        const SquareXZ at = centreOfSquare(c.square);
        EXPECT_TRUE(nearColour(boardColourAt(at.x, at.z), c.wood)) << "square " << c.square;
    }
}

TEST(GeneratedModels, KnightFacesPlusZ) {
    // The head reaches further forward (muzzle) than back (mane).
    const ModelData& knight = models().piece(rules::PieceType::Knight);
    float front = 0, back = 0;
    for (Vec3 p : knight.positions) {
        // Only vertices above 0.035 count, so the base does not take part in the front and back
        // comparison.
        if (p.y < 0.035f) continue;
        front = std::max(front, p.z);
        back = std::max(back, -p.z);
    }
    EXPECT_GT(front, back + 0.004f);
}

TEST(GeneratedModels, GeneratorWritesTheSameBytesEveryRun) {
    const fixture::TempDir first, second;
    for (const fs::path& dir : {first.path, second.path}) {
        // The directory is wrapped in single quotes so the shell passes it as one argument.
        const std::string command = std::string(ZIRN_MODEL_GENERATOR) + " '" + dir.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::vector<std::string> names = {"board/board.glb"};
    for (int type = 1; type <= 6; ++type)
        names.push_back("pieces/" + std::string(pieceName(rules::PieceType(type))) + ".glb");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::vector<char> built = contents(kAssets / name);
        ASSERT_FALSE(built.empty());
        // Both fresh runs must match the build's copy byte for byte, and so also match each other.
        EXPECT_TRUE(contents(first.path / name) == built);
        EXPECT_TRUE(contents(second.path / name) == built);
    }
}

}  // namespace
}  // namespace chess
