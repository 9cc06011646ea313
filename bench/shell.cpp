// zirn-bench shell: what a window resize costs the shell: a whole configure (text measures,
// the drawn board's top at the start view, the layout, the menu and notice rebuild) for a
// desktop window, a phone in portrait and a tiny portrait window whose start-view search runs
// every pitch step, and the layout report lines; then what a frame and a menu action cost: the
// draw list of the idle screen and of the open main menu, and one rebuild of that menu; last a
// rebuild with a notice whose name of 100,000 bytes must be cut to fit.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/atlas_path.h"
#include "bench/command.h"
#include "bench/timing.h"
#include "board/hot_seat.h"
#include "ui/shell/layout_report.h"
#include "ui/shell/mobile_shell.h"
#include "ui/text/text_atlas.h"

namespace chess::bench {
namespace {

struct NoPick : PickSource {
    int pick(const HotSeat&, int, int) override { return -1; }
};

int runShell(int argc, char** argv) {
    if (argc > 1) return 2;
    const std::optional<ui::TextAtlas> loaded = loadAtlas(argc == 1 ? argv[0] : generatedAtlasPath());
    if (!loaded) return 1;
    const ui::TextAtlas& atlas = *loaded;
    NoPick pick;
    HotSeat board(&pick, 1280, 960);
    MobileShell shell(&board, &atlas, "1.6.2", {}, kDragThresholdPoints);

    auto timeConfigure = [&](int width, int height, int framebufferWidth) {
        std::vector<double> runs;
        for (int i = 0; i < 30; ++i) {
            const Clock::time_point start = Clock::now();
            shell.configure(screenMetricsFor(width, height, framebufferWidth));
            runs.push_back(microsecondsSince(start));
        }
        return spreadOf(std::move(runs));
    };
    printSpread("shell configure-1280x960", timeConfigure(1280, 960, 1280), "us");
    printSpread("shell configure-390x844@2", timeConfigure(390, 844, 780), "us");
    printSpread("shell configure-120x200", timeConfigure(120, 200, 120), "us");

    std::vector<double> reports;
    std::size_t characters = 0;
    for (int i = 0; i < 200; ++i) {
        const Clock::time_point start = Clock::now();
        for (const std::string& line : describeLayout(shell)) characters += line.size();
        reports.push_back(microsecondsSince(start));
    }
    std::printf("shell describe-layout (%zu characters)\n", characters / reports.size());
    printSpread("shell describe-layout", spreadOf(std::move(reports)), "us");

    shell.configure(screenMetricsFor(390, 844, 780));
    shell.onAccount({AccountStatusKind::LoggedIn, "Ann", ""});
    auto timeDraw = [&] {
        std::vector<double> runs;
        std::size_t items = 0;
        for (int i = 0; i < 200; ++i) {
            const Clock::time_point start = Clock::now();
            items = shell.draw().size();
            runs.push_back(microsecondsSince(start));
        }
        return std::pair{spreadOf(std::move(runs)), items};
    };
    const auto [idle, idleItems] = timeDraw();
    const UiRect menu = shell.slotRect(3);
    shell.pointer(PointerPhase::Down, 0, menu.x + 1, menu.y + 1);
    shell.pointer(PointerPhase::Up, 0, menu.x + 1, menu.y + 1);
    const auto [open, openItems] = timeDraw();
    std::vector<double> rebuilds;
    for (int i = 0; i < 200; ++i) {
        const Clock::time_point start = Clock::now();
        shell.rebuild();
        rebuilds.push_back(microsecondsSince(start));
    }
    std::printf("shell draw-idle (%zu items) draw-menu (%zu items)\n", idleItems, openItems);
    printSpread("shell draw-idle", idle, "us");
    printSpread("shell draw-menu", open, "us");
    printSpread("shell rebuild-main-menu", spreadOf(std::move(rebuilds)), "us");

    // A display name from the network has no length limit: the notice cuts it to fit.
    shell.configure(screenMetricsFor(844, 200, 844));
    auto timeLongName = [&](const std::string& name) {
        shell.onNotice(NoticeView{NoticeKind::Challenge, name, true, 1});
        std::vector<double> runs;
        for (int i = 0; i < 20; ++i) {
            const Clock::time_point start = Clock::now();
            shell.rebuild();
            runs.push_back(microsecondsSince(start));
        }
        return spreadOf(std::move(runs));
    };
    std::string words;
    while (words.size() < 100000) words += "Ann Lee ";
    printSpread("shell rebuild-with-notice-name-of-100000-letters", timeLongName(std::string(100000, 'x')), "us");
    printSpread("shell rebuild-with-notice-name-of-100000-bytes-in-words", timeLongName(words), "us");
    return 0;
}

const bool registered = registerCommand({"shell", "[<text atlas JSON>]", runShell});

}  // namespace
}  // namespace chess::bench
