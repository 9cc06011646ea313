#include "app/log_sink.h"

#include <ostream>

namespace chess {

LogSink makeLogSink(PendingLines& pending) {
    return [&pending](const std::string& line) {
        const std::lock_guard lock(pending.mutex);
        pending.lines.push_back(line);
    };
}

void drainPendingLines(PendingLines& pending, std::ostream& out) {
    std::vector<std::string> lines;
    {
        const std::lock_guard lock(pending.mutex);
        lines.swap(pending.lines);
    }
    for (const std::string& line : lines) out << line << std::endl;
}

}  // namespace chess
