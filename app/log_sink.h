#pragma once

#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

namespace chess {

// Lines that worker threads logged and the main thread has not printed yet.
struct PendingLines {
    std::mutex mutex;
    std::vector<std::string> lines;  // in the order logged
};

// Where every component logs a whole line; it adds no prefix and may be called from any thread.
using LogSink = std::function<void(const std::string&)>;

// A sink that appends to the pending lines under their mutex; they must outlive it. Lines
// carry the services' texts (codes, states, ids, names), so each goes through the text guard
// here, once for every component: no outside text can split a line, forge one or reach the
// terminal as a command.
LogSink makeLogSink(PendingLines& pending);

// Takes the pending lines out and prints each with a newline and a flush, outside the lock.
void drainPendingLines(PendingLines& pending, std::ostream& out);

}  // namespace chess
