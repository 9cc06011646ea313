#pragma once

// Tells the game service that the signed-in player is online (a heartbeat), withdraws that at
// logout and at exit, and can keep a who-is-online list. One worker thread of its own sends every
// request; the main thread only calls setters and reads snapshots.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/http_client.h"
#include "online/authorized_request.h"
#include "online/online_list_state.h"
#include "online/request_log.h"

namespace chess::net {

struct PresenceDeps {
    HttpClient* client = nullptr;  // shared, not owned; outlives the Presence
    std::function<SessionToken()> accessToken;
    std::function<bool(const SessionToken&)> renew;
    std::function<void(const std::string&)> log;
    std::int64_t heartbeatPeriodMs = 30000;
    std::int64_t listPeriodMs = 10000;
};

struct OnlinePlayer {
    std::string displayName;
    bool you = false;  // this row is the signed-in player
};

struct PresenceView {
    OnlineListState listState = OnlineListState::Idle;
    std::vector<OnlinePlayer> players;
    std::uint32_t revision = 0;
};

// The rows of a GET "/online" answer; empty when it is unreadable.
std::optional<std::vector<OnlinePlayer>> parseOnlinePlayers(std::string_view body);

class Presence {
public:
    Presence(std::string baseUrl, PresenceDeps deps);
    // Ends the thread without any request: tokens still queued for deletion are dropped.
    ~Presence();
    Presence(const Presence&) = delete;
    Presence& operator=(const Presence&) = delete;

    void setSignedIn(bool signedIn);
    void setListWanted(bool wanted);
    // While the events poll checks in with the service, heartbeats pause.
    void setResting(bool resting);
    // The player logs out: the presence of that token is deleted at the next pass.
    void signOut(const std::string& accessToken);
    // Waits, at most `bound`, until every presence handed to signOut so far was deleted (or
    // its DELETE answered otherwise): a revocation of the login must not overtake them, since
    // the provider may end the grant's access tokens with it. True when none is owed any more.
    bool awaitSignOuts(std::chrono::milliseconds bound);
    // Joins the thread, then deletes the queued presences and the current one, all within one
    // bound of 5000 ms; the current one's DELETE renews no token.
    void stop();

    PresenceView snapshot() const;
    std::vector<std::string> requestLog() const;

private:
    using Clock = std::chrono::steady_clock;

    int send(const char* method, const std::string& path, std::string* responseBody, int timeoutMs,
             const TokenHooks& hooks);
    // Sends the DELETE of a token handed to signOut. False when a stop ended it unanswered: the
    // token is then still owed, and the stop sends it again.
    bool deleteQueued(const std::string& token, int timeoutMs, const std::atomic<bool>* cancel);
    void noteSignOutDone();
    void log(std::string_view text) const;
    void run();

    const std::string baseUrl_;
    PresenceDeps deps_;
    TokenHooks hooks_;
    // The exit's own DELETE: no renewal, which would wait on the login realm, and a refused
    // token only ends a presence that the service lets expire anyway.
    TokenHooks exitHooks_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopRequested_ = false;
    // Raised while stop waits for the thread: a heartbeat, list fetch or DELETE in flight ends
    // at once instead of holding the exit for its whole time-out.
    std::atomic<bool> cancelInFlight_ = false;
    bool signedIn_ = false;
    bool listWanted_ = false;
    bool resting_ = false;
    bool heartbeatDue_ = false;
    bool listDue_ = false;
    std::vector<std::string> pendingDeletes_;
    int deletesOwed_ = 0;  // handed to signOut, not yet sent and answered
    std::condition_variable signedOut_;
    Clock::time_point nextHeartbeatAt_{};
    Clock::time_point nextListAt_{};
    OnlineListState listState_ = OnlineListState::Idle;
    std::vector<OnlinePlayer> players_;
    std::uint32_t revision_ = 0;
    RequestLog requests_;
    std::thread thread_;
};

}  // namespace chess::net
