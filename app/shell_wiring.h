#pragma once

#include <functional>
#include <iosfwd>

#include "app/log_sink.h"
#include "ui/shell_requests.h"

namespace chess {

class GameSession;

// The window run's answers to the shell's requests. The opponent side goes straight to the
// board and new limits wait in the session until the computer is idle; a privacy link goes
// to the browser with a "privacy: " line on `out`; account requests go to `account`. This
// build has no online service: its requests are logged through `log` and go no further.
ShellCallbacks windowShellCallbacks(GameSession& session, LogSink log, std::ostream& out,
                                    std::function<void(AccountRequest)> account);

}  // namespace chess
