#pragma once

#include <functional>
#include <iosfwd>

#include "ui/shell/shell_requests.h"

namespace chess {

class GameSession;

// The window run's answers to the shell's requests. The opponent side goes straight to the
// board and new limits wait in the session until the computer is idle; a privacy link goes
// to the browser with a "privacy: " line on `out`; account requests, online requests and
// notice buttons go to the given targets.
ShellCallbacks windowShellCallbacks(GameSession& session, std::ostream& out,
                                    std::function<void(AccountRequest)> account,
                                    std::function<void(const OnlineRequest&)> online,
                                    std::function<void(unsigned, NoticeButton)> noticeButton);

}  // namespace chess
