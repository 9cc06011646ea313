// zirn-bench text: loading the text atlas, and laying out the shell's kind of texts
// (status lines, control labels, a wrapped paragraph) as every frame does.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/asset_directory.h"
#include "bench/command.h"
#include "bench/timing.h"
#include "board/assets/asset_source.h"
#include "ui/text/text_atlas.h"
#include "ui/text/text_layout.h"

namespace chess::bench {
namespace {

constexpr int kAtlasLoads = 5;

// Takes up to two arguments: the count of layout runs (at least 1, 2000 by default) and an asset
// directory. More than two arguments returns 2, and a thrown error returns 1.
int runText(int argc, char** argv) {
    if (argc > 2) return 2;
    const int runs = argc >= 1 ? std::max(1, std::atoi(argv[0])) : 2000;
    const std::filesystem::path directory = argc == 2 ? std::filesystem::path(argv[1]) : defaultAssetDirectory();
    const std::vector<std::string> texts = {
        "White to play",
        "You are White – their move",
        "Undo",
        "Flip",
        "Menu",
        "Multiplayer",
        "Your account is deleted at once, and your games and your record within a day. Games your opponents "
        "played against you stay in their history, without your name.",
    };
    try {
        DirectoryAssetSource source(directory);
        ui::TextAtlas atlas;
        // Each timed load replaces the atlas, and the layouts below use the one from the last
        // load.
        const Spread load = timeRuns(kAtlasLoads, [&] { atlas = ui::TextAtlas::load(source); });

        std::size_t lines = 0;
        std::vector<double> perLayout;  // microseconds
        for (int run = 0; run < runs; ++run) {
            const auto start = Clock::now();
            for (const std::string& text : texts) {
                // The line count is summed over every run and divided by the runs when printed, so
                // the figure is the total number of lines for one pass over all texts.
                lines += ui::layOutText(atlas, text.size(), text.data(), {}, 16, 300).lines.size();
            }
            // Each sample is one pass's time divided by the number of texts; for example, 7 texts
            // taking 70 us give a sample of 10 us per layout.
            perLayout.push_back(microsecondsSince(start) / double(texts.size()));
        }
        printSpread("text atlas-load", load, "ms");
        std::printf("text layouts %zu (lines %zu)\n", texts.size(), lines / std::size_t(runs));
        printSpread("text one-layout", spreadOf(std::move(perLayout)), "us");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zirn-bench: %s\n", error.what());
        return 1;
    }
    return 0;
}

const bool registered = registerCommand({"text", "[<runs>] [<asset-dir>]", runText});

}  // namespace
}  // namespace chess::bench
