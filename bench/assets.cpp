// zirn-bench assets: loading and checking the board and the six piece models, as at start-up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "app/asset_directory.h"
#include "bench/command.h"
#include "board/assets/model_checks.h"

namespace chess::bench {
namespace {

int runAssets(int argc, char** argv) {
    if (argc > 2) return 2;
    const int runs = argc >= 1 ? std::max(1, std::atoi(argv[0])) : 20;
    const std::filesystem::path directory = argc == 2 ? std::filesystem::path(argv[1]) : defaultAssetDirectory();
    double best = 1e300, total = 0;
    std::size_t triangles = 0;
    try {
        for (int run = 0; run < runs; ++run) {
            SceneModels models;
            const auto start = std::chrono::steady_clock::now();
            loadSceneModels(models, directory);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            best = std::min(best, ms);
            total += ms;
            triangles = 0;
            for (const ModelData& model : models.models) triangles += model.indices.size() / 3;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zirn-bench: %s\n", error.what());
        return 1;
    }
    std::printf("assets models 7 triangles %zu runs %d best ms %.2f mean ms %.2f\n", triangles, runs, best,
                total / runs);
    return 0;
}

const bool registered = registerCommand({"assets", "[<runs>] [<asset-dir>]", runAssets});

}  // namespace
}  // namespace chess::bench
