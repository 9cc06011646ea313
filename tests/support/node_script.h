#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace chess::testing {

// The Node scripts of the tests' local service (tests/service).
inline std::string serviceScript(const std::string& name) { return std::string(ZIRN_SOURCE_DIR) + "/tests/service/" + name; }

// One Node script run as a child process with its standard output (and, when asked, its
// standard error) on pipes that this process reads. Standard input is /dev/null, or with
// holdInput a pipe whose writing end this process holds until it ends, so that the script
// sees the end of its input when this process dies.
class NodeScript {
public:
    NodeScript(const std::string& script, const std::vector<std::string>& arguments, bool captureErrors,
               bool holdInput = false) {
        int out[2] = {-1, -1}, err[2] = {-1, -1}, in[2] = {-1, -1};
        if (::pipe2(out, O_CLOEXEC) != 0 || (captureErrors && ::pipe2(err, O_CLOEXEC) != 0) ||
            (holdInput && ::pipe2(in, O_CLOEXEC) != 0)) {
            closeAll({out[0], out[1], err[0], err[1], in[0], in[1]});
            throw std::runtime_error("no pipe for node");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (holdInput)
            posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        else
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (captureErrors) posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<std::string> args = {"node", script};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int error = posix_spawnp(&pid_, "node", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        closeAll({out[1], err[1], in[0]});
        out_ = out[0];
        err_ = err[0];
        in_ = in[1];
        if (error != 0) {
            pid_ = 0;
            closeAll({out_, err_, in_});
            throw std::runtime_error("cannot start node (Debian package nodejs)");
        }
    }
    NodeScript(const NodeScript&) = delete;
    NodeScript& operator=(const NodeScript&) = delete;
    ~NodeScript() {
        closeAll({out_, err_, in_});
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid() const { return pid_; }

    // Reads standard output up to the first line that begins with the prefix and returns that
    // line without its end; empty when the output ended or the time ran out first. What came
    // before it is kept in `seen`.
    std::string readLineStartingWith(const std::string& prefix, std::chrono::milliseconds patience, std::string& seen) {
        const auto end = std::chrono::steady_clock::now() + patience;
        for (;;) {
            for (std::size_t lineEnd; (lineEnd = pending_.find('\n')) != std::string::npos;) {
                std::string line = pending_.substr(0, lineEnd);
                pending_.erase(0, lineEnd + 1);
                if (line.starts_with(prefix)) return line;
                seen += line + '\n';
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(out_, pending_, static_cast<int>(left.count()))) return {};
        }
    }

    // Stops reading standard output; a script that writes more gets EPIPE, which the service
    // ignores.
    void closeOutput() { closeAll({out_}); out_ = -1; }

    // Reads both pipes to their end, then waits for the exit. The exit code is -1 when the
    // time ran out (the script is then killed) or the script did not exit normally.
    int finish(std::chrono::milliseconds patience, std::string& out, std::string& err) {
        const auto end = std::chrono::steady_clock::now() + patience;
        out = pending_;
        pending_.clear();
        bool outOpen = out_ >= 0, errOpen = err_ >= 0;
        while (outOpen || errOpen) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd fds[2] = {{outOpen ? out_ : -1, POLLIN, 0}, {errOpen ? err_ : -1, POLLIN, 0}};
            if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
            if (fds[0].revents) outOpen = readSome(out_, out, 0);
            if (fds[1].revents) errOpen = readSome(err_, err, 0);
        }
        return waitForExit(end);
    }

    // Sends the signal and waits for the exit; the exit code as in `finish`.
    int stop(int signal, std::chrono::milliseconds patience) {
        if (pid_ > 0) ::kill(pid_, signal);
        return waitForExit(std::chrono::steady_clock::now() + patience);
    }

private:
    static void closeAll(std::initializer_list<int> fds) {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }

    // Appends what the descriptor has within the time; false at its end.
    static bool readSome(int fd, std::string& into, int timeoutMs) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, timeoutMs);
        if (polled < 0) return errno == EINTR;
        if (polled == 0) return true;
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) return errno == EINTR || errno == EAGAIN;
        into.append(buffer, static_cast<std::size_t>(got));
        return got > 0;
    }

    int waitForExit(std::chrono::steady_clock::time_point end) {
        if (pid_ <= 0) return exitCode_;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                pid_ = 0;
                return exitCode_ = -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = 0;
        return exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = 0;
    int out_ = -1;
    int err_ = -1;
    int in_ = -1;
    int exitCode_ = -1;
    std::string pending_;
};

}  // namespace chess::testing
