#pragma once

// The signed-in player's view of the events feed: the incoming challenges, the games where it is
// the player's move and the notices. A poll thread of its own long-polls the feed with back-off,
// fetches the challenge list once per sign-in and the details of games that events name, and
// applies every event to the inbox's state.
//
// All state lives in a core shared by the Inbox and its poll thread, so that a poll still in
// flight when the program ends can finish safely after the Inbox is gone: the core keeps its own
// client alive, and from the moment stop gives up waiting it calls none of the deps' functions.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/challenge.h"
#include "net/http_client.h"
#include "net/session_token.h"
#include "online/inbox_notice.h"

namespace chess::net {

struct InboxDeps {
    std::shared_ptr<HttpClient> client;  // not null; shared with the poll thread
    std::function<SessionToken()> accessToken;
    std::function<bool(const SessionToken&)> renew;
    std::function<void(const std::string&)> log;
    int waitSeconds = 25;  // the long poll's "&wait="
    std::int64_t pollTimeoutMs = 35000;
    std::int64_t backoffFirstMs = 5000;
    std::int64_t backoffMaxMs = 60000;
    std::int64_t exitWaitMs = 2000;  // how long stop waits for the poll thread
    // The least time between the starts of two polls whose answers came back sooner, empty: a
    // service or proxy that ignores "wait" must not draw requests back to back.
    std::int64_t pollFloorMs = 1000;
    // The longest time the game reads for one page of events may take: the page's notices wait
    // for them, and a long history can name many games.
    std::int64_t gameReadsBudgetMs = 3000;
};

struct InboxView {
    bool live = false;  // the last poll of this sign-in was answered readably
    std::vector<Challenge> incoming;
    std::vector<std::string> yourMove;
    std::vector<InboxNotice> notices;
    int gameEvents = 0;
    int challengeEvents = 0;
    int revision = 0;
};

class Inbox {
public:
    struct Core;

    Inbox(std::string baseUrl, InboxDeps deps);
    // Stops, then lets go of the core; a poll left in flight keeps it until it ends.
    ~Inbox();
    Inbox(const Inbox&) = delete;
    Inbox& operator=(const Inbox&) = delete;

    void setActive(bool active);
    void setCurrentGame(const std::string& game);
    void dismissNotice(int id);
    void removeChallenge(const std::string& challenge);
    void noteOutgoingChallenge(const std::string& challenge, const std::string& displayName);

    InboxView snapshot() const;
    std::vector<std::string> requestLog() const;

    // Cancels the poll in flight and waits up to exitWaitMs for the poll thread. When it has not
    // ended by then the Inbox stops calling the deps' functions (waiting for one in progress,
    // such as a renewal, to return, so that nothing reaches the account or the log sink after
    // stop), writes the exit line and leaves the thread to end on its own.
    void stop();

private:
    std::shared_ptr<Core> core;
};

}  // namespace chess::net
