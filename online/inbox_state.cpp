/*
 * Implements the InboxState rules. applyEvent skips an event already applied through firstReading,
 * then updates incoming, yourMove, games, outgoing and the notices according to the kind. Moved,
 * Accepted and GameOver notices are raised only for games not on the board. applyBacklog runs the
 * same rules over a replayed history, then prunes the notices that history settled. The remaining
 * members are small edits made under the inbox's state mutex.
 */
#include "online/inbox_state.h"

#include <algorithm>
#include <string_view>

namespace chess::net {
namespace {

template <class Drop>
void eraseIf(std::vector<InboxNotice>& notices, Drop&& drop) {
    notices.erase(std::remove_if(notices.begin(), notices.end(), drop), notices.end());
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// False for an event applied before in this sign-in; else true, and from now on it counts as
// applied.
bool firstReading(InboxState& s, const InboxEvent& event) {
    // An event with an id is keyed by its id alone. A move or your_turn with seq 0 always applies,
    // since a repeat cannot be told from the next one; the rest are keyed by kind, challenge, game
    // and seq.
    if (event.id) return s.appliedIds.insert(*event.id).second;
    if (event.seq == 0 && (event.kind == "move" || event.kind == "your_turn")) return true;
    return s.appliedUnnumbered.emplace(event.kind, event.challenge, event.game, event.seq).second;
}

}  // namespace

void InboxState::applyEvent(const InboxEvent& event) {
    if (!firstReading(*this, event)) return;
    const std::string_view kind = event.kind;
    const bool offBoard = event.game != currentGame;

    if (kind == "your_turn") {
        InboxGame& g = games[event.game];
        g.player = event.player;
        g.displayName = event.displayName;
        // The seq counts the moves played, so its parity says who is to move: even is White.
        g.you = (event.seq & 1) != 0 ? rules::Color::Black : rules::Color::White;
        markYourTurn(event.game, true);
        ++gameEvents;
    } else if (kind == "challenge_received") {
        receivedChallenges.insert(event.challenge);
        // A challenge already in incoming gets neither a second entry nor a second notice.
        const bool known = std::any_of(incoming.begin(), incoming.end(),
                                       [&](const Challenge& c) { return c.challenge == event.challenge; });
        if (!known) {
            incoming.push_back({event.challenge, event.player, event.displayName});
            addNotice(NoticeKind::Challenge, event.challenge, "", event.player, event.displayName);
        }
        ++challengeEvents;
    } else if (kind == "challenge_declined") {
        // The feed names the player who declined only by id; the name is the one the player
        // challenged, when this sign-in knows it.
        const auto sent = outgoing.find(event.challenge);
        // The name is empty when this sign-in never learned whom the challenge went to.
        addNotice(NoticeKind::Declined, event.challenge, "", event.player,
                  sent != outgoing.end() ? sent->second : std::string());
        if (sent != outgoing.end()) outgoing.erase(sent);
        ++challengeEvents;
    } else if (kind == "challenge_withdrawn" || kind == "challenge_expired") {
        removeChallenge(event.challenge);
        outgoing.erase(event.challenge);
        ++challengeEvents;
    } else if (kind == "game_started") {
        InboxGame& g = games[event.game];
        g.player = event.player;
        g.displayName = event.displayName;
        g.you = event.you;
        if (event.you) markYourTurn(event.game, *event.you == rules::Color::White);  // White moves first
        if (!event.challenge.empty()) {
            // A challenge is taken as the player's own when it is recorded as outgoing, or when it
            // was never recorded as received.
            const bool sentByPlayer =
                outgoing.contains(event.challenge) || !receivedChallenges.contains(event.challenge);
            removeChallenge(event.challenge);
            outgoing.erase(event.challenge);
            // A game from a challenge the player received was accepted here: nothing to tell.
            if (sentByPlayer && offBoard)
                addNotice(NoticeKind::Accepted, "", event.game, event.player, event.displayName);
            ++challengeEvents;
        }
        ++gameEvents;
    } else if (kind == "move") {
        // operator[] adds an empty entry for an unknown game, so g may have no colour and no
        // opponent.
        const InboxGame& g = games[event.game];
        // Without both colours, a move of the game flips whose turn it is.
        const bool yours = g.you && event.by ? *event.by != *g.you : !contains(yourMove, event.game);
        markYourTurn(event.game, yours);
        // At most one Moved notice per game stays: the older one goes before a new one may be
        // added.
        eraseIf(notices, [&](const InboxNotice& n) { return n.kind == NoticeKind::Moved && n.game == event.game; });
        if (yours && offBoard) addNotice(NoticeKind::Moved, "", event.game, g.player, g.displayName);
        ++gameEvents;
    } else if (kind == "game_over") {
        const InboxGame& g = games[event.game];
        // A finished game leaves yourMove and loses every notice of its own before the GameOver
        // notice.
        markYourTurn(event.game, false);
        removeGameNotices(event.game);
        if (offBoard) addNotice(NoticeKind::GameOver, "", event.game, g.player, g.displayName);
        ++gameEvents;
    }
}

void InboxState::applyBacklog(const std::vector<InboxEvent>& events, const ChallengeLists* openNow) {
    // Notices from this id on were raised by this backlog; older ones are never pruned here.
    const int firstNotice = lastNoticeId + 1;
    std::set<std::string> underWay;
    for (const InboxEvent& event : events) {
        applyEvent(event);
        // Games with a move in the history, whose Accepted notice is old news.
        if (event.kind == "move") underWay.insert(event.game);
        if (event.kind == "game_started" && ownChallenges.contains(event.challenge) && !event.game.empty())
            ownGames.insert(event.game);
    }
    // The feed does not tell the challenged player of their own answer to a challenge.
    if (openNow) {
        // Collected first, so that removeChallenge does not erase from incoming while it is being
        // iterated.
        std::vector<std::string> answered;
        for (const Challenge& c : incoming)
            if (std::none_of(openNow->incoming.begin(), openNow->incoming.end(),
                             [&](const Challenge& open) { return open.challenge == c.challenge; }))
                answered.push_back(c.challenge);
        for (const std::string& challenge : answered) removeChallenge(challenge);
    }
    // The sets never hold an empty id, so a notice without a challenge or a game matches none.
    eraseIf(notices, [&](const InboxNotice& n) {
        // For example, a Declined notice of a challenge not in ownChallenges goes, while an
        // Accepted one stays unless its game has a move in the history.
        const bool own = ownChallenges.contains(n.challenge) || ownGames.contains(n.game);
        return n.id >= firstNotice && !own &&
               (n.kind == NoticeKind::GameOver || n.kind == NoticeKind::Declined ||
                (n.kind == NoticeKind::Accepted && underWay.contains(n.game)));
    });
}

void InboxState::addNotice(NoticeKind kind, const std::string& challenge, const std::string& game,
                           const std::string& player, const std::string& displayName) {
    // Ids start at 1 and only rise, because resetActivation keeps lastNoticeId.
    ++lastNoticeId;
    notices.push_back({kind, challenge, game, player, displayName, lastNoticeId});
}

void InboxState::markYourTurn(const std::string& game, bool yours) {
    const auto it = std::find(yourMove.begin(), yourMove.end(), game);
    if (yours && it == yourMove.end()) yourMove.push_back(game);
    if (!yours && it != yourMove.end()) yourMove.erase(it);
}

void InboxState::removeChallenge(const std::string& challenge) {
    if (challenge.empty()) return;
    incoming.erase(
        std::remove_if(incoming.begin(), incoming.end(), [&](const Challenge& c) { return c.challenge == challenge; }),
        incoming.end());
    eraseIf(notices, [&](const InboxNotice& n) { return n.challenge == challenge; });
}

void InboxState::removeGameNotices(const std::string& game) {
    if (game.empty()) return;
    eraseIf(notices, [&](const InboxNotice& n) { return n.game == game; });
}

bool InboxState::dismissNotice(int id) {
    const auto it = std::find_if(notices.begin(), notices.end(), [&](const InboxNotice& n) { return n.id == id; });
    if (it == notices.end()) return false;
    notices.erase(it);
    return true;
}

void InboxState::noteOutgoingChallenge(const std::string& challenge, const std::string& displayName) {
    if (challenge.empty()) return;
    outgoing[challenge] = displayName;
    ownChallenges.insert(challenge);
}

void InboxState::setCurrentGame(const std::string& game) {
    currentGame = game;
    if (game.empty()) return;
    removeGameNotices(game);
    ownGames.insert(game);
}

void InboxState::noteChallenges(const ChallengeLists& lists) {
    // try_emplace keeps a name already noted by noteOutgoingChallenge.
    for (const Challenge& c : lists.outgoing) outgoing.try_emplace(c.challenge, c.displayName);
    for (const Challenge& c : lists.incoming) receivedChallenges.insert(c.challenge);
}

void InboxState::noteGameDetail(const GameDetail& detail) {
    // Replaces the whole entry, so a colour learned earlier gives way to the detail's.
    games[detail.game] = {detail.player, detail.displayName, detail.you};
}

// currentGame and lastNoticeId are kept, so notice ids never repeat across sign-ins.
void InboxState::resetActivation() {
    outgoing.clear();
    receivedChallenges.clear();
    games.clear();
    ownChallenges.clear();
    ownGames.clear();
    appliedIds.clear();
    appliedUnnumbered.clear();
    incoming.clear();
    yourMove.clear();
    notices.clear();
    gameEvents = 0;
    challengeEvents = 0;
}

}  // namespace chess::net
