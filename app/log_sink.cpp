/*
 * Collects log lines from any thread into a shared buffer and prints them on whichever thread
 * drains it.
 */
#include "app/log_sink.h"

#include <ostream>
#include <utility>

#include "net/text_guard.h"

namespace chess {

LogSink makeLogSink(PendingLines& pending) {
    return [&pending](const std::string& line) {
        std::string shown = net::withoutControlBytes(line);
        const std::lock_guard lock(pending.mutex);
        pending.lines.push_back(std::move(shown));
    };
}

void drainPendingLines(PendingLines& pending, std::ostream& out) {
    std::vector<std::string> lines;
    {
        const std::lock_guard lock(pending.mutex);
        // Swapping under the lock holds writers back only for the swap, not for the printing.
        lines.swap(pending.lines);
    }
    for (const std::string& line : lines) out << line << std::endl;
}

}  // namespace chess
