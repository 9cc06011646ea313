#pragma once

// The request log of an online worker: one line per request, oldest first. A long session would
// grow it without bound, so only the newest lines are kept.
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace chess::net {

constexpr std::size_t kRequestLogLines = 1000;

class RequestLog {
public:
    // Appends name + " " + the status in decimal, dropping the oldest line beyond the limit.
    void note(const std::string& name, int status);
    std::vector<std::string> lines() const { return {lines_.begin(), lines_.end()}; }

private:
    std::deque<std::string> lines_;
};

}  // namespace chess::net
