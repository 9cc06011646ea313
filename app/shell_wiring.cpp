#include "app/shell_wiring.h"

#include <array>
#include <ostream>
#include <string_view>
#include <utility>

#include "app/game_session.h"
#include "app/platform.h"

namespace chess {
namespace {

constexpr std::string_view kNoOnlinePlay = " ignored: this build has no online service";

std::string_view onlineRequestName(OnlineRequestKind kind) {
    static constexpr std::array<std::string_view, 11> kNames = {
        "more-players", "challenge", "withdraw", "accept", "decline", "decline-and-block",
        "unblock",      "open-game", "resign",   "leave",  "report"};
    const auto index = std::size_t(kind);
    return index < kNames.size() ? kNames[index] : "unknown";
}

}  // namespace

ShellCallbacks windowShellCallbacks(GameSession& session, LogSink log, std::ostream& out,
                                    std::function<void(AccountRequest)> account) {
    ShellCallbacks callbacks;
    callbacks.setOpponent = [&session](std::optional<rules::Color> side) { session.board.opponentSide = side; };
    callbacks.setLimits = [&session](const rules::SearchLimits& limits) { session.pendingLimits = limits; };
    callbacks.openLink = [&out](const std::string& url) {
        const std::string refusal = platform::openUrl(url);
        if (refusal.empty())
            out << "privacy: " << url << " handed to the browser\n";
        else
            out << "privacy: " << url << " refused: " << refusal << '\n';
    };
    callbacks.requestAccount = std::move(account);
    callbacks.requestOnline = [log](const OnlineRequest& request) {
        std::string line = "online: " + std::string(onlineRequestName(request.kind));
        if (!request.id.empty()) line += " " + request.id;
        log(line + std::string(kNoOnlinePlay));
    };
    callbacks.pressNoticeButton = [log](unsigned id, NoticeButton button) {
        log("online: notice " + std::to_string(id) + " button " + std::string(noticeButtonName(button)) +
            std::string(kNoOnlinePlay));
    };
    return callbacks;
}

}  // namespace chess
