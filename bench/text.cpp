// zirn-bench text: loading the text atlas, and laying out the shell's kind of texts
// (status lines, control labels, a wrapped paragraph) as every frame does.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/asset_directory.h"
#include "bench/command.h"
#include "board/assets/asset_source.h"
#include "ui/text/text_atlas.h"
#include "ui/text/text_layout.h"

namespace chess::bench {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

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
        const auto loadStart = Clock::now();
        const ui::TextAtlas atlas = ui::TextAtlas::load(source);
        const double loadMs = msSince(loadStart);

        std::size_t lines = 0;
        double best = 1e300;
        for (int run = 0; run < runs; ++run) {
            const auto start = Clock::now();
            for (const std::string& text : texts) {
                lines += ui::layOutText(atlas, text.size(), text.data(), {}, 16, 300).lines.size();
            }
            best = std::min(best, msSince(start));
        }
        std::printf("text atlas load ms %.2f layouts %zu runs %d best us per layout %.3f (lines %zu)\n", loadMs,
                    texts.size(), runs, best * 1000.0 / double(texts.size()), lines / std::size_t(runs));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zirn-bench: %s\n", error.what());
        return 1;
    }
    return 0;
}

const bool registered = registerCommand({"text", "[<runs>] [<asset-dir>]", runText});

}  // namespace
}  // namespace chess::bench
