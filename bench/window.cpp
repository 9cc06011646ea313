// zirn-bench window: what a player waits for in the window run, measured on the real program
// beside this one, and held against the least a window of its kind costs here: the floor (an
// empty window with the game's own hints, 4x MSAA, cleared and swapped), the game's frame at
// the given size and their ratio, each run measuring both back to back so that the load of
// the machine falls on both alike; the time from start to the first frame on the screen, and
// the process's peak memory. Needs a display; under Xvfb:
// xvfb-run -a -s "-screen 0 1600x1200x24" zirn-bench window.
// zirn-bench window-online: the game's frame signed in against the local service, once with the
// service answering at once and once with every game-service request answered 10 s late (the
// frame loop must not wait on the network).
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#define GLFW_INCLUDE_NONE  // the GL entry points come from board/gl/gl.h
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/platform.h"
#include "app/window_hints.h"
#include "bench/command.h"
#include "bench/timing.h"
#include "board/gl/gl.h"
#include "net/token_store.h"
#include "tests/support/local_service.h"
#include "tests/support/service_calls.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace chess::bench {
namespace {

struct WindowTiming {
    bool passed = false;
    double firstFrameMs = 0;  // start to the first frame's output (it is flushed after the swap)
    double totalMs = 0;       // start to exit
    double cpuMs = 0;         // user and system time of all its threads
    long peakKilobytes = 0;
};

// User and system time in milliseconds.
double cpuMs(const rusage& usage) {
    const auto ms = [](timeval t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Per frame: wall time and the CPU time of the whole process (the rasteriser's threads
// included), which a busy machine disturbs less.
struct FrameCost {
    double wallMs = 0;
    double cpuMs = 0;
};

// One run of zirn-chess --frames N with the extra options, reading its output as it comes.
WindowTiming runWindow(const std::filesystem::path& program, int width, int height, int frames,
                       const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {program.string(),      "--frames", std::to_string(frames), "--width",
                                     std::to_string(width), "--height", std::to_string(height)};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    WindowTiming timing;
    if (error != 0) {
        ::close(fds[0]);
        return timing;
    }
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, std::size_t(n));
        if (timing.firstFrameMs == 0 && out.find("ui: controls") != std::string::npos)
            timing.firstFrameMs = millisecondsSince(start);
    }
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    const bool ended = ::wait4(pid, &status, 0, &usage) == pid;
    timing.totalMs = millisecondsSince(start);
    timing.cpuMs = cpuMs(usage);
    timing.peakKilobytes = usage.ru_maxrss;
    timing.passed = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                    out.find("zirn-chess: PASS window ") != std::string::npos;
    return timing;
}

// The cost of a frame of an empty window made as the game makes its own: each frame clears
// colour and depth, swaps and polls, the least any frame of the game does. Zero when no
// window opens.
FrameCost floorFrame(int width, int height, int frames) {
    setWindowHints();
    GLFWwindow* window = glfwCreateWindow(width, height, "Zirn Chess floor", nullptr, nullptr);
    if (!window) return {};
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    const auto frame = [&] {
        glClearColor(0.2f, 0.2f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwPollEvents();
    };
    frame();  // the first frame allocates the driver's buffers
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) frame();
    const double wallMs = millisecondsSince(start);
    ::getrusage(RUSAGE_SELF, &after);
    glfwDestroyWindow(window);
    return {wallMs / frames, (cpuMs(after) - cpuMs(before)) / frames};
}

int runWindowBench(int argc, char** argv) {
    if (argc != 0 && argc != 2 && argc != 3 && argc != 4) return 2;
    const int width = argc >= 2 ? std::atoi(argv[0]) : 1280;
    const int height = argc >= 2 ? std::atoi(argv[1]) : 960;
    const int frames = argc >= 3 ? std::max(2, std::atoi(argv[2])) : 200;
    const int runs = argc == 4 ? std::max(1, std::atoi(argv[3])) : 5;
    if (width < 16 || height < 16) return 2;
    if (!std::getenv("DISPLAY") || !glfwInit()) {
        std::fprintf(stderr, "zirn-bench: window needs a display (run it under xvfb-run)\n");
        return 1;
    }
    const std::filesystem::path program = platform::executablePath().parent_path() / "zirn-chess";

    // The game's frame time is what a long run takes beyond a one-frame run, per extra frame.
    std::vector<double> floorWall, frameWall, wallRatio, floorCpu, frameCpu, cpuRatio, firstFrame;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        const FrameCost empty = floorFrame(width, height, frames);
        const WindowTiming one = runWindow(program, width, height, 1);
        const WindowTiming many = runWindow(program, width, height, frames);
        if (empty.wallMs <= 0 || !one.passed || !many.passed) {
            std::fprintf(
                stderr, "zirn-bench: %s\n",
                empty.wallMs <= 0 ? "no empty window opened" : (program.string() + " --frames did not pass").c_str());
            glfwTerminate();
            return 1;
        }
        const FrameCost game{(many.totalMs - one.totalMs) / (frames - 1), (many.cpuMs - one.cpuMs) / (frames - 1)};
        floorWall.push_back(empty.wallMs);
        frameWall.push_back(game.wallMs);
        wallRatio.push_back(game.wallMs / empty.wallMs);
        floorCpu.push_back(empty.cpuMs);
        frameCpu.push_back(game.cpuMs);
        cpuRatio.push_back(game.cpuMs / empty.cpuMs);
        firstFrame.push_back(one.firstFrameMs);
        peak = std::max(peak, many.peakKilobytes);
    }
    glfwTerminate();
    std::printf("window %dx%d frames %d\n", width, height, frames);
    printSpread("window floor (empty window: clear, swap)", spreadOf(floorWall), "ms per frame");
    printSpread("window frame (scene, shell, swap)", spreadOf(frameWall), "ms per frame");
    printSpread("window frame / floor, run by run", spreadOf(wallRatio), "x");
    printSpread("window floor CPU time", spreadOf(floorCpu), "ms per frame");
    printSpread("window frame CPU time", spreadOf(frameCpu), "ms per frame");
    printSpread("window frame / floor in CPU time, run by run", spreadOf(cpuRatio), "x");
    printSpread("window start to first frame", spreadOf(firstFrame), "ms");
    std::printf("window peak resident memory %.0f MB\n", double(peak) / 1024);
    return 0;
}

const bool registered = registerCommand({"window", "[<width> <height> [<frames> [<runs>]]]", runWindowBench});

// The frame time of signed-in runs: two runs that differ only in length, both long enough to
// sign in, so that start-up and the exit (which waits on a late service) cancel out.
std::vector<double> signedInFrames(const std::filesystem::path& program, const std::vector<std::string>& options,
                                   int frames, int runs) {
    constexpr int kShort = 60;
    std::vector<double> frameMs;
    for (int i = 0; i < runs; ++i) {
        const WindowTiming brief = runWindow(program, 1280, 960, kShort, options);
        const WindowTiming full = runWindow(program, 1280, 960, kShort + frames, options);
        if (!brief.passed || !full.passed) return {};
        frameMs.push_back((full.totalMs - brief.totalMs) / frames);
    }
    return frameMs;
}

int runWindowOnlineBench(int argc, char** argv) {
    if (argc > 2) return 2;
    // Many frames: a stop ends each worker's request within about a second, and that spread
    // falls on the difference of the two runs.
    const int frames = argc >= 1 ? std::max(2, std::atoi(argv[0])) : 600;
    const int runs = argc == 2 ? std::max(1, std::atoi(argv[1])) : 3;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "zirn-bench: window-online needs a display (run it under xvfb-run)\n");
        return 1;
    }
    const std::filesystem::path program = platform::executablePath().parent_path() / "zirn-chess";
    testing::LocalService service;
    const testing::TempDir dir;
    const testing::PlayerTokens alice = testing::signInTokens(service, "alice");
    std::string error;
    if (alice.refresh.empty() || !net::makeTokenStoreAt(dir.path / "account")->save({alice.refresh, "Alice"}, &error)) {
        std::fprintf(stderr, "zirn-bench: no signed-in session for the window: %s\n", error.c_str());
        return 1;
    }
    // Each run signs in with the stored session and stores the renewed one for the next.
    const std::vector<std::string> options = {"--auth-issuer", service.issuer(),
                                              "--api",         service.api(),
                                              "--auth-store",  (dir.path / "account").string()};

    const std::vector<double> answering = signedInFrames(program, options, frames, runs);
    const net::HttpResponse delayed = testing::sendTo("POST", service.control("delay"),
                                                      R"({"path":"/api/v1/","ms":10000,"always":true})");
    const std::vector<double> late = delayed.status == 200 ? signedInFrames(program, options, frames, runs)
                                                           : std::vector<double>{};
    if (answering.empty() || late.empty()) {
        std::fprintf(stderr, "zirn-bench: %s --frames did not pass signed in\n", program.string().c_str());
        return 1;
    }
    std::printf("window-online 1280x960 frames %d\n", frames);
    printSpread("window frame signed in, service answering", spreadOf(answering), "ms per frame");
    printSpread("window frame signed in, service 10 s late", spreadOf(late), "ms per frame");
    return 0;
}

const bool registeredOnline = registerCommand({"window-online", "[<frames> [<runs>]]", runWindowOnlineBench});

}  // namespace
}  // namespace chess::bench
