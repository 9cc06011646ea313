/*
 * Feeds glTF bytes built by the fixture through loadGltf and checks the flattened ModelData:
 * positions, normals and 32-bit indices merged across primitives and node placements, parts
 * grouped by material with albedos, and bounds. It also checks the error text thrown at each
 * loading stage. load always passes the name m.glb, which is why every expected message names it.
 * failure turns a thrown runtime_error into its text and returns an empty string when loading
 * succeeds. Cases cover transforms and hierarchy, normals under extreme values and scales, default
 * material colours, the element budget, outside buffer files and malformed files.
 */
#include "board/assets/gltf_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/board/gltf_fixture.h"

namespace chess {
namespace {

using namespace fixture;

ModelData load(const std::vector<unsigned char>& bytes) {
    // Text .gltf input is passed under the same name. The first test shows the loader reads it all
    // the same.
    return loadGltf(reinterpret_cast<const char*>(bytes.data()), bytes.size(), "m.glb");
}

std::string failure(const std::vector<unsigned char>& bytes) {
    try {
        load(bytes);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // An empty string means the load succeeded.
    return "";
}

void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

Model triangleModel(const std::string& node) {
    Model model;
    model.add(triangle());
    model.node = node;
    return model;
}

TEST(GltfLoader, ReadsBinaryAndEmbeddedTextFilesAlike) {
    Model model;
    model.materials = {{0.5f, 0.25f, 0.125f}};
    model.add(box({-1, 0, -2}, {1, 3, 2}, 0));
    const ModelData fromGlb = load(glb(model));
    const ModelData fromText = load(bytesOf(gltfText(model)));

    // The counts follow from the fixture's box: 6 faces of 4 corners and 6 indices.
    EXPECT_EQ(fromGlb.positions.size(), 24u);
    EXPECT_EQ(fromGlb.indices.size(), 36u);
    expectNear(fromGlb.boundsMin, {-1, 0, -2});
    expectNear(fromGlb.boundsMax, {1, 3, 2});
    ASSERT_EQ(fromGlb.parts.size(), 1u);
    expectNear(fromGlb.parts[0].albedo, {0.5f, 0.25f, 0.125f});
    // Both formats must give identical geometry, not just similar geometry.
    EXPECT_EQ(fromText.positions, fromGlb.positions);
    EXPECT_EQ(fromText.normals, fromGlb.normals);
    EXPECT_EQ(fromText.indices, fromGlb.indices);
}

TEST(GltfLoader, GroupsPrimitivesByMaterialInTheOrderMet) {
    Model model;
    model.materials = {{1, 0, 0}, {0, 1, 0}};
    // Materials 0, 1, 0 and none give three parts: red with two triangles (6 indices from 0),
    // green from 6, and the default from 9.
    model.add(triangle(0)).add(triangle(1)).add(triangle(0)).add(triangle(-1));
    const ModelData data = load(glb(model));

    ASSERT_EQ(data.parts.size(), 3u);
    EXPECT_EQ(data.parts[0].firstIndex, 0u);
    EXPECT_EQ(data.parts[0].indexCount, 6u);
    EXPECT_EQ(data.parts[1].firstIndex, 6u);
    EXPECT_EQ(data.parts[2].firstIndex, 9u);
    expectNear(data.parts[0].albedo, {1, 0, 0});
    expectNear(data.parts[1].albedo, {0, 1, 0});
    // A primitive without a material gets the loader's 0.8 grey.
    expectNear(data.parts[2].albedo, {0.8f, 0.8f, 0.8f});
    // Indices point at each primitive's own vertices: red holds the first and third triangle.
    EXPECT_EQ(data.indices, (std::vector<std::uint32_t>{0, 1, 2, 6, 7, 8, 3, 4, 5, 9, 10, 11}));
}

TEST(GltfLoader, AppliesNodeTransformsToPositionsAndNormals) {
    // The rotation [x, y, z, w] = [0, s, 0, s] is a quarter turn about y.
    const float s = std::sqrt(0.5f);
    // A quarter turn about y takes +x to -z and the +z normal to +x.
    const ModelData turned =
        load(glb(triangleModel("{\"mesh\":0,\"rotation\":[0," + number(s) + ",0," + number(s) + "]}")));
    expectNear(turned.positions[1], {0, 0, -1});
    expectNear(turned.normals[0], {1, 0, 0});

    // A parent's translation applies after the child's own scale; a mesh used by two nodes is
    // copied twice.
    Model family =
        triangleModel("{\"children\":[1],\"translation\":[0,5,0]},{\"mesh\":0,\"scale\":[2,2,2]},{\"mesh\":0}");
    const ModelData data = load(glb(family));
    ASSERT_EQ(data.positions.size(), 6u);
    // Vertex (1, 0, 0) is scaled to (2, 0, 0), then moved up by 5.
    expectNear(data.positions[1], {2, 5, 0});
    expectNear(data.positions[4], {1, 0, 0});
    expectNear(data.normals[1], {0, 0, 1});
    // The scaled top vertex (0, 2, 0) plus 5 gives y 7. x reaches 2 from the scaled vertex.
    expectNear(data.boundsMax, {2, 7, 0});

    // A mirroring matrix turns the normal with the surface.
    const ModelData mirrored =
        load(glb(triangleModel("{\"mesh\":0,\"matrix\":[1,0,0,0, 0,1,0,0, 0,0,-1,0, 0,0,0,1]}")));
    expectNear(mirrored.normals[0], {0, 0, -1});
}

TEST(GltfLoader, KeepsNormalsFiniteForFlatTransformsAndZeroNormals) {
    // A zero z scale flattens the transform. The normal's inverse transpose would then divide by
    // zero, yet every normal must stay finite and unit length.
    Model flat = triangleModel("{\"mesh\":0,\"scale\":[1,1,0]}");
    Model zero = triangleModel("{\"mesh\":0}");
    zero.primitives[0].normals[0] = {0, 0, 0};
    for (const ModelData& data : {load(glb(flat)), load(glb(zero))})
        for (Vec3 n : data.normals) {
            EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
            EXPECT_NEAR(length(n), 1.0f, 1e-6f);
        }
}

TEST(GltfLoader, KeepsTheDirectionOfNormalsOfAnyFiniteSize) {
    Model model = triangleModel("{\"mesh\":0}");
    // A tiny, a huge and a near-maximum normal must all come out as unit vectors in the same
    // direction.
    model.primitives[0].normals = {{3e-23f, 0, 0}, {0, 0, 1e20f}, {-3e38f, 3e38f, 0}};
    const ModelData data = load(glb(model));
    expectNear(data.normals[0], {1, 0, 0});
    expectNear(data.normals[1], {0, 0, 1});
    expectNear(data.normals[2], {-std::sqrt(0.5f), std::sqrt(0.5f), 0});

    // The same under a transform that scales hugely: the cofactors alone would overflow a float.
    Model scaled = triangleModel("{\"mesh\":0,\"scale\":[1e30,1e30,1e-30]}");
    scaled.primitives[0].normals = {{0, 0, 1}, {1, 0, 0}, {0, 0, 1}};
    const ModelData big = load(glb(scaled));
    expectNear(big.normals[0], {0, 0, 1});
    expectNear(big.normals[1], {1, 0, 0});
}

// Node 2 parents node 1 and node 0 parents node 2, although node 2 is listed last. Vertex (1, 0,
// 0) is moved to (2, 0, 0) first, then scaled to (4, 0, 0).
TEST(GltfLoader, ComposesNodesListedBeforeTheirParents) {
    const ModelData data = load(glb(
        triangleModel("{\"children\":[2],\"scale\":[2,2,2]},{\"mesh\":0},{\"children\":[1],\"translation\":[1,0,0]}")));
    expectNear(data.positions[0], {2, 0, 0});
    expectNear(data.positions[1], {4, 0, 0});
}

TEST(GltfLoader, GivesAPresentMaterialBlockTheDefaultWhiteBaseColour) {
    Model model = triangleModel("{\"mesh\":0}");
    model.primitives[0].material = 0;
    model.materials = {{0.5f, 0.5f, 0.5f}};
    const Encoded parts = encode(model, "");
    // The exact text encode writes for a 0.5 grey, via number.
    const std::string factor = "\"baseColorFactor\":[0.5,0.5,0.5,1]";
    const struct {
        const char* block;
        Vec3 albedo;
    } cases[] = {
        {"", {1, 1, 1}},
        {"\"metallicFactor\":0", {1, 1, 1}},
        {"\"roughnessFactor\":0.5", {1, 1, 1}},
    };
    // Each case swaps the factor for another key, or for nothing, inside the same block. With no
    // baseColorFactor the albedo must be white.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        const ModelData data = load(glbBytes(replaced(parts.json, factor, c.block), parts.bin));
        ASSERT_EQ(data.parts.size(), 1u);
        expectNear(data.parts[0].albedo, c.albedo);
    }
    // A material without the block keeps the loader's grey.
    const std::string noBlock = replaced(parts.json, "{\"pbrMetallicRoughness\":{" + factor + "}}", "{}");
    expectNear(load(glbBytes(noBlock, parts.bin)).parts[0].albedo, {0.8f, 0.8f, 0.8f});
}

// An accessor without a buffer view is all zeros and costs the file nothing, whatever its count.
std::string viewlessModel(std::size_t count, const std::string& nodes = "{\"mesh\":0}") {
    // The text has no buffers or views. Accessor 0 serves as both POSITION and NORMAL, so only
    // `count` sets the model's size.
    return "{\"asset\":{\"version\":\"2.0\"},\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,"
           "\"NORMAL\":0}}]}],\"nodes\":[" +
           nodes + "],\"accessors\":[{\"componentType\":5126,\"type\":\"VEC3\",\"count\":" + std::to_string(count) +
           "}]}";
}

TEST(GltfLoader, RefusesModelsBeyondTheElementBudget) {
    const std::string overBudget = "more than 4194304 vertices, indices or primitives in m.glb";
    ASSERT_EQ(kModelElementBudget, 4194304u);
    // A few hundred bytes once asked for 48 GB, or took gigabytes and many seconds.
    EXPECT_EQ(failure(bytesOf(viewlessModel(4294967295u))), overBudget);
    EXPECT_EQ(failure(bytesOf(viewlessModel(300000000u))), overBudget);
    EXPECT_EQ(failure(bytesOf(viewlessModel(kModelElementBudget + 3))), overBudget);

    // The budget holds for the flattened model: a mesh placed by two nodes counts twice.
    const std::size_t half = kModelElementBudget / 2 - 2;  // a multiple of 3
    EXPECT_EQ(load(bytesOf(viewlessModel(half))).positions.size(), half);
    EXPECT_EQ(failure(bytesOf(viewlessModel(half, "{\"mesh\":0},{\"mesh\":0},{\"mesh\":0}"))), overBudget);

    // Many nodes over many empty primitives spend the budget too.
    std::string primitives, nodes;
    // 2048 empty primitives placed by 2049 nodes give 4196352 primitive placements, just over
    // 4194304.
    for (int i = 0; i < 2048; ++i) primitives += std::string(i ? "," : "") + "{\"attributes\":{}}";
    for (int i = 0; i < 2049; ++i) nodes += std::string(i ? "," : "") + "{\"mesh\":0}";
    const std::string spread = "{\"asset\":{\"version\":\"2.0\"},\"meshes\":[{\"primitives\":[" + primitives +
                               "]}],\"nodes\":[" + nodes + "]}";
    EXPECT_EQ(failure(bytesOf(spread)), overBudget);
}

TEST(GltfLoader, NeverReadsABufferFromAnotherFile) {
    const TempDir dir;
    // The buffer's uri names a file that really exists next to the working directory. The load
    // must still fail at the buffer-loading step.
    const Encoded outside = encode(triangleModel("{\"mesh\":0}"), "model.bin");
    writeFile(dir.path / "model.bin", outside.bin);
    const std::filesystem::path before = std::filesystem::current_path();
    // Switches the working directory so a relative uri would find the file, and restores it before
    // the expectation.
    std::filesystem::current_path(dir.path);
    const std::string message = failure(bytesOf(outside.json));
    std::filesystem::current_path(before);
    EXPECT_EQ(message, "cgltf_load_buffers failed for m.glb (cgltf result 2)");
}

TEST(GltfLoader, ReportsEachKindOfBrokenFileInTheStepThatCatchesIt) {
    const Model good = triangleModel("{\"mesh\":0}");
    const Encoded parts = encode(good, "");
    const std::string text = gltfText(good);
    std::vector<unsigned char> truncated = glb(good);
    // Drops the last 4 bytes, so the container's stated length overruns the data.
    truncated.resize(truncated.size() - 4);
    Model ragged = good;
    // Four indices do not make whole triangles.
    ragged.primitives[0].indices = {0, 1, 2, 0};
    Model legacy = good;
    // An asset claiming version 1.0.
    legacy.version = "1.0";

    // Each message names the cgltf step that refused the file (parse, load_buffers or validate)
    // and the library's numeric result.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        std::string message;
    } cases[] = {
        {"too short for any header", bytesOf("{}"), "cgltf_parse failed for m.glb (cgltf result 1)"},
        {"JSON syntax", bytesOf(text.substr(0, text.size() - 1)), "cgltf_parse failed for m.glb (cgltf result 3)"},
        {"root is no object", bytesOf("[1, 2, 3, 4, 5, 6]"), "cgltf_parse failed for m.glb (cgltf result 4)"},
        {"glTF 1 asset", glb(legacy), "cgltf_parse failed for m.glb (cgltf result 9)"},
        {"container version 1", glbBytes(parts.json, parts.bin, 1), "cgltf_parse failed for m.glb (cgltf result 9)"},
        {"container version 3", glbBytes(parts.json, parts.bin, 3), "cgltf_parse failed for m.glb (cgltf result 2)"},
        {"container cut short", truncated, "cgltf_parse failed for m.glb (cgltf result 1)"},
        {"translation of two numbers", glb(triangleModel("{\"mesh\":0,\"translation\":[1,2]}")),
         "cgltf_parse failed for m.glb (cgltf result 4)"},
        {"child named twice", glb(triangleModel("{\"children\":[1,1]},{\"mesh\":0}")),
         "cgltf_parse failed for m.glb (cgltf result 4)"},
        {"undecodable data URI", bytesOf(replaced(text, "base64,", "base64,!!")),
         "cgltf_load_buffers failed for m.glb (cgltf result 7)"},
        {"binary chunk shorter than the buffer",
         glbBytes(
             replaced(parts.json, "\"byteLength\":" + std::to_string(parts.bin.size()) + "}]", "\"byteLength\":4096}]"),
             parts.bin),
         "cgltf_load_buffers failed for m.glb (cgltf result 1)"},
        {"no binary chunk at all", glbBytes(parts.json, {}), "cgltf_validate failed for m.glb (cgltf result 4)"},
        {"empty buffer in the binary chunk",
         glbBytes(replaced(parts.json, "\"byteLength\":" + std::to_string(parts.bin.size()) + "}]", "\"byteLength\":0}]"),
                  parts.bin),
         "cgltf_validate failed for m.glb (cgltf result 4)"},
        {"accessor past its view", bytesOf(replaced(text, "\"count\":3", "\"count\":4")),
         "cgltf_validate failed for m.glb (cgltf result 1)"},
        {"triangle list of four indices", glb(ragged), "cgltf_validate failed for m.glb (cgltf result 4)"},
        {"nodes in a cycle", glb(triangleModel("{\"mesh\":0,\"children\":[1]},{\"children\":[0]}")),
         "cgltf_validate failed for m.glb (cgltf result 4)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SCOPED_TRACE labels each failure with its case name.
        EXPECT_EQ(failure(c.bytes), c.message);
    }
}

}  // namespace
}  // namespace chess
