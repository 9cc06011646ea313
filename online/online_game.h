#pragma once

// The one object between the shell and the online services: it turns the shell's requests and
// notice buttons into queued actions, hands the shell its online models and answers, and keeps
// the board in step with the server's game. Main thread only; it never blocks.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "online/inbox_notice.h"
#include "online/online_view.h"
#include "rules/game.h"
#include "ui/shell/online_records.h"
#include "ui/shell/shell_requests.h"

namespace chess {

class HotSeat;
class MobileShell;

namespace net {
class Online;
class Inbox;
class Presence;
}  // namespace net

// How the controller reaches the board.
struct BoardHooks {
    HotSeat* hotSeat = nullptr;                           // not owned; may be null
    std::function<void(rules::Game, rules::Color)> show;  // the colour is the side the opponent plays
    std::function<void(rules::Game)> replace;
    std::function<void()> leave;  // the local game goes back on the board
};

// The server's move texts replayed from the start position; empty at the first text the rules
// refuse.
std::optional<rules::Game> replayMoves(const std::vector<std::string>& moves);
// The coordinate text of every move the game played, oldest first.
std::vector<std::string> movesToText(const rules::Game& game);

class OnlineGame {
public:
    OnlineGame(net::Online* online, BoardHooks hooks, std::function<void(const std::string&)> log);
    OnlineGame(const OnlineGame&) = delete;
    OnlineGame& operator=(const OnlineGame&) = delete;

    void attach(net::Inbox* inbox, net::Presence* presence);

    void apply(const OnlineRequest& request);
    // Once per frame; true when anything the shell shows may have changed.
    bool update(MobileShell& shell, bool signedIn);
    void onNoticeButton(std::uint32_t noticeId, NoticeButton button);

    bool pollNotices(MobileShell& shell, bool signedIn);
    void onEvent(MobileShell& shell, const net::ActionResult& result);
    bool loadGame(MobileShell& shell, const net::OnlineView& view);
    bool syncBoard(MobileShell& shell, const net::OnlineView& view);
    void rebuildBoard(const net::GameDetail& detail, const std::string& reason);
    bool leaveGame(MobileShell& shell);

    void log(const std::string& text) const;

    net::Online* online;  // not owned, never null
    HotSeat* hotSeat;     // not owned; may be null
    std::function<void(rules::Game, rules::Color)> show;
    std::function<void(rules::Game)> replace;
    std::function<void()> leave;
    std::function<void(const std::string&)> logSink;
    std::string wantedGameId;
    bool leaveRequested = false;
    std::optional<std::string> boardGameId;  // a game is on the board exactly when set
    rules::Color ourColour = rules::Color::White;
    std::string opponentName;
    std::string opponentId;
    std::uint64_t postedPly = 0;
    bool posted = false;
    bool refused = false;
    bool refusedUnheard = false;  // the refused move got no verdict of the service's own
    std::uint32_t refusedAtRevision = 0;
    bool resultShown = false;
    std::uint32_t lastAnswerSeq = 0;
    net::Inbox* inbox = nullptr;                                    // not owned
    net::Presence* presence = nullptr;                              // not owned
    std::pair<std::uint32_t, std::uint32_t> lastEventCounts{0, 0};  // game events, challenge events
    std::optional<net::InboxNotice> shownNotice;
    // A failure of the player's own that nothing else on screen would tell (MoveNotSent or
    // LoggedOut): shown ahead of the Inbox's notices until closed or no longer true.
    std::optional<NoticeKind> failureNotice;

private:
    OnlineGameView boardInfo() const;
    // Hands the shell the failure notice, else the Inbox notice shown; true when it changed.
    bool handNotice(MobileShell& shell);
    // A notice about a move of the game on the board ends with that game and with the next post.
    void dropMoveNotice();
};

}  // namespace chess
