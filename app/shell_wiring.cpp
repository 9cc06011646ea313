/*
 * Builds the shell's callbacks for a window run and binds them to one game session and one output
 * stream. Both are captured by reference, so they must outlive the returned callbacks. The
 * account, online and notice targets are moved in unchanged.
 */
#include "app/shell_wiring.h"

#include <ostream>
#include <utility>

#include "app/game_session.h"
#include "app/platform.h"

namespace chess {

ShellCallbacks windowShellCallbacks(GameSession& session, std::ostream& out,
                                    std::function<void(AccountRequest)> account,
                                    std::function<void(const OnlineRequest&)> online,
                                    std::function<void(unsigned, NoticeButton)> noticeButton) {
    ShellCallbacks callbacks;
    callbacks.setOpponent = [&session](std::optional<rules::Color> side) { session.board.opponentSide = side; };
    callbacks.setLimits = [&session](const rules::SearchLimits& limits) { session.pendingLimits = limits; };
    callbacks.openLink = [&out](const std::string& url) {
        // openUrl returns as soon as the opener has started, so the "handed to the browser" line
        // only reports that; it does not confirm that a page was shown.
        const std::string refusal = platform::openUrl(url);
        if (refusal.empty())
            out << "privacy: " << url << " handed to the browser\n";
        else
            out << "privacy: " << url << " refused: " << refusal << '\n';
    };
    callbacks.requestAccount = std::move(account);
    callbacks.requestOnline = std::move(online);
    callbacks.pressNoticeButton = std::move(noticeButton);
    return callbacks;
}

}  // namespace chess
