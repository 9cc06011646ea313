#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/image.h"
#include "tests/app/program_run.h"
#include "tests/support/temp_dir.h"

namespace chess::testing {

// A virtual X server (Xvfb) with a 24-bit 1600 x 1200 screen on a display number it picks
// itself among the free ones; stopped on destruction. Its screen lives in a file of its own
// (-fbdir), so a test can see what the windows show at any moment.
class XServer {
public:
    XServer() {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("no pipe for Xvfb");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb",         "-displayfd", fd,    "-screen", "0",
                                         "1600x1200x24", "-nolisten",  "tcp", "-noreset",
                                         "-fbdir",       screenDir_.path.string()};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int error = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (error != 0) {
            ::close(fds[0]);
            throw std::runtime_error("cannot start Xvfb (Debian package xvfb)");
        }
        // Xvfb writes the display number once it accepts connections.
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) {
            stop();
            throw std::runtime_error("Xvfb did not report its display");
        }
        display_ = ":" + number;
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() { stop(); }

    const std::string& display() const { return display_; }
    std::string environment() const { return "DISPLAY=" + display_; }

    // The screen as it is now, read from the server's XWD file: a big-endian header of 25
    // words, the colour map, then 32-bit pixels with blue in the first byte.
    Image screen() const {
        std::ifstream file(screenDir_.path / "Xvfb_screen0", std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
        auto word = [&](std::size_t index) {
            const unsigned char* b = &bytes[index * 4];
            return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
        };
        if (bytes.size() < 100 || word(10) != 32) throw std::runtime_error("the X screen file is not 32 bits a pixel");
        Image image;
        image.width = int(word(4));
        image.height = int(word(5));
        const std::size_t stride = word(12), start = word(0) + std::size_t(word(19)) * 12;
        if (bytes.size() < start + stride * std::size_t(image.height))
            throw std::runtime_error("the X screen file is cut short");
        image.pixels.resize(std::size_t(image.width) * std::size_t(image.height) * 4);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const unsigned char* from = &bytes[start + stride * std::size_t(y) + std::size_t(x) * 4];
                std::uint8_t* to = &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
                to[3] = 255;
            }
        return image;
    }

private:
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    TempDir screenDir_;
    pid_t pid_ = 0;
    std::string display_;
};

}  // namespace chess::testing
