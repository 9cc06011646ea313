// zirn-bench window: what a player waits for in the window run, measured on the real program
// beside this one: the time from start to the first frame on the screen, the time per frame
// at the given size (4x MSAA, as the window asks for), and the process's peak memory. Needs a
// display; under Xvfb: xvfb-run -a -s "-screen 0 1600x1200x24" zirn-bench window.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/platform.h"
#include "bench/command.h"
#include "bench/timing.h"

extern char** environ;

namespace chess::bench {
namespace {

struct WindowTiming {
    bool passed = false;
    double firstFrameMs = 0;  // start to the first frame's output (it is flushed after the swap)
    double totalMs = 0;       // start to exit
    long peakKilobytes = 0;
};

// One run of zirn-chess --frames N, reading its output as it comes.
WindowTiming runWindow(const std::filesystem::path& program, int width, int height, int frames) {
    std::vector<std::string> args = {program.string(),      "--frames", std::to_string(frames), "--width",
                                     std::to_string(width), "--height", std::to_string(height)};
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
    timing.peakKilobytes = usage.ru_maxrss;
    timing.passed = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                    out.find("zirn-chess: PASS window ") != std::string::npos;
    return timing;
}

int runWindowBench(int argc, char** argv) {
    if (argc != 0 && argc != 2 && argc != 3) return 2;
    const int width = argc >= 2 ? std::atoi(argv[0]) : 1280;
    const int height = argc >= 2 ? std::atoi(argv[1]) : 960;
    const int frames = argc == 3 ? std::max(2, std::atoi(argv[2])) : 200;
    if (width < 16 || height < 16) return 2;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "zirn-bench: window needs a display (run it under xvfb-run)\n");
        return 1;
    }
    const std::filesystem::path program = platform::executablePath().parent_path() / "zirn-chess";

    // The frame time is what a long run takes beyond a one-frame run, per extra frame.
    constexpr int kRuns = 5;
    std::vector<double> firstFrame, oneFrame, manyFrames;
    long peak = 0;
    for (int i = 0; i < kRuns; ++i) {
        const WindowTiming one = runWindow(program, width, height, 1);
        const WindowTiming many = runWindow(program, width, height, frames);
        if (!one.passed || !many.passed) {
            std::fprintf(stderr, "zirn-bench: %s --frames did not pass\n", program.c_str());
            return 1;
        }
        firstFrame.push_back(one.firstFrameMs);
        oneFrame.push_back(one.totalMs);
        manyFrames.push_back(many.totalMs);
        peak = std::max(peak, many.peakKilobytes);
    }
    const Spread first = spreadOf(firstFrame), one = spreadOf(oneFrame), many = spreadOf(manyFrames);
    std::printf("window %dx%d frames %d peak-rss %.0f MB\n", width, height, frames, double(peak) / 1024);
    printSpread("window first-frame", first, "ms");
    std::printf("window frame min %.1f median %.1f ms (%d runs)\n", (many.min - one.min) / (frames - 1),
                (many.median - one.median) / (frames - 1), kRuns);
    return 0;
}

const bool registered = registerCommand({"window", "[<width> <height> [<frames>]]", runWindowBench});

}  // namespace
}  // namespace chess::bench
