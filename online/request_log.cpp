/*
 * Keeps only the newest kRequestLogLines request lines, trimming the oldest on each append.
 */
#include "online/request_log.h"

namespace chess::net {

void RequestLog::note(const std::string& name, int status) {
    lines_.push_back(name + " " + std::to_string(status));
    if (lines_.size() > kRequestLogLines) lines_.pop_front();
}

}  // namespace chess::net
