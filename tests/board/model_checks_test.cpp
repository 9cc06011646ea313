/*
 * Tests the scene-model loader by writing a complete valid set of board and piece glTF binaries
 * into a temporary directory, breaking one file, and checking that loadSceneModels throws exactly
 * the message for that rule. The builders make box-shaped models whose bottom, top, width,
 * materials and colours can each be pushed just past or just inside a tolerance. Paired cases
 * bracket each limit: 0.0011 off fails while 0.0009 off passes. Further tests check that the board
 * is held first and the pieces by type slot, that a failed reload empties the models, and the
 * helpers the messages use.
 */
#include "board/assets/model_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/board/gltf_fixture.h"

namespace chess {
namespace {

namespace fs = std::filesystem;
using namespace fixture;

// Colour of each piece's material 0; index 1 holds kMaple and is used only when pieceModel is
// asked for two materials.
constexpr Vec3 kBoxwood{0.82f, 0.69f, 0.48f};

// The defaults pass every board rule: bottom 0, thickness 0.024 m, and half width 0.26 m, so the
// board is 0.52 m square as the messages expect.
struct BoardShape {
    float bottom = 0, top = 0.024f, half = 0.26f;
    Vec3 first = kWalnut, second = kMaple;
    int parts = 2;
};

// A walnut slab with a maple tile on it.
Model boardModel(const BoardShape& s) {
    // With parts = 1 the list still names two colours, yet the expected message counts 1 material,
    // so the count follows what the written mesh uses.
    Model model;
    model.materials = {s.first, s.second};
    // The slab on material 0 sets all the bounds.
    model.add(box({-s.half, s.bottom, -s.half}, {s.half, s.top, s.half}, 0));
    // The tile is 0.06 m across with the slab's bottom and top, so it adds material 1 without
    // moving any bound.
    if (s.parts == 2) model.add(box({-0.03f, s.bottom, -0.03f}, {0.03f, s.top, 0.03f}, 1));
    return model;
}

// Two stacked boxes whose top is exactly base + height, so the bounds give the height checked by
// the loader; materials = 2 moves the upper box to index 1, making two used materials.
Model pieceModel(float height, float base = 0, int materials = 1) {
    Model model;
    model.materials = {kBoxwood, kMaple};
    model.add(box({-0.015f, base, -0.015f}, {0.015f, base + height / 2, 0.015f}, 0));
    model.add(box({-0.01f, base + height / 2, -0.01f}, {0.01f, base + height, 0.01f}, materials - 1));
    return model;
}

// A complete set of stand-in models that pass every rule.
void writeValidSet(const fs::path& root) {
    // A default BoardShape is the passing board.
    writeFile(root / "board/board.glb", glb(boardModel({})));
    // Types 1 to 6 are the six piece files: pieceName gives the file stem and pieceHeight the
    // height each piece is built to, so every piece is exactly on size.
    for (int type = 1; type <= 6; ++type) {
        const auto pieceType = rules::PieceType(type);
        writeFile(root / ("pieces/" + std::string(pieceName(pieceType)) + ".glb"),
                  glb(pieceModel(pieceHeight(pieceType))));
    }
}

// Returns the runtime_error text, or "" when the load succeeds; other exception types escape and
// fail the test.
std::string loadMessage(const fs::path& root) {
    SceneModels models;
    try {
        loadSceneModels(models, root);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

std::vector<unsigned char> textBytes(const std::string& text) { return bytesOf(text); }

// The cases below cut this text at 23 and at 22 bytes to show where the loader stops recognising a
// pointer.
const std::string kLfsPointer =
    "version https://git-lfs.github.com/spec/v1\n"
    "oid sha256:4d7a214614ab2935c943f9e0ff69d22eadbb8f32b1258daaa5e2ca24d17e2393\nsize 12345\n";

struct BadFile {
    const char* what;
    std::string name;  // the asset replaced, "" to remove nothing
    // Left null, the case deletes the file instead of writing it.
    std::function<std::vector<unsigned char>()> bytes;
    std::string message;  // {P} stands for the file's path
};

// Each check in the order the loader makes them, every one just failing.
const std::vector<BadFile>& badFiles() {
    // Each case breaks one file of an otherwise valid set, so the message can come only from its
    // own check.
    static const std::vector<BadFile> cases = {
        {"missing file", "pieces/knight.glb", nullptr, "glTF file not found: {P}"},
        {"git-lfs pointer", "board/board.glb", [] { return textBytes(kLfsPointer); },
         "{P} is a git-lfs pointer: run git lfs pull"},
        {"the pointer's first 23 bytes", "board/board.glb", [] { return textBytes(kLfsPointer.substr(0, 23)); },
         "{P} is a git-lfs pointer: run git lfs pull"},
        {"its first 22 bytes", "board/board.glb", [] { return textBytes(kLfsPointer.substr(0, 22)); },
         "cgltf_parse failed for {P} (cgltf result 3)"},
        {"empty file", "pieces/pawn.glb", [] { return std::vector<unsigned char>{}; },
         "cgltf_parse failed for {P} (cgltf result 1)"},
        {"buffer in an outside file", "pieces/pawn.glb",
         [] { return textBytes(encode(pieceModel(0.05f), "pawn.bin").json); },
         "cgltf_load_buffers failed for {P} (cgltf result 2)"},
        {"accessor index out of range", "pieces/rook.glb",
         [] { return textBytes(replaced(gltfText(pieceModel(0.055f)), "\"POSITION\":0", "\"POSITION\":99")); },
         "cgltf_parse failed for {P} (cgltf result 4)"},
        {"material index out of range", "pieces/rook.glb",
         [] { return textBytes(replaced(gltfText(pieceModel(0.055f)), "\"material\":0", "\"material\":7")); },
         "cgltf_parse failed for {P} (cgltf result 4)"},
        {"node's mesh out of range", "pieces/rook.glb",
         [] {
             Model m = pieceModel(0.055f);
             // Replaces the node's JSON so that it names mesh 1, the out-of-range mesh of this
             // case.
             m.node = "{\"mesh\":1}";
             return glb(m);
         },
         "cgltf_parse failed for {P} (cgltf result 4)"},
        {"indices beyond the vertices", "pieces/queen.glb",
         [] {
             Model m = pieceModel(0.085f);
             // Index 24 in the upper box passes parsing and is caught only by cgltf_validate.
             m.primitives[1].indices[2] = 24;
             return glb(m);
         },
         "cgltf_validate failed for {P} (cgltf result 1)"},
        {"positions as VEC2", "pieces/queen.glb",
         [] { return textBytes(replaced(gltfText(pieceModel(0.085f)), "\"type\":\"VEC3\"", "\"type\":\"VEC2\"")); },
         "cgltf_validate failed for {P} (cgltf result 4)"},
        {"no normals", "pieces/bishop.glb",
         [] {
             Model m = pieceModel(0.07f);
             // Clearing one primitive's normals is enough to stop the load.
             m.primitives[1].normals.clear();
             return glb(m);
         },
         "a primitive in {P} has no normals"},
        {"lines only", "pieces/bishop.glb",
         [] {
             Model m = pieceModel(0.07f);
             // Every primitive becomes mode 1, so no triangle primitive remains.
             for (Primitive& p : m.primitives) p.mode = 1;
             return glb(m);
         },
         "no triangle mesh in {P}"},
        {"board with one material", "board/board.glb", [] { return glb(boardModel({.parts = 1})); },
         "{P}: expected 2 materials (maple and walnut), got 1"},
        {"maple off by 0.003", "board/board.glb",
         [] {
             // 0.003 on one channel fails, while 0.0015 passes in the next test, and nearColour
             // accepts 0.0019 but refuses 0.0021, so the limit lies between these.
             return glb(boardModel({.second = kMaple + Vec3{0, 0.003f, 0}}));
         },
         "{P}: its materials are not kMaple and kWalnut"},
        {"board bottom 0.0006 up", "board/board.glb", [] { return glb(boardModel({.bottom = 0.0006f})); },
         "{P}: its bottom is at 0.0006 m, expected 0 (origin at the base centre)"},
        {"board top 0.0011 too high", "board/board.glb", [] { return glb(boardModel({.top = 0.0251f})); },
         "{P}: it is 0.0251 m thick, expected 0.0240 m (kBoardThickness + kFrameRaise)"},
        {"board 0.0022 too wide", "board/board.glb", [] { return glb(boardModel({.half = 0.2611f})); },
         "{P}: it is not 0.5200 m square (8 x kSquareSize + 2 x kFrameWidth)"},
        {"piece with two materials", "pieces/king.glb", [] { return glb(pieceModel(0.095f, 0, 2)); },
         "{P}: expected 1 material, got 2"},
        {"piece base 0.0006 up", "pieces/king.glb", [] { return glb(pieceModel(0.095f, 0.0006f)); },
         "{P}: its base is at 0.0006 m, expected 0 (origin at the base centre)"},
        {"king 0.0011 too tall", "pieces/king.glb", [] { return glb(pieceModel(0.0961f)); },
         "{P}: it is 0.0961 m tall, expected 0.0950 m (Asset style: Scale)"},
    };
    return cases;
}

// Each case gets a fresh directory, so no file broken by one case reaches the next.
TEST(SceneModels, EachBrokenRuleStopsTheLoadWithItsMessage) {
    for (const BadFile& bad : badFiles()) {
        SCOPED_TRACE(bad.what);
        const TempDir dir;
        writeValidSet(dir.path);
        const fs::path file = dir.path / bad.name;
        if (bad.bytes) {
            writeFile(file, bad.bytes());
        } else {
            fs::remove(file);
        }
        // A loader that followed outside references would find this buffer and pass.
        writeFile(file.parent_path() / "pawn.bin", encode(pieceModel(0.05f), "pawn.bin").bin);

        // {P} becomes the full path of the broken file, as the loader writes it.
        EXPECT_EQ(loadMessage(dir.path), replaced(bad.message, "{P}", file.string()));
    }
}

// Each case changes one file of a valid set by less than its tolerance; the first changes nothing,
// so the default set itself must pass.
TEST(SceneModels, ValuesJustWithinTheLimitsPass) {
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases = {
        {"walnut then maple", [](const fs::path&) {}},
        {"maple then walnut",
         [](const fs::path& root) {
             // Swapped materials still pass: the rule accepts either order.
             writeFile(root / "board/board.glb", glb(boardModel({.first = kMaple, .second = kWalnut})));
         }},
        {"maple off by 0.0015",
         [](const fs::path& root) {
             writeFile(root / "board/board.glb", glb(boardModel({.second = kMaple + Vec3{0.0015f, 0, 0}})));
         }},
        {"board top 0.0009 high",
         [](const fs::path& root) { writeFile(root / "board/board.glb", glb(boardModel({.top = 0.0249f}))); }},
        {"king 0.0009 short",
         [](const fs::path& root) { writeFile(root / "pieces/king.glb", glb(pieceModel(0.0941f))); }},
        {"pawn base 0.0004 up",
         [](const fs::path& root) { writeFile(root / "pieces/pawn.glb", glb(pieceModel(0.05f, 0.0004f))); }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        const TempDir dir;
        writeValidSet(dir.path);
        change(dir.path);
        EXPECT_EQ(loadMessage(dir.path), "");
    }
}

TEST(SceneModels, HoldsTheBoardThenThePiecesByType) {
    const TempDir dir;
    writeValidSet(dir.path);
    SceneModels models;
    loadSceneModels(models, dir.path);
    // Both parts of the board are kept, slab and tile.
    EXPECT_EQ(models.board().parts.size(), 2u);
    for (int type = 1; type <= 6; ++type) {
        const auto pieceType = rules::PieceType(type);
        // Slots run 0 to 5 for types 1 to 6.
        EXPECT_EQ(pieceSlot(pieceType), type - 1);
        EXPECT_NEAR(models.piece(pieceType).boundsMax.y, pieceHeight(pieceType), 1e-6);
        // piece(type) is models[type], one past its slot, because models[0] holds the board.
        EXPECT_EQ(&models.piece(pieceType), &models.models[std::size_t(type)]);
    }
    // 0, 7 and 255 lie outside 1 to 6: piece and pieceSlot throw, and pieceName gives "".
    for (int type : {0, 7, 255}) {
        EXPECT_THROW(
            {
                try {
                    models.piece(rules::PieceType(type));
                } catch (const std::runtime_error& error) {
                    EXPECT_EQ(error.what(), "no asset for piece type " + std::to_string(type));
                    // Rethrows after checking the text so that EXPECT_THROW still sees the
                    // exception.
                    throw;
                }
            },
            std::runtime_error);
        EXPECT_THROW(pieceSlot(rules::PieceType(type)), std::runtime_error);
        EXPECT_EQ(pieceName(rules::PieceType(type)), "");
    }
}

TEST(SceneModels, AFailedLoadLeavesNoModelBehind) {
    const TempDir dir;
    writeValidSet(dir.path);
    SceneModels models;
    loadSceneModels(models, dir.path);
    fs::remove(dir.path / "pieces/queen.glb");
    // The second load into the same object fails at the queen.
    EXPECT_THROW(loadSceneModels(models, dir.path), std::runtime_error);
    EXPECT_TRUE(models.piece(rules::PieceType::Queen).positions.empty());
    // The king's file is still valid and loaded fine before, yet it is empty too: a failed load
    // keeps nothing from the earlier one.
    EXPECT_TRUE(models.piece(rules::PieceType::King).positions.empty());
}

TEST(AssetRules, FormatsAndComparesLikeTheMessagesSay) {
    // Four decimals and a unit: 0.024 gives "0.0240 m" and -0.00051 rounds to "-0.0005 m".
    EXPECT_EQ(formatMetres(0.024f), "0.0240 m");
    EXPECT_EQ(formatMetres(-0.00051f), "-0.0005 m");
    EXPECT_TRUE(nearColour(kMaple, kMaple + Vec3{0.0019f, -0.0019f, 0}));
    EXPECT_FALSE(nearColour(kMaple, kMaple + Vec3{0, 0, 0.0021f}));
    EXPECT_NO_THROW(requireAsset(true, "p", "d"));
    EXPECT_THROW(
        {
            try {
                // requireAsset throws only on false, joining the path and the detail with ": ".
                requireAsset(false, "board/board.glb", "detail");
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "board/board.glb: detail");
                throw;
            }
        },
        std::runtime_error);
}

}  // namespace
}  // namespace chess
