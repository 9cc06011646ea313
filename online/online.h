#pragma once

// The client of the game service's REST API for the online pages and the online game: it keeps
// the players list, "your games" and one game fresh according to a focus, and carries out the
// player's actions one at a time in queue order. One thread of its own does every request; the
// main thread only calls setters and builders and reads snapshots.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/http_client.h"
#include "net/online_focus.h"
#include "online/authorized_request.h"
#include "online/online_action.h"
#include "online/online_view.h"
#include "online/request_log.h"

namespace chess::net {

struct OnlineDeps {
    HttpClient* client = nullptr;  // not owned; outlives the Online
    std::function<SessionToken()> accessToken;
    std::function<bool(const SessionToken&)> renew;
    std::function<void(const std::string&)> log;
    std::int64_t playersPeriodMs = 10000;
    std::int64_t yourGamesPeriodMs = 10000;
    std::int64_t gamePeriodMs = 3000;
};

class Online {
public:
    Online(std::string baseUrl, OnlineDeps deps);
    ~Online();
    Online(const Online&) = delete;
    Online& operator=(const Online&) = delete;

    void setEnabled(bool signedIn);
    void setFocus(OnlineFocus focus, const std::string& gameId);
    void setEventsLive(bool live);
    void refreshNow();
    void requestMorePlayers();

    void challenge(const std::string& player);
    void withdraw(const std::string& challenge);
    void accept(const std::string& challenge);
    void decline(const std::string& challenge, bool block);
    void unblock(const std::string& player);
    void sendMove(const std::string& game, const std::string& move, std::uint64_t seq);
    void resign(const std::string& game);
    void report(const std::string& player, const std::string& reason, const std::string& game);
    // Queues the action; dropped without a trace while signed out or after stop.
    void enqueue(const OnlineAction& action);

    OnlineView snapshot() const;
    // The reader has handled the view's answers up to answer number seq: they leave the view.
    void markAnswersHandled(std::uint32_t seq);
    std::vector<std::string> requestLog() const;
    // Ends the thread after the request in flight and the rest of its fetch or action.
    void stop();

private:
    using Clock = std::chrono::steady_clock;

    void run();
    int request(const std::string& name, const char* method, const std::string& path, const std::string& body,
                std::string* responseBody);
    void fetchPlayers(bool more);
    void fetchYourGames();
    void fetchGame(const std::string& gameId);
    void perform(const OnlineAction& action);
    void recordAnswer(ActionResult&& result);
    void log(const std::string& text) const;

    const std::string baseUrl_;
    OnlineDeps deps_;
    TokenHooks hooks_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopRequested_ = false;
    // Raised by stop: a request in flight ends at once instead of holding the exit for its
    // whole time-out; nobody reads its answer any more.
    std::atomic<bool> cancelInFlight_ = false;
    bool enabled_ = false;
    bool eventsLive_ = false;
    OnlineFocus focus_ = OnlineFocus::None;
    std::string focusGame_;
    bool refreshDue_ = false;
    bool moreRequested_ = false;
    std::string cursor_;
    int pagesLoaded_ = 0;
    Clock::time_point nextRefreshAt_{};
    std::deque<OnlineAction> actions_;
    std::uint32_t generation_ = 0;
    OnlineView view_;
    RequestLog requests_;
    std::thread thread_;
};

}  // namespace chess::net
