#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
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
};

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program with the arguments and without any display in its environment, and waits.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=")) env.push_back(*e);
    }
    env.push_back(nullptr);

    char outPath[] = "/tmp/zirn-run-out-XXXXXX";
    char errPath[] = "/tmp/zirn-run-err-XXXXXX";
    const int outFd = mkstemp(outPath), errFd = mkstemp(errPath);
    if (outFd < 0 || errFd < 0) throw std::runtime_error("no temporary files for a program run");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outFd);
    ::close(errFd);

    ProgramRun run;
    int status = 0;
    if (error == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    ::unlink(outPath);
    ::unlink(errPath);
    if (error != 0) throw std::runtime_error("cannot start " + program);
    return run;
}

inline const std::string kProgram = std::string(ZIRN_BUILD_DIR) + "/zirn-chess";

}  // namespace chess::testing
