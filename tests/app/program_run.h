#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace chess::testing {

// One finished run of a program: its exit code and what it wrote.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;

    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> result;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    std::string firstLine(const std::string& text) const {
        const std::vector<std::string> all = lines(text);
        return all.empty() ? std::string() : all.front();
    }
    std::string lastLine(const std::string& text) const {
        const std::vector<std::string> all = lines(text);
        return all.empty() ? std::string() : all.back();
    }
};

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A program started in the background with its output going to temporary files. The
// environment is this process's without any display, plus the given "NAME=value" entries.
// Destruction kills a program that is still running.
class ProgramProcess {
public:
    ProgramProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& extraEnvironment = {}) {
        std::vector<std::string> args = {program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> extra = extraEnvironment;
        std::vector<char*> env;
        for (char** e = environ; *e; ++e) {
            const std::string_view entry(*e);
            if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=")) env.push_back(*e);
        }
        for (std::string& entry : extra) env.push_back(entry.data());
        env.push_back(nullptr);

        const int outFd = mkstemp(outPath_), errFd = mkstemp(errPath_);
        if (outFd < 0 || errFd < 0) throw std::runtime_error("no temporary files for a program run");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
        posix_spawn_file_actions_adddup2(&actions, errFd, 2);
        const int error = posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(outFd);
        ::close(errFd);
        if (error != 0) {
            cleanUp();
            throw std::runtime_error("cannot start " + program);
        }
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;
    ~ProgramProcess() {
        if (pid_ > 0 && !finished()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        cleanUp();
    }

    // What the program has written to standard output so far.
    std::string out() const { return slurp(outPath_); }

    // Waits until the output holds the text; false when the time ran out or the program ended
    // without writing it.
    bool waitForOutput(std::string_view text, std::chrono::milliseconds patience = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + patience;
        for (;;) {
            if (out().find(text) != std::string::npos) return true;
            if (std::chrono::steady_clock::now() > end || finished()) return out().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Waits for the end; when the time runs out the program is killed and the exit code is -1.
    ProgramRun wait(std::chrono::milliseconds patience = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (!finished() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!finished()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = 0;
        ProgramRun run;
        if (status_ && WIFEXITED(*status_)) run.exitCode = WEXITSTATUS(*status_);
        run.out = slurp(outPath_);
        run.err = slurp(errPath_);
        return run;
    }

private:
    bool finished() {
        if (status_) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        return status_.has_value();
    }
    void cleanUp() {
        ::unlink(outPath_);
        ::unlink(errPath_);
    }

    pid_t pid_ = 0;
    std::optional<int> status_;
    char outPath_[32] = "/tmp/zirn-run-out-XXXXXX";
    char errPath_[32] = "/tmp/zirn-run-err-XXXXXX";
};

// Runs the program with the arguments, without any display in its environment unless the
// extra entries name one, and waits.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& extraEnvironment = {}) {
    return ProgramProcess(program, arguments, extraEnvironment).wait();
}

inline const std::string kProgram = std::string(ZIRN_BUILD_DIR) + "/zirn-chess";

}  // namespace chess::testing
