/*
 * Runs the player's presence on its own worker thread. run loops under mutex_: queued logout
 * DELETEs go first, then, while signed in, a PUT heartbeat every heartbeatPeriodMs unless resting,
 * then a GET of the online list every listPeriodMs while it is wanted. The setters only change
 * flags under the lock and notify wake_, so the thread works out afresh what is due. signOut
 * queues tokens and counts them in deletesOwed_, which awaitSignOuts waits to see reach zero. stop
 * cancels the request in flight and joins the thread, then sends what is left within one shared
 * bound.
 */
#include "online/presence.h"

#include <utility>

#include "net/json.h"
#include "online/rest_parsers.h"
#include "online/url_parts.h"

namespace chess::net {
namespace {

// The time-out for each request the worker sends; stop uses whatever is left of kExitBound
// instead.
constexpr int kRequestTimeoutMs = 20000;
constexpr std::chrono::milliseconds kExitBound{5000};  // the whole sign-out at exit

}  // namespace

// One bad row makes the whole answer unreadable: a missing name, a missing "you", a non-boolean
// "you", or a name that is neither a string nor null. A null name gives an empty display name.
std::optional<std::vector<OnlinePlayer>> parseOnlinePlayers(std::string_view body) {
    const std::optional<JsonObject> document = parseJsonObject(body, nullptr);
    if (!document) return std::nullopt;
    const auto players = document->find("players");
    if (players == document->end() || players->second.kind != JsonKind::Nested) return std::nullopt;
    const std::optional<std::vector<JsonObject>> rows = parseJsonObjectArray(players->second.text, nullptr);
    if (!rows) return std::nullopt;
    std::vector<OnlinePlayer> out;
    out.reserve(rows->size());
    for (const JsonObject& row : *rows) {
        const auto name = row.find("display_name");
        const auto you = row.find("you");
        if (name == row.end() || you == row.end() || you->second.kind != JsonKind::Bool) return std::nullopt;
        OnlinePlayer player;
        if (name->second.kind == JsonKind::String)
            player.displayName = stripControlCharacters(name->second.text);
        else if (name->second.kind != JsonKind::Null)
            return std::nullopt;
        // The boolean's text is compared, so only "true" marks the row as the player.
        player.you = you->second.text == "true";
        out.push_back(std::move(player));
    }
    return out;
}

Presence::Presence(std::string baseUrl, PresenceDeps deps)
    : baseUrl_(withoutTrailingSlashes(std::move(baseUrl))), deps_(std::move(deps)) {
    hooks_.accessToken = deps_.accessToken;
    hooks_.renew = deps_.renew;
    // Service lines go through this object's log, so they carry the "presence: " prefix.
    if (deps_.log) hooks_.log = [this](const std::string& line) { log(line); };
    exitHooks_ = hooks_;
    // The exit's hooks are a copy without renewal, so the DELETE at stop never waits on a token
    // renewal.
    exitHooks_.renew = nullptr;
    // Started last, once the hooks and base URL that run reads are set.
    thread_ = std::thread([this] { run(); });
}

Presence::~Presence() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    // Cancels a request in flight so the join is quick. Queued tokens are never sent and stay
    // counted in deletesOwed_.
    cancelInFlight_ = true;
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Presence::log(std::string_view text) const {
    if (deps_.log) deps_.log("presence: " + std::string(text));
}

int Presence::send(const char* method, const std::string& path, std::string* responseBody, int timeoutMs,
                   const TokenHooks& hooks) {
    HttpRequest request;
    request.method = method;
    request.url = baseUrl_ + path;
    request.timeoutMs = timeoutMs;
    request.cancel = &cancelInFlight_;
    AuthorizedAnswer answer = sendAuthorized(*deps_.client, std::move(request), method, hooks);
    const int status = answer.response.status;
    // A request that was never sent is not counted in the request log.
    if (!answer.sent) return status;
    {
        std::lock_guard lock(mutex_);
        requests_.note(method, status);
    }
    // On a failed renewal or a status of 0, no body is handed back and no status line is logged.
    if (answer.renewalFailed || status == 0) return status;  // the request's own lines said why
    // The body is handed back only to a caller that asks for it; otherwise the status is logged.
    if (responseBody)
        *responseBody = std::move(answer.response.body);
    else
        log(std::string(method) + " " + std::to_string(status));
    return status;
}

bool Presence::deleteQueued(const std::string& token, int timeoutMs, const std::atomic<bool>* cancel) {
    HttpRequest request;
    request.method = "DELETE";
    request.url = baseUrl_ + "/presence";
    // The stored token is sent as it is, bypassing the access-token and renewal hooks.
    request.bearerToken = token;  // no renewal: the token belongs to a login that has ended
    request.timeoutMs = timeoutMs;
    request.cancel = cancel;
    const HttpResponse response = deps_.client->send(request);
    // Only a cancelled request that got no answer returns false. Every other outcome counts as
    // done, even no answer or an error status.
    if (response.status == 0 && cancel && cancel->load()) return false;
    {
        std::lock_guard lock(mutex_);
        requests_.note("DELETE", response.status);
    }
    log("DELETE " + (response.status == 0 ? "no answer: " + response.error : std::to_string(response.status)));
    noteSignOutDone();
    return true;
}

void Presence::noteSignOutDone() {
    {
        std::lock_guard lock(mutex_);
        // Paired with the increment in signOut; notifying wakes awaitSignOuts to recheck its
        // predicate.
        --deletesOwed_;
    }
    signedOut_.notify_all();
}

void Presence::run() {
    std::unique_lock lock(mutex_);
    while (!stopRequested_) {
        const Clock::time_point now = Clock::now();
        // Queued deletes come first, even while signed out. The lock is released during the
        // request, so the setters never wait on the network.
        if (!pendingDeletes_.empty()) {
            std::string token = std::move(pendingDeletes_.front());
            pendingDeletes_.erase(pendingDeletes_.begin());
            lock.unlock();
            const bool answered = deleteQueued(token, kRequestTimeoutMs, &cancelInFlight_);
            lock.lock();
            // A DELETE cut off by stop goes back to the front, keeping the queue's order. The loop
            // then sees stopRequested_ and ends, and stop sends the token itself.
            if (!answered) pendingDeletes_.insert(pendingDeletes_.begin(), std::move(token));
            continue;
        }
        if (!signedIn_) {
            // Signed out with nothing queued, the thread sleeps until a setter notifies.
            wake_.wait(lock);
            continue;
        }
        if (!resting_) {
            // heartbeatDue_ is set at sign-in and on resuming from rest, so the first heartbeat
            // goes out at once; after that, one goes out per period, counted from when it was
            // sent.
            if (heartbeatDue_ || nextHeartbeatAt_ <= now) {
                heartbeatDue_ = false;
                nextHeartbeatAt_ = now + std::chrono::milliseconds(deps_.heartbeatPeriodMs);
                lock.unlock();
                send("PUT", "/presence", nullptr, kRequestTimeoutMs, hooks_);
                lock.lock();
                continue;
            }
            if (!listWanted_) {
                // With no list wanted, the thread sleeps until the next heartbeat or a notify.
                wake_.wait_until(lock, nextHeartbeatAt_);
                continue;
            }
        } else if (!listWanted_) {
            // Resting with no list wanted leaves nothing timed, so the wait has no deadline.
            wake_.wait(lock);
            continue;
        }
        if (listDue_ || nextListAt_ <= now) {
            listDue_ = false;
            nextListAt_ = now + std::chrono::milliseconds(deps_.listPeriodMs);
            lock.unlock();
            std::string body;
            const int status = send("GET", "/online", &body, kRequestTimeoutMs, hooks_);
            std::optional<std::vector<OnlinePlayer>> rows;
            if (status == 200) {
                rows = parseOnlinePlayers(body);
                log(rows ? "GET 200 players " + std::to_string(rows->size()) : "GET 200 unreadable");
            } else if (status != -1 && status != 0) {
                log("GET " + std::to_string(status));
            }
            lock.lock();
            // A result that arrives after the list stopped being wanted is dropped, so the state
            // set by setListWanted is not overwritten.
            if (listWanted_) {
                if (rows) {
                    players_ = std::move(*rows);
                    listState_ = OnlineListState::Ready;
                } else {
                    players_.clear();
                    // A failed or unreadable fetch empties the list, so stale players are never
                    // shown as current.
                    listState_ = OnlineListState::Failed;
                }
                ++revision_;
            }
            continue;
        }
        // Sleeps until the earlier of the two deadlines, or only the list's while resting.
        wake_.wait_until(lock, resting_ ? nextListAt_ : std::min(nextHeartbeatAt_, nextListAt_));
    }
}

void Presence::setSignedIn(bool signedIn) {
    {
        std::lock_guard lock(mutex_);
        // A repeated value, or any call after stop, changes nothing and wakes no one.
        if (signedIn == signedIn_ || stopRequested_) return;
        signedIn_ = signedIn;
        if (signedIn) {
            heartbeatDue_ = true;
            // After sign-in, the list is fetched at once only if it is already wanted.
            listDue_ = listWanted_;
        }
    }
    wake_.notify_all();
}

void Presence::setListWanted(bool wanted) {
    {
        std::lock_guard lock(mutex_);
        if (wanted == listWanted_) return;
        listWanted_ = wanted;
        if (wanted) {
            listDue_ = true;
            // Wanting the list shows it Loading and empty at once; unwanting it keeps the last
            // list and state.
            listState_ = OnlineListState::Loading;
            players_.clear();
            ++revision_;
        }
    }
    wake_.notify_all();
}

void Presence::setResting(bool resting) {
    {
        std::lock_guard lock(mutex_);
        if (resting == resting_) return;
        resting_ = resting;
        // Resuming sends a heartbeat at once, but only when signed in.
        if (!resting) heartbeatDue_ = signedIn_;
    }
    log(resting ? "heartbeat rests: the events poll checks in" : "heartbeat resumes");
    wake_.notify_all();
}

void Presence::signOut(const std::string& accessToken) {
    {
        std::lock_guard lock(mutex_);
        signedIn_ = false;
        // An empty token, or a call after stop, queues nothing and adds nothing to deletesOwed_.
        if (!accessToken.empty() && !stopRequested_) {
            pendingDeletes_.push_back(accessToken);
            ++deletesOwed_;
        }
    }
    if (accessToken.empty()) log("DELETE skipped: no access token");
    wake_.notify_all();
}

bool Presence::awaitSignOuts(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting, so with nothing owed this returns true at once.
    return signedOut_.wait_for(lock, bound, [this] { return deletesOwed_ == 0; });
}

void Presence::stop() {
    bool wasSignedIn = false;
    {
        std::lock_guard lock(mutex_);
        if (stopRequested_) return;
        wasSignedIn = signedIn_;
        stopRequested_ = true;
        signedIn_ = false;
    }
    cancelInFlight_ = true;
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    // Cleared so that the final DELETE through send is not cancelled; the queued ones pass no
    // cancel flag at all.
    cancelInFlight_ = false;  // the sign-outs below get their own bound
    std::vector<std::string> tokens;
    {
        std::lock_guard lock(mutex_);
        tokens.swap(pendingDeletes_);
    }
    // One deadline covers every remaining DELETE, so the sum of their time-outs never exceeds
    // kExitBound.
    const Clock::time_point deadline = Clock::now() + kExitBound;
    // What is left of the exit's bound; nothing once it has passed.
    const auto timeLeftMs = [&deadline] {
        // This goes to zero or below once the deadline passes, which the callers test with a
        // greater-than-zero check.
        return int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    };
    for (const std::string& token : tokens) {
        if (const int left = timeLeftMs(); left > 0) {
            deleteQueued(token, left, nullptr);
        } else {
            log("DELETE skipped: no time left at exit");
            // A skipped DELETE still counts as done, so awaitSignOuts is not left waiting on it.
            noteSignOutDone();
        }
    }
    // The current presence is deleted only if the player was still signed in when stop was called.
    if (!wasSignedIn) return;
    if (const int left = timeLeftMs(); left > 0)
        send("DELETE", "/presence", nullptr, left, exitHooks_);
    else
        log("DELETE skipped: no time left at exit");
}

PresenceView Presence::snapshot() const {
    std::lock_guard lock(mutex_);
    return {listState_, players_, revision_};
}

std::vector<std::string> Presence::requestLog() const {
    std::lock_guard lock(mutex_);
    return requests_.lines();
}

}  // namespace chess::net
