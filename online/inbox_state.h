#pragma once

// What the inbox knows of the player's events feed, and the rules by which each event changes
// it: the challenges received and still open, the games where it is the player's move, the
// notices, and what the feed itself does not repeat (who was challenged in the player's own
// challenges, the opponent and colour of each game).
//
// A plain value without locking: the inbox holds it under its state mutex, applies the events of
// its poll thread to it, and runs the main thread's operations on it under the same mutex.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "net/challenge.h"
#include "online/inbox_events.h"
#include "online/inbox_notice.h"
#include "online/rest_records.h"
#include "rules/piece.h"

namespace chess::net {

// What the inbox knows of one game.
struct InboxGame {
    std::string player;  // the opponent
    std::string displayName;
    std::optional<rules::Color> you;  // empty until an event or a fetched detail gives it
};

struct InboxState {
    // The game on the board; it gets no notices. Kept across sign-ins.
    std::string currentGame;
    // Challenge id to the name of the player challenged, for the player's own open challenges.
    std::map<std::string, std::string> outgoing;
    // Every challenge known to be sent to the player in this sign-in; it only grows.
    std::set<std::string> receivedChallenges;
    // Every game named by an event or a fetched detail in this sign-in.
    std::map<std::string, InboxGame> games;
    // What the player did in this sign-in: the challenges they sent, and the games they had on
    // the board or that came of those challenges. The answers to these are news, never history.
    std::set<std::string> ownChallenges;
    std::set<std::string> ownGames;
    // The events applied in this sign-in: by id, and those without one by their kind, challenge,
    // game and seq. The feed reads a page again when its "next" does not move the cursor; an
    // event read again changes nothing, so its news is told once and a closed notice stays
    // closed. A move or turn without an id or a seq cannot be told from the next one: it applies.
    std::set<std::int64_t> appliedIds;
    std::set<std::tuple<std::string, std::string, std::string, std::int64_t>> appliedUnnumbered;

    std::vector<Challenge> incoming;    // received and still open, in arrival order; one per id
    std::vector<std::string> yourMove;  // games where the player is to move, each once
    std::vector<InboxNotice> notices;   // oldest first
    int gameEvents = 0;                 // "your_turn", "game_started", "move", "game_over" applied
    int challengeEvents = 0;            // challenge events applied, "game_started" of a challenge included
    int lastNoticeId = 0;               // never reset, so notice ids stay unique across sign-ins

    // Applies one event of the feed. Kinds that no rule names change nothing, and neither does
    // an event applied before in this sign-in.
    void applyEvent(const InboxEvent& event);
    // The feed's history, replayed from its start at a sign-in. Its events apply as any others,
    // but what the history itself settled raises no notice, so that old news does not hide new:
    // a game that ended, an acceptance whose game is under way, a decline, and a challenge that
    // is no longer open. What the player did in this sign-in keeps its notices. openNow: the
    // challenges open now, read after the history; without it every challenge that the history
    // left open counts as open.
    void applyBacklog(const std::vector<InboxEvent>& events, const ChallengeLists* openNow);

    void addNotice(NoticeKind kind, const std::string& challenge, const std::string& game, const std::string& player,
                   const std::string& displayName);
    // Puts the game into yourMove (yours) or takes it out; the others keep their order.
    void markYourTurn(const std::string& game, bool yours);
    // The challenge leaves incoming, and its Challenge and Declined notices go. An empty id
    // removes nothing.
    void removeChallenge(const std::string& challenge);
    // Every notice of the game goes, of any kind. An empty id removes nothing: challenge
    // notices have no game and must not go with a game.
    void removeGameNotices(const std::string& game);
    // True when a notice with that id was there and went.
    bool dismissNotice(int id);
    // A challenge the player sent, confirmed by the service; an empty id is ignored.
    void noteOutgoingChallenge(const std::string& challenge, const std::string& displayName);
    // The game now on the board (empty: none); its notices go.
    void setCurrentGame(const std::string& game);

    // The challenge lists fetched at a sign-in: the player's own challenges, so that a decline
    // names the player challenged, and the ids of those sent to the player, so that a game
    // started from one of them is known as accepted here, not as the opponent's acceptance.
    void noteChallenges(const ChallengeLists& lists);
    // A fetched game: its opponent and the player's colour.
    void noteGameDetail(const GameDetail& detail);
    // A new sign-in (or a sign-out): everything of the last one goes, except the game on the
    // board and the notice numbering.
    void resetActivation();
};

}  // namespace chess::net
