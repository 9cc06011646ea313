#pragma once

// Starts tests/support/echo_server.py (Python 3's standard library only) on 127.0.0.1 and
// stops it at the end of the scope. Plain HTTP, or HTTPS with a given certificate and key.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/python3.h"

extern char** environ;

namespace chess::testing {

class HttpEchoServer {
public:
    HttpEchoServer() : HttpEchoServer(std::vector<std::string>()) {}
    // The certificate and key files of an HTTPS server.
    HttpEchoServer(const std::string& certificate, const std::string& key)
        : HttpEchoServer(std::vector<std::string>{"--tls", certificate, key}) {}

    HttpEchoServer(const HttpEchoServer&) = delete;
    HttpEchoServer& operator=(const HttpEchoServer&) = delete;
    ~HttpEchoServer() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + target (or https for a TLS server).
    std::string url(const std::string& target = "/") const {
        return (tls_ ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(port_) + target;
    }

private:
    explicit HttpEchoServer(std::vector<std::string> options) : tls_(!options.empty()) {
        std::vector<std::string> args = {python3(), std::string(ZIRN_SOURCE_DIR) + "/tests/support/echo_server.py"};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);

        int pipeFds[2];
        if (::pipe(pipeFds) != 0) throw std::runtime_error("echo server: no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const int error = posix_spawnp(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        if (error != 0) {
            ::close(pipeFds[0]);
            throw std::runtime_error("echo server: python3 cannot be started");
        }
        // The first line names the port; the read blocks until the server listens (or dies).
        FILE* out = ::fdopen(pipeFds[0], "r");
        if (!out || std::fscanf(out, "port %d", &port_) != 1 || port_ <= 0) {
            if (out) std::fclose(out);
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            throw std::runtime_error("echo server: no port");
        }
        std::fclose(out);
    }

    bool tls_;
    pid_t pid_ = 0;
    int port_ = 0;
};

}  // namespace chess::testing
