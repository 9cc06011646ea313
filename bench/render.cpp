// zirn-bench render: what the player feels of the 3D view on this machine's GL: one scene
// frame into a 4-sample target, the same frame read back as an image, one click's scene pick,
// the whole pick image, and a whole pick-out run of the program (start to exit).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/asset_directory.h"
#include "app/platform.h"
#include "bench/command.h"
#include "bench/timing.h"
#include "board/gl/gl_offscreen.h"
#include "board/gl/headless_context.h"
#include "board/gl/heap.h"
#include "board/gl/scene.h"
#include "board/gl/scene_pick.h"
#include "board/hot_seat.h"

extern char** environ;

namespace chess::bench {
namespace {

// Runs the action once to warm the driver's caches, then times it; the action is told its run.
template <typename Action>
Spread timeIt(int runs, Action action) {
    action(0);
    int run = 0;
    return timeRuns(runs, [&] { action(run++); });
}

// One run of zirn-chess --pick-out beside this program, its output discarded.
bool runPickOut(const std::filesystem::path& program, int width, int height, const std::filesystem::path& out) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    std::vector<std::string> args = {program.string(), "--pick-out", out.string(), "--width", w, "--height", h};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return error == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int runRender(int argc, char** argv) {
    if (argc != 0 && argc != 2 && argc != 3) return 2;
    const int width = argc >= 2 ? std::atoi(argv[0]) : 1280;
    const int height = argc >= 2 ? std::atoi(argv[1]) : 960;
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 30;
    if (width < 16 || height < 16) return 2;

    retainFreedHeapMemory();  // as zirn-chess does
    try {
        const Clock::time_point contextStart = Clock::now();
        HeadlessContext context = createHeadlessContext();
        const double contextMs = millisecondsSince(contextStart);
        const Clock::time_point sceneStart = Clock::now();
        Scene scene(defaultAssetDirectory());
        const double sceneMs = millisecondsSince(sceneStart);
        ScenePick pick(scene.models());
        HotSeat board(&pick, width, height);
        board.clickSquare(12);  // e2 selected: the frame has highlights too
        scene.pieces = pieceInstances(board);
        const std::vector<Overlay> overlays = buildOverlays(board);
        DrawOptions options;
        options.drawPieces = true;

        OffscreenFramebuffer target(width, height, 4);
        const Spread frame = timeIt(runs, [&](int) {
            target.bind();
            scene.draw(board.camera, overlays, width, height, options);
            glFinish();
        });
        const Spread image =
            timeIt(runs, [&](int) { scene.renderToImage(board.camera, overlays, width, height, options); });

        // Clicks at the centres of the squares in turn, as a player's would land.
        std::vector<std::pair<int, int>> clicks;
        for (int square = 0; square < 64; ++square) {
            const SquareXZ c = centreOfSquare(square);
            const PixelPoint p = board.camera.project({c.x, 0, c.z}, width, height);
            clicks.emplace_back(int(p.x), int(p.y));
        }
        const Spread click = timeIt(runs, [&](int i) {
            const auto [x, y] = clicks[std::size_t(i) % clicks.size()];
            if (pick.pick(board, x, y) < -1) std::abort();
        });
        const PickRenderer renderer(scene.models());
        const Spread pickImage =
            timeIt(runs, [&](int) { renderer.renderImage(board.camera, scene.pieces, width, height); });

        const std::filesystem::path program = platform::executablePath().parent_path() / "zirn-chess";
        const std::filesystem::path out = std::filesystem::temp_directory_path() / "zirn-bench-pick.png";
        bool ran = true;
        const Spread pickOut =
            timeIt(std::max(3, runs / 6), [&](int) { ran = ran && runPickOut(program, width, height, out); });
        std::filesystem::remove(out);
        if (!ran) throw std::runtime_error(program.string() + " --pick-out did not pass");

        std::printf("render %dx%d context %.1f ms scene-load %.1f ms (once each)\n", width, height, contextMs, sceneMs);
        printSpread("render frame-4x", frame, "ms");
        printSpread("render image-4x", image, "ms");
        printSpread("render pick", click, "ms");
        printSpread("render pick-image", pickImage, "ms");
        printSpread("render pick-out-run", pickOut, "ms");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zirn-bench: %s\n", error.what());
        return 1;
    }
    return 0;
}

const bool registered = registerCommand({"render", "[<width> <height> [<runs>]]", runRender});

}  // namespace
}  // namespace chess::bench
