/*
 * Runs one worker thread that does every request while the lock is released, and a single mutex
 * guards all state it shares with the main thread. Each pass of run takes, in order, one queued
 * action, then a requested further players page, then a refresh of whatever the focus names,
 * either when one was demanded or when its period has passed. The main-thread setters change
 * focus, sign-in state and flags, bump generation_ and notify wake_. Each fetch reads the
 * generation before its requests and drops its results if the generation changed meanwhile.
 * Readers copy the published view with snapshot.
 */
#include "online/online.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "online/rest_parsers.h"
#include "online/url_parts.h"

namespace chess::net {
namespace {

// Sent as the limit of each players request; a page's next cursor asks for the following one.
constexpr int kPlayersPageSize = 50;
// Each request may take this long, unless stop raises the cancel flag first.
constexpr int kRequestTimeoutMs = 20000;

// A "-" tells a list that was not read apart from one read as empty, which would print 0.
std::string countOrDash(bool read, std::size_t count) { return read ? std::to_string(count) : "-"; }

}  // namespace

Online::Online(std::string baseUrl, OnlineDeps deps)
    : baseUrl_(withoutTrailingSlashes(std::move(baseUrl))), deps_(std::move(deps)) {
    hooks_.accessToken = deps_.accessToken;
    hooks_.renew = deps_.renew;
    // The hook goes through log() so token messages also get the "online: " prefix; it is
    // installed only when a sink exists.
    if (deps_.log) hooks_.log = [this](const std::string& line) { log(line); };
    // Started last, once hooks_ is filled, because run and the requests read it from the new
    // thread.
    thread_ = std::thread([this] { run(); });
}

// The thread is joined here, before the members it uses are destroyed.
Online::~Online() { stop(); }

void Online::log(const std::string& text) const {
    if (deps_.log) deps_.log("online: " + text);
}

void Online::run() {
    // The lock is held for all decisions and released only around network work.
    std::unique_lock lock(mutex_);
    while (!stopRequested_) {
        if (!enabled_) {
            // While signed out the thread sleeps untimed; setEnabled, stop or a spurious wake
            // sends it back to the loop test.
            wake_.wait(lock);
            continue;
        }
        // Actions come before any refresh, one per pass, so stop and sign-out are checked again
        // between actions.
        if (!actions_.empty()) {
            const OnlineAction action = std::move(actions_.front());
            actions_.pop_front();
            // Unlocked so that setters and snapshot on the main thread never wait on the network.
            lock.unlock();
            perform(action);
            lock.lock();
            continue;
        }
        if (moreRequested_) {
            moreRequested_ = false;
            lock.unlock();
            fetchPlayers(true);
            lock.lock();
            continue;
        }
        // Focus and game are copied under the lock; a later setFocus bumps the generation and the
        // fetch then drops its result.
        const Clock::time_point now = Clock::now();
        const OnlineFocus focus = focus_;
        const std::string game = focusGame_;
        bool periodic = true;  // false: only a demanded refresh fetches; no timed wait
        std::int64_t periodMs = 0;
        switch (focus) {
            case OnlineFocus::None: periodic = false; break;
            case OnlineFocus::Players:
                // Reading the first page again would cut back a list the user paged through; such
                // a list is kept. Decided here, when the refresh would run: one asked while a
                // further page loads only runs after that page came.
                periodic = pagesLoaded_ < 2;
                // A demanded refresh is dropped as well, since fetchPlayers(false) would clear the
                // pages. With pagesLoaded_ == 2, periodic is false and the thread waits untimed.
                if (!periodic) refreshDue_ = false;
                periodMs = deps_.playersPeriodMs;
                break;
            case OnlineFocus::YourGames: periodMs = deps_.yourGamesPeriodMs; break;
            case OnlineFocus::Game: {
                // A finished game that is already shown will not change, and live events carry
                // changes, so in either case there is no polling.
                const bool finishedShown = view_.game && view_.game->game == game && view_.game->status != "open";
                periodic = !finishedShown && !eventsLive_;
                periodMs = deps_.gamePeriodMs;
                break;
            }
        }
        // nextRefreshAt_ starts at the clock's epoch, so the first periodic check on a focus is
        // due at once.
        const bool fetch = focus != OnlineFocus::None && (refreshDue_ || (periodic && now >= nextRefreshAt_));
        if (!fetch) {
            // A notify ends the timed wait early, and the loop weighs everything again.
            if (periodic)
                wake_.wait_until(lock, nextRefreshAt_);
            else
                wake_.wait(lock);
            continue;
        }
        refreshDue_ = false;
        // The next deadline counts from the start of this fetch: with gamePeriodMs 3000, a fetch
        // begun at t=0 is followed by one at t=3000, however long it took.
        nextRefreshAt_ = now + std::chrono::milliseconds(periodMs);
        lock.unlock();
        if (focus == OnlineFocus::Players)
            fetchPlayers(false);
        else if (focus == OnlineFocus::YourGames)
            fetchYourGames();
        else
            fetchGame(game);
        lock.lock();
    }
}

int Online::request(const std::string& name, const char* method, const std::string& path, const std::string& body,
                    std::string* responseBody) {
    HttpRequest request;
    request.method = method;
    request.url = baseUrl_ + path;
    request.body = body;
    // The content type is set only when a body is sent, as GET and bodiless POST or DELETE carry
    // none.
    if (!body.empty()) request.contentType = "application/json";
    request.timeoutMs = kRequestTimeoutMs;
    // stop sets this atomic so that a request in flight ends early.
    request.cancel = &cancelInFlight_;
    AuthorizedAnswer answer = sendAuthorized(*deps_.client, std::move(request), name, hooks_);
    {
        std::lock_guard lock(mutex_);
        // Noted under the lock, because requestLog reads the same log from the main thread.
        requests_.note(name, answer.response.status);
    }
    if (responseBody) *responseBody = std::move(answer.response.body);
    // Besides HTTP codes, 0 means no answer and -1 means not sent for want of a token.
    return answer.response.status;
}

void Online::fetchPlayers(bool more) {
    std::string cursor;
    std::uint32_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        // Only a further page continues from the cursor; a first page starts without one.
        if (more) cursor = cursor_;
        generation = generation_;
    }
    std::string path = "/players?limit=" + std::to_string(kPlayersPageSize);
    // The cursor is encoded as a query value, as it is not ours.
    if (!cursor.empty()) path += "&cursor=" + queryValue(cursor);
    std::string body;
    const int status = request("players", "GET", path, {}, &body);
    std::optional<PlayersPage> page;
    if (status == 200) page = parsePlayersPage(body);
    // 0 and -1 (no answer, no token) are not logged here.
    if (status != 0 && status != -1) {
        std::string line = "players " + std::to_string(status);
        if (status == 200)
            line += page ? " count " + std::to_string(page->players.size()) + (page->next.empty() ? "" : " more")
                         : " unreadable";
        log(line);
    }
    std::lock_guard lock(mutex_);
    // A focus or sign-in change in the meantime makes this answer stale; it is dropped whole.
    if (generation != generation_) return;
    // Cleared whether or not a page came, so requestMorePlayers can ask again after a failure.
    view_.playersLoadingMore = false;
    if (page) {
        if (more) {
            // pagesLoaded_ counts pages held: a first page makes it 1, the next one 2, and at 2
            // run stops refreshing the list.
            ++pagesLoaded_;
        } else {
            view_.players.clear();
            pagesLoaded_ = 1;
        }
        view_.players.insert(view_.players.end(), std::make_move_iterator(page->players.begin()),
                             std::make_move_iterator(page->players.end()));
        // An empty next marks the last page; requestMorePlayers refuses once the cursor is empty.
        cursor_ = page->next;
        view_.playersState = OnlineListState::Ready;
        view_.playersHasMore = !page->next.empty();
    } else if (!more) {
        view_.playersState = OnlineListState::Failed;
        view_.players.clear();
        view_.playersHasMore = false;
    }
    ++view_.changes;
}

void Online::fetchYourGames() {
    std::uint32_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        generation = generation_;
    }
    std::string body;
    std::optional<ChallengeLists> challenges;
    std::optional<std::vector<GameSummary>> open, finished;
    std::optional<RecordSummary> record;
    std::optional<std::vector<BlockedPlayer>> blocks;
    // Each result is set only on status 200 and a readable body; body is reused by every request.
    if (request("challenges", "GET", "/challenges", {}, &body) == 200) challenges = parseChallenges(body);
    if (request("games-open", "GET", "/games?status=open", {}, &body) == 200) open = parseGames(body);
    if (request("games-finished", "GET", "/games?status=finished", {}, &body) == 200) finished = parseGames(body);
    if (request("record", "GET", "/record", {}, &body) == 200) record = parseRecordSummary(body);
    if (request("blocks", "GET", "/blocks", {}, &body) == 200) blocks = parseBlocks(body);
    log("your games: incoming " + countOrDash(bool(challenges), challenges ? challenges->incoming.size() : 0) +
        " outgoing " + countOrDash(bool(challenges), challenges ? challenges->outgoing.size() : 0) + " open " +
        countOrDash(bool(open), open ? open->size() : 0) + " finished " +
        countOrDash(bool(finished), finished ? finished->size() : 0) + " record " + (record ? "yes" : "-") +
        " blocked " + countOrDash(bool(blocks), blocks ? blocks->size() : 0));
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    // Challenges and open games are required; finished games, record and blocks replace the older
    // values only when they were read.
    if (challenges && open) {
        view_.yourGamesState = OnlineListState::Ready;
        view_.incoming = std::move(challenges->incoming);
        view_.outgoing = std::move(challenges->outgoing);
        view_.openGames = std::move(*open);
        if (finished) {
            view_.finishedGames = std::move(*finished);
            view_.finishedGamesRead = true;
        }
        if (record) view_.record = std::move(record);
        if (blocks) {
            view_.blocked = std::move(*blocks);
            view_.blockedRead = true;
        }
    } else if (view_.yourGamesState != OnlineListState::Ready) {
        view_.yourGamesState = OnlineListState::Failed;
    }
    ++view_.changes;
}

void Online::fetchGame(const std::string& gameId) {
    std::uint32_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        generation = generation_;
    }
    std::string body;
    const int status = request("game", "GET", "/games/" + pathSegment(gameId), {}, &body);
    std::optional<GameDetail> detail;
    if (status == 200) detail = parseGameDetail(gameId, body);
    // Statuses 0 and -1 (no answer, no token) are not logged.
    if (status >= 1) {
        std::string line = "game " + std::to_string(status);
        if (status == 200)
            line += detail ? " moves " + std::to_string(detail->moves.size()) + " " + detail->status : " unreadable";
        log(line);
    }
    std::unique_lock lock(mutex_);
    // The focus is checked too, because perform also calls this for games that may no longer be in
    // focus.
    if (generation != generation_ || focus_ != OnlineFocus::Game || focusGame_ != gameId) return;
    // Bumped on every answer, failed or not, so a reader waiting for a game read newer than a
    // given revision sees one.
    ++view_.gameRevision;
    ++view_.changes;
    if (!detail) {
        // A failed read marks the game Failed only when none is shown; a game already shown stays.
        if (!view_.game) view_.gameState = OnlineListState::Failed;
        return;
    }
    // The record is read once per finished game: setFocus on a game resets it, so a game's end
    // reads it again.
    const bool readRecord = detail->status != "open" && !view_.record;
    view_.game = std::move(detail);
    view_.gameState = OnlineListState::Ready;
    if (!readRecord) return;
    // Unlocked for the second request, as for any network work.
    lock.unlock();
    const int recordStatus = request("record", "GET", "/record", {}, &body);
    std::optional<RecordSummary> record;
    if (recordStatus == 200) record = parseRecordSummary(body);
    if (recordStatus >= 1) log("record " + std::to_string(recordStatus));
    lock.lock();
    // Only a changed sign-in or focus generation drops the record; a failed read leaves the view
    // unchanged.
    if (generation == generation_ && record) {
        view_.record = std::move(record);
        ++view_.changes;
    }
}

void Online::setEnabled(bool signedIn) {
    {
        std::lock_guard lock(mutex_);
        // Setting the same state again is ignored, so no refresh or reset happens.
        if (signedIn == enabled_) return;
        enabled_ = signedIn;
        // The new generation makes every fetch in flight drop its result.
        ++generation_;
        actions_.clear();
        moreRequested_ = false;
        cursor_.clear();
        pagesLoaded_ = 0;
        const std::uint32_t changes = view_.changes;
        // The whole view is reset, including the last answer, so answer numbers start again at 1.
        view_ = OnlineView{};
        // The change count carries on and rises, so readers that compare counts notice the reset.
        view_.changes = changes + 1;
        // Signing in with a focus already set refreshes at once instead of waiting for a period.
        refreshDue_ = signedIn && focus_ != OnlineFocus::None;
    }
    wake_.notify_all();
}

void Online::setFocus(OnlineFocus focus, const std::string& gameId) {
    {
        std::lock_guard lock(mutex_);
        // Setting the same page again keeps the list and the pages read so far.
        if (focus == focus_ && gameId == focusGame_) return;
        focus_ = focus;
        focusGame_ = gameId;
        ++generation_;
        moreRequested_ = false;
        refreshDue_ = focus != OnlineFocus::None;
        switch (focus) {
            case OnlineFocus::Players:
                // The players list restarts from its first page, so the paging state is cleared
                // with it.
                view_.playersState = OnlineListState::Loading;
                view_.players.clear();
                cursor_.clear();
                view_.playersHasMore = false;
                view_.playersLoadingMore = false;
                pagesLoaded_ = 0;
                break;
            case OnlineFocus::YourGames:
                // Your games keeps the data shown while it reloads, once it has been Ready.
                if (view_.yourGamesState != OnlineListState::Ready) view_.yourGamesState = OnlineListState::Loading;
                break;
            case OnlineFocus::Game:
                // The detail of a different game is dropped; the same game stays shown while it
                // reloads.
                if (view_.game && view_.game->game != gameId) view_.game.reset();
                view_.gameState = OnlineListState::Loading;
                // Reset so that this game's end reads a fresh record in fetchGame.
                view_.record.reset();
                break;
            case OnlineFocus::None: break;
        }
        ++view_.changes;
    }
    wake_.notify_all();
}

void Online::setEventsLive(bool live) {
    {
        std::lock_guard lock(mutex_);
        if (live == eventsLive_) return;
        eventsLive_ = live;
        // Polling resumes only now, so an immediate fetch catches what the ended events did not
        // bring.
        if (!live && focus_ == OnlineFocus::Game) refreshDue_ = true;
    }
    wake_.notify_all();
}

void Online::refreshNow() {
    {
        std::lock_guard lock(mutex_);
        // Ignored when there is nothing to refresh or while signed out.
        if (focus_ == OnlineFocus::None || !enabled_) return;
        refreshDue_ = true;
    }
    wake_.notify_all();
}

void Online::requestMorePlayers() {
    {
        std::lock_guard lock(mutex_);
        // Ignored when there is no further page, or when one is already asked for or loading.
        if (focus_ != OnlineFocus::Players || cursor_.empty() || moreRequested_ || view_.playersLoadingMore) return;
        moreRequested_ = true;
        // Set here so the view shows loading at once; fetchPlayers clears it when the page answer
        // arrives.
        view_.playersLoadingMore = true;
        ++view_.changes;
    }
    wake_.notify_all();
}

OnlineView Online::snapshot() const {
    std::lock_guard lock(mutex_);
    // Returned as a copy, so the reader holds no lock on it.
    return view_;
}

void Online::markAnswersHandled(std::uint32_t seq) {
    std::lock_guard lock(mutex_);
    std::vector<ActionResult>& answers = view_.answers;
    // Numbers rise from one reset to the next, so the handled answers lead the list.
    const auto handled =
        std::find_if(answers.begin(), answers.end(), [&](const ActionResult& a) { return a.seq > seq; });
    // Example: with answers 3, 4, 5 and seq 4, the search stops at 5 and erases 3 and 4. When
    // nothing is handled, the change count stays.
    if (handled == answers.begin()) return;
    answers.erase(answers.begin(), handled);
    ++view_.changes;
}

std::vector<std::string> Online::requestLog() const {
    std::lock_guard lock(mutex_);
    return requests_.lines();
}

void Online::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
        // Queued actions are dropped; the one in progress runs to its end.
        actions_.clear();
    }
    // Set after the lock is released; the atomic needs no lock, and the request in flight ends
    // early.
    cancelInFlight_ = true;
    wake_.notify_all();
    // The joinable check lets stop run again from the destructor without a second join.
    if (thread_.joinable()) thread_.join();
}

}  // namespace chess::net
