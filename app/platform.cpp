#include "app/platform.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace chess::platform {
namespace {

// Starts `program` (searched in PATH) with one argument and reaps it from a detached
// thread, so the caller never waits and no zombie stays behind. The child keeps standard
// input, output and error but none of our other descriptors: a browser started through
// xdg-open must not hold on to the program's sockets.
std::string spawnDetached(const char* program, const std::string& argument) {
    std::string name = program;
    std::string arg = argument;
    char* argv[] = {name.data(), arg.data(), nullptr};

    posix_spawn_file_actions_t actions;
    if (int error = posix_spawn_file_actions_init(&actions)) return name + ": " + std::strerror(error);
    int error = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    if (error == 0) error = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return name + ": " + std::strerror(error);

    try {
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    } catch (const std::system_error&) {
        // No thread to reap it: wait here rather than leave a zombie.
        waitpid(pid, nullptr, 0);
    }
    return {};
}

}  // namespace

std::string openUrl(const std::string& address) { return spawnDetached("xdg-open", address); }

std::filesystem::path executablePath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return path;
}

bool loadGl() { return true; }

// A browser that drops the login page's connection early must not end the game: a write to
// a closed socket fails with EPIPE instead of raising SIGPIPE.
void startUp() { ::signal(SIGPIPE, SIG_IGN); }

void showMessage(const std::string&, const std::string&, const std::string&) {}

}  // namespace chess::platform
