// zirn-bench assets: loading and checking the board and the six piece models, as at start-up.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/asset_directory.h"
#include "bench/command.h"
#include "bench/timing.h"
#include "board/assets/model_checks.h"

namespace chess::bench {
namespace {

int runAssets(int argc, char** argv) {
    if (argc > 2) return 2;
    const int runs = argc >= 1 ? std::max(1, std::atoi(argv[0])) : 20;
    const std::filesystem::path directory = argc == 2 ? std::filesystem::path(argv[1]) : defaultAssetDirectory();
    std::vector<double> loads;
    std::size_t triangles = 0;
    try {
        for (int run = 0; run < runs; ++run) {
            SceneModels models;
            const auto start = Clock::now();
            loadSceneModels(models, directory);
            loads.push_back(millisecondsSince(start));
            triangles = 0;
            for (const ModelData& model : models.models) triangles += model.indices.size() / 3;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zirn-bench: %s\n", error.what());
        return 1;
    }
    std::printf("assets models 7 triangles %zu\n", triangles);
    printSpread("assets load-and-check", spreadOf(std::move(loads)), "ms");
    return 0;
}

const bool registered = registerCommand({"assets", "[<runs>] [<asset-dir>]", runAssets});

}  // namespace
}  // namespace chess::bench
