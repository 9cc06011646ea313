// zirn-bench assets: loading and checking the board and the six piece models, as at start-up;
// then two generated files of the shapes that once took seconds: 32,000 small primitives,
// and a chain of 32,000 nodes each placing a mesh.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/asset_directory.h"
#include "bench/command.h"
#include "bench/timing.h"
#include "board/assets/gltf_loader.h"
#include "board/assets/model_checks.h"

namespace chess::bench {
namespace {

constexpr int kCount = 32000;

void appendU32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// A .glb of this JSON over one triangle's positions and normals (accessors 0 and 1).
std::vector<unsigned char> triangleGlb(std::string json) {
    const float bin[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    while (json.size() % 4) json += ' ';
    std::vector<unsigned char> out;
    appendU32(out, 0x46546C67);  // "glTF"
    appendU32(out, 2);
    appendU32(out, std::uint32_t(12 + 8 + json.size() + 8 + sizeof bin));
    appendU32(out, std::uint32_t(json.size()));
    appendU32(out, 0x4E4F534A);  // JSON
    out.insert(out.end(), json.begin(), json.end());
    appendU32(out, sizeof bin);
    appendU32(out, 0x004E4942);  // BIN
    const auto* bytes = reinterpret_cast<const unsigned char*>(bin);
    out.insert(out.end(), bytes, bytes + sizeof bin);
    return out;
}

std::string gltfJson(const std::string& nodes, const std::string& primitives) {
    return R"({"asset":{"version":"2.0"},"nodes":[)" + nodes + R"(],"meshes":[{"primitives":[)" + primitives +
           R"(]}],"accessors":[{"bufferView":0,"componentType":5126,"type":"VEC3","count":3},)"
           R"({"bufferView":1,"componentType":5126,"type":"VEC3","count":3}],)"
           R"("bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":36}],)"
           R"("buffers":[{"byteLength":72}]})";
}

// One node placing one mesh of kCount triangles, each its own primitive.
std::vector<unsigned char> manyPrimitives() {
    std::string primitives;
    for (int i = 0; i < kCount; ++i)
        primitives += std::string(i ? "," : "") + R"({"attributes":{"POSITION":0,"NORMAL":1}})";
    return triangleGlb(gltfJson(R"({"mesh":0})", primitives));
}

// kCount nodes, each the child of the one before and each placing the one-triangle mesh.
std::vector<unsigned char> deepChain() {
    std::string nodes;
    for (int i = 0; i < kCount; ++i) {
        nodes += std::string(i ? "," : "") + R"({"mesh":0)";
        if (i + 1 < kCount) nodes += R"(,"children":[)" + std::to_string(i + 1) + "]";
        nodes += "}";
    }
    return triangleGlb(gltfJson(nodes, R"({"attributes":{"POSITION":0,"NORMAL":1}})"));
}

void timeFile(const char* label, const std::vector<unsigned char>& file, int runs) {
    std::size_t vertices = 0;
    const Spread spread = timeRuns(runs, [&] {
        vertices = loadGltf(reinterpret_cast<const char*>(file.data()), file.size(), label).positions.size();
    });
    char line[160];
    std::snprintf(line, sizeof line, "assets %s (%zu KB, %zu vertices)", label, file.size() / 1024, vertices);
    printSpread(line, spread, "ms");
}

int runAssets(int argc, char** argv) {
    if (argc > 2) return 2;
    const int runs = argc >= 1 ? std::max(1, std::atoi(argv[0])) : 20;
    const std::filesystem::path directory = argc == 2 ? std::filesystem::path(argv[1]) : defaultAssetDirectory();
    try {
        std::size_t triangles = 0;
        const Spread scene = timeRuns(runs, [&] {
            SceneModels models;
            loadSceneModels(models, directory);
            triangles = 0;
            for (const ModelData& model : models.models) triangles += model.indices.size() / 3;
        });
        const std::string label = "assets models 7 triangles " + std::to_string(triangles);
        printSpread(label.c_str(), scene, "ms");
        timeFile("32000-primitives.glb", manyPrimitives(), runs);
        timeFile("32000-node-chain.glb", deepChain(), runs);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zirn-bench: %s\n", error.what());
        return 1;
    }
    return 0;
}

const bool registered = registerCommand({"assets", "[<runs>] [<asset-dir>]", runAssets});

}  // namespace
}  // namespace chess::bench
