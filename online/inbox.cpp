/*
 * Runs a poll thread that long-polls the events feed and folds each answer into the shared
 * InboxState, while the public Inbox methods read or change that state from the caller's thread.
 * Every field of Core except the callback guard lives under stateMutex. Each cycle copies what it
 * needs under the lock, then releases it for the network reads: the events page, the challenge
 * list once per sign-in, then game details. It relocks to apply the results. setActive raises the
 * generation and resets the cursor, so a cycle that ends for an earlier sign-in drops its results.
 * Calls into the deps go through callbacksMutex and the muted flag, which stop sets when the
 * thread does not exit in time.
 */
#include "online/inbox.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "online/authorized_request.h"
#include "online/inbox_events.h"
#include "online/inbox_state.h"
#include "online/request_log.h"
#include "online/rest_parsers.h"
#include "online/url_parts.h"

namespace chess::net {
namespace {

using Clock = std::chrono::steady_clock;
// Time-out for the challenge list read and the upper limit on each game read; the events poll uses
// deps.pollTimeoutMs instead.
constexpr int kRequestTimeoutMs = 20000;

}  // namespace

struct Inbox::Core {
    // The hooks wrap the deps' token functions so that each call holds callbacksMutex and, once
    // muted, yields an empty token or a refused renewal without reaching the deps.
    Core(std::string url, InboxDeps d) : baseUrl(withoutTrailingSlashes(std::move(url))), deps(std::move(d)) {
        hooks.accessToken = [this] {
            std::lock_guard lock(callbacksMutex);
            return muted || !deps.accessToken ? SessionToken{} : deps.accessToken();
        };
        hooks.renew = [this](const SessionToken& refused) {
            std::lock_guard lock(callbacksMutex);
            return !muted && deps.renew && deps.renew(refused);
        };
        // Goes through log(), so it too goes silent once muted.
        hooks.log = [this](const std::string& line) { log(line); };
    }

    void run();
    // One poll cycle; false when stop was asked for meanwhile.
    bool cycle(std::unique_lock<std::mutex>& lock);
    std::map<std::string, GameDetail> readGames(const std::vector<InboxEvent>& events, std::set<std::string> known,
                                                bool replay);
    void backOff();
    int authorizedGet(const char* name, const std::string& path, std::int64_t timeoutMs, std::string* body);
    void log(const std::string& text);

    const std::string baseUrl;
    const InboxDeps deps;
    TokenHooks hooks;

    // cancel is atomic because its address goes into each request while stateMutex is released,
    // and setActive and stop set it from another thread.
    std::mutex stateMutex;
    std::condition_variable wake;
    std::condition_variable exitCondition;
    bool stopRequested = false;
    bool threadExited = false;
    bool stopping = false;
    bool active = false;
    // Raised by every setActive change; a cycle remembers it and discards its results when it
    // differs on return.
    int generation = 0;
    // The "after" value of the next poll; 0 means the feed is read from its start, as a replay.
    std::int64_t cursor = 0;
    bool challengesFetched = false;
    // 0 while not backing off; otherwise the last delay, the base for the next doubling.
    std::int64_t backoffMs = 0;
    Clock::time_point nextAttemptAt{};
    std::atomic<bool> cancel = false;
    InboxState state;
    bool live = false;
    // Raised whenever a snapshot's content may have changed, so a caller can tell a changed view
    // by comparing revisions.
    int revision = 0;
    RequestLog requestLog;

    std::mutex callbacksMutex;  // around every call of the deps' functions; never with stateMutex
    bool muted = false;
    std::thread thread;
};

void Inbox::Core::log(const std::string& text) {
    std::lock_guard lock(callbacksMutex);
    if (!muted && deps.log) deps.log("inbox: " + text);
}

// Takes stateMutex itself to note the status, so callers must not hold it. The body is moved out
// only when the request was sent and no renewal failed; otherwise *body stays as it was, and the
// status alone tells the outcome.
int Inbox::Core::authorizedGet(const char* name, const std::string& path, std::int64_t timeoutMs, std::string* body) {
    HttpRequest request;
    request.url = baseUrl + path;
    request.timeoutMs = static_cast<int>(timeoutMs);
    request.cancel = &cancel;
    AuthorizedAnswer answer = sendAuthorized(*deps.client, std::move(request), name, hooks);
    {
        std::lock_guard lock(stateMutex);
        requestLog.note(name, answer.response.status);
    }
    if (answer.sent && !answer.renewalFailed && body) *body = std::move(answer.response.body);
    return answer.response.status;
}

// Called with stateMutex held. The first failure waits backoffFirstMs, and each later one doubles
// up to backoffMaxMs: with 5000 and 60000 the waits are 5000, 10000, 20000, 40000, 60000, 60000.
void Inbox::Core::backOff() {
    if (backoffMs == 0)
        backoffMs = deps.backoffFirstMs;
    else
        backoffMs = deps.backoffMaxMs >= 2 * backoffMs ? 2 * backoffMs : deps.backoffMaxMs;
    nextAttemptAt = Clock::now() + std::chrono::milliseconds(backoffMs);
}

// Holds stateMutex except inside cycle and the waits. The thread sleeps while inactive, and until
// nextAttemptAt while backing off or holding the poll floor. A spurious wake-up only re-tests the
// loop.
void Inbox::Core::run() {
    std::unique_lock lock(stateMutex);
    while (!stopRequested) {
        if (!active)
            wake.wait(lock);
        else if (Clock::now() < nextAttemptAt)
            wake.wait_until(lock, nextAttemptAt);
        else if (!cycle(lock))
            break;
    }
    // The flag stop waits on; it is set under the lock so that stop's predicate cannot miss it.
    threadExited = true;
    exitCondition.notify_all();
}

// The loop copies the generation, the games whose colour is already known, whether the challenge
// list is due, and the cursor, then unlocks so the main thread never waits behind the network.
bool Inbox::Core::cycle(std::unique_lock<std::mutex>& lock) {
    const int gen = generation;
    std::set<std::string> known;
    for (const auto& [id, game] : state.games)
        if (game.you) known.insert(id);
    const bool fetchChallenges = !challengesFetched;
    const std::int64_t cursorUsed = cursor;
    // Cleared before the unlock, so a setActive(false) or stop from here on still cancels the
    // requests below.
    cancel = false;
    lock.unlock();

    std::string body;
    int status = 0;
    std::optional<InboxEventPage> page;
    const Clock::time_point pollStart = Clock::now();
    // Checked again: setActive or stop may have set cancel just after the unlock.
    if (!cancel) {
        const std::string path =
            "/events?after=" + std::to_string(cursorUsed) + "&wait=" + std::to_string(deps.waitSeconds);
        status = authorizedGet("events", path, deps.pollTimeoutMs, &body);
        // A 200 whose body does not parse leaves page empty and is handled below as a failed poll.
        if (status == 200) page = parseInboxEvents(body);
        if (page)
            for (const std::string& why : page->skipped) log("events 200: skipped " + why);
    }
    // Read once per sign-in, after the first page: a challenge the history holds and this list
    // does not is no longer open.
    const bool challengesRead = page && fetchChallenges && !cancel;
    std::optional<ChallengeLists> lists;
    if (challengesRead && authorizedGet("challenges", "/challenges", kRequestTimeoutMs, &body) == 200)
        lists = parseChallenges(body);
    // The feed from its start is the history up to the sign-in.
    const bool replay = cursorUsed == 0;
    std::map<std::string, GameDetail> details;
    if (page) details = readGames(page->events, std::move(known), replay);
    const Clock::time_point answered = Clock::now();

    // A stop drops everything. A sign-in change since the snapshot drops the results but keeps the
    // thread going, and the next cycle starts from the reset cursor.
    lock.lock();
    if (stopRequested) return false;
    if (generation != gen) return true;
    // Set only here, so a discarded cycle leaves the challenge read due for the next one.
    if (challengesRead) challengesFetched = true;
    if (lists) state.noteChallenges(*lists);
    // Details go in before the events apply, so the page's move and game_over events find the
    // opponent and colour.
    for (const auto& [id, detail] : details) state.noteGameDetail(detail);

    std::string line;
    const bool wasLive = live;
    if (page) {
        live = true;
        // An empty page with an unchanged cursor is just a quiet long poll. One with content but
        // no progress would come back at once: with cursor 40, next 40 and two events, the loop
        // waits backoffFirstMs and asks again after=40.
        if (page->next <= cursorUsed && (!page->events.empty() || !page->skipped.empty())) {
            backOff();  // the cursor stays: the service would send the same events again at once
        } else {
            backoffMs = 0;
            nextAttemptAt = {};
            const auto floor = std::chrono::milliseconds(deps.pollFloorMs);
            // With a floor of 1000 ms, an empty answer 200 ms after the start puts the next poll
            // at 1000 ms from that start.
            if (page->events.empty() && answered - pollStart < floor) nextAttemptAt = pollStart + floor;
        }
        // max keeps a lower "next" from moving the cursor back.
        cursor = std::max(cursor, page->next);
        if (replay) {
            state.applyBacklog(page->events, lists ? &*lists : nullptr);
        } else {
            for (const InboxEvent& event : page->events) state.applyEvent(event);
        }
        std::map<std::string, int> kinds;
        for (const InboxEvent& event : page->events) ++kinds[event.kind];
        // Only pages with events, or the first readable answer after a failure or sign-in, are
        // logged, so idle long polls stay quiet.
        if (!page->events.empty() || !wasLive) {
            line = "events 200: " + std::to_string(page->events.size());
            for (const auto& [kind, count] : kinds) line += " " + kind + " " + std::to_string(count);
            line += ", notices " + std::to_string(state.notices.size()) + ", your move " +
                    std::to_string(state.yourMove.size());
        }
        ++revision;
    } else {
        live = false;
        backOff();
        // Only the live flag changed, so revision rises only when it flips.
        if (wasLive) ++revision;
        line = "events " + std::to_string(status) + (status == 200 ? " unreadable" : "") + ": again in " +
               std::to_string(backoffMs) + " ms";
    }
    if (!line.empty()) {
        // log takes callbacksMutex, which is never held together with stateMutex, so the state
        // lock is released around it.
        lock.unlock();
        log(line);
        lock.lock();
    }
    return true;
}

// The page's notices wait for these reads, so they end within the page's budget; a game left
// unread shows no opponent, and its moves flip its turn. Only games whose colour neither the
// inbox nor the page gives are read, each at most once, and in a replayed history not those
// that end in it: they raise no notice that would name the opponent.
std::map<std::string, GameDetail> Inbox::Core::readGames(const std::vector<InboxEvent>& events,
                                                         std::set<std::string> known, bool replay) {
    // Its insert result also marks a game as read, so a game named by several events is read at
    // most once.
    std::set<std::string> skip;  // games not to read (again)
    if (replay)
        for (const InboxEvent& event : events)
            if (event.kind == "game_over") skip.insert(event.game);
    std::map<std::string, GameDetail> details;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(deps.gameReadsBudgetMs);
    for (const InboxEvent& event : events) {
        // known grows along the page: a your_turn, or a game_started that gives the colour, lets
        // later events of that game go without a read.
        if ((event.kind == "game_started" && event.you) || event.kind == "your_turn") known.insert(event.game);
        if ((event.kind != "move" && event.kind != "game_over") || event.game.empty()) continue;
        if (known.contains(event.game) || !skip.insert(event.game).second) continue;
        // Each read's time-out is the smaller of kRequestTimeoutMs and what is left of the budget:
        // with 3000 ms and 2500 already spent, the next read gets 500 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (cancel || left <= 0) break;
        std::string body;
        // A failed read or unreadable detail just leaves that game without a detail; the loop goes
        // on.
        if (authorizedGet("game", "/games/" + pathSegment(event.game), std::min<std::int64_t>(kRequestTimeoutMs, left),
                          &body) != 200)
            continue;
        if (std::optional<GameDetail> detail = parseGameDetail(event.game, body))
            details.emplace(event.game, std::move(*detail));
    }
    return details;
}

// The thread captures its own shared_ptr, so the core outlives the Inbox when stop leaves the
// thread detached.
Inbox::Inbox(std::string baseUrl, InboxDeps deps) : core(std::make_shared<Core>(std::move(baseUrl), std::move(deps))) {
    core->thread = std::thread([shared = core] { shared->run(); });
}

Inbox::~Inbox() { stop(); }

// A real change starts a new sign-in or a sign-out: it invalidates a cycle in flight and resets
// the cursor, back-off, challenge flag and state, so the next poll replays the feed from 0. It
// does nothing after stop.
void Inbox::setActive(bool active) {
    {
        std::lock_guard lock(core->stateMutex);
        if (active == core->active || core->stopRequested) return;
        ++core->generation;
        core->active = active;
        core->cursor = 0;
        core->challengesFetched = false;
        core->backoffMs = 0;
        core->nextAttemptAt = {};
        core->state.resetActivation();
        core->live = false;
        ++core->revision;
        // Only going inactive cancels; run then sleeps until woken.
        if (!active) core->cancel = true;  // a request in flight ends early
    }
    core->wake.notify_all();
}

void Inbox::setCurrentGame(const std::string& game) {
    std::lock_guard lock(core->stateMutex);
    // Clearing the current game changes nothing a snapshot shows. A non-empty one may remove that
    // game's notices, hence the revision.
    if (game == core->state.currentGame) return;
    core->state.setCurrentGame(game);
    if (!game.empty()) ++core->revision;
}

void Inbox::dismissNotice(int id) {
    std::lock_guard lock(core->stateMutex);
    if (core->state.dismissNotice(id)) ++core->revision;
}

void Inbox::removeChallenge(const std::string& challenge) {
    std::lock_guard lock(core->stateMutex);
    core->state.removeChallenge(challenge);
    // Raised even when no such challenge was there.
    ++core->revision;
}

void Inbox::noteOutgoingChallenge(const std::string& challenge, const std::string& displayName) {
    std::lock_guard lock(core->stateMutex);
    // No revision: outgoing is not part of the view.
    core->state.noteOutgoingChallenge(challenge, displayName);
}

InboxView Inbox::snapshot() const {
    std::lock_guard lock(core->stateMutex);
    const InboxState& s = core->state;
    return {core->live, s.incoming, s.yourMove, s.notices, s.gameEvents, s.challengeEvents, core->revision};
}

std::vector<std::string> Inbox::requestLog() const {
    std::lock_guard lock(core->stateMutex);
    return core->requestLog.lines();
}

// Runs once; a second call returns at once. It wakes run, then waits up to exitWaitMs for
// threadExited and joins the thread when it came.
void Inbox::stop() {
    std::unique_lock lock(core->stateMutex);
    if (core->stopping) return;
    core->stopping = true;
    core->stopRequested = true;
    core->cancel = true;
    lock.unlock();
    core->wake.notify_all();

    lock.lock();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(core->deps.exitWaitMs);
    const bool exited = core->exitCondition.wait_until(lock, deadline, [this] { return core->threadExited; });
    lock.unlock();
    if (exited) {
        if (core->thread.joinable()) core->thread.join();
        return;
    }
    {
        // Waits for a call in progress (a renewal at most, which its own request time-out
        // bounds): once stop returns, the account and the log sink may go away.
        std::lock_guard callbacks(core->callbacksMutex);
        // Taken under callbacksMutex, so a deps call in progress finishes first and none starts
        // afterwards.
        core->muted = true;
    }
    // Called directly because log() is now muted.
    if (core->deps.log) core->deps.log("inbox: exit: the poll in flight is left to end on its own");
    // The detached thread keeps the core alive through its captured shared_ptr until its poll
    // ends.
    if (core->thread.joinable()) core->thread.detach();
}

}  // namespace chess::net
