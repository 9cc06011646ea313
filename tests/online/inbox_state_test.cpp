/*
 * Drives InboxState directly with hand-built feed events and main-thread operations, then compares
 * one rendered line of what the player would see against an expected string. The event builders
 * fill the fields each rule reads. Table cases each run their steps on a fresh state. The tests
 * cover when notices are raised, merged, replaced or dropped, how a page read again changes
 * nothing, and how a replayed history at sign-in keeps only what still needs the player. They also
 * check what a new sign-in forgets and what it keeps, such as the board game and the notice
 * numbering.
 */
#include "online/inbox_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace chess::net {
namespace {

using rules::Color;

// What the player sees of the state, in one line: incoming challenges, your-move games,
// notices (id, kind, challenge, game, player, name) and the two counters.
std::string seen(const InboxState& s) {
    // Empty challenge, game or player fields render as "-", while the display name is quoted, so
    // an empty name shows as '' and the two cases stay distinguishable in the expected strings.
    const auto text = [](const std::string& t) { return t.empty() ? std::string("-") : t; };
    std::string out = "in [";
    // Each incoming challenge renders as id, player and quoted name, e.g. " c1 p2 'Bo'".
    for (const Challenge& c : s.incoming) out += " " + c.challenge + " " + c.player + " '" + c.displayName + "'";
    out += " ] move [";
    for (const std::string& g : s.yourMove) out += " " + g;
    out += " ] notices [";
    // A notice renders as " #id kind challenge game player 'name'", so a received challenge with
    // no game reads " #1 challenge c1 - p2 'Bo'".
    for (const InboxNotice& n : s.notices)
        out += " #" + std::to_string(n.id) + " " + noticeKindName(n.kind) + " " + text(n.challenge) + " " +
               text(n.game) + " " + text(n.player) + " '" + n.displayName + "'";
    // The two trailing numbers are gameEvents then challengeEvents, the counters the cases use to
    // show which events were counted even when they raise no notice.
    return out + " ] events " + std::to_string(s.gameEvents) + " " + std::to_string(s.challengeEvents);
}

// The kind is the feed's string and is matched exactly by the rules; id, seq, colours and players
// keep their defaults unless a wrapper sets them.
InboxEvent event(const char* kind, const std::string& challenge, const std::string& game) {
    InboxEvent e;
    e.kind = kind;
    e.challenge = challenge;
    e.game = game;
    return e;
}
// The defaults p2 and 'Bo' are what most expected strings rely on.
InboxEvent received(const std::string& challenge, const std::string& player = "p2", const std::string& name = "Bo") {
    InboxEvent e = event("challenge_received", challenge, "");
    e.player = player;
    e.displayName = name;
    return e;
}
// A decline carries no display name of its own, so any name in a decline notice must come from
// what the state recorded about the challenge.
InboxEvent declined(const std::string& challenge, const std::string& player = "p2") {
    InboxEvent e = event("challenge_declined", challenge, "");
    e.player = player;
    return e;
}
// The opponent is fixed as p2 'Bo'; `you` is the player's colour in the game, and nullopt leaves
// the colour unknown.
InboxEvent started(const std::string& game, const std::string& challenge, std::optional<Color> you) {
    InboxEvent e = event("game_started", challenge, game);
    e.player = "p2";
    e.displayName = "Bo";
    e.you = you;
    return e;
}
// The opponent is p3 'Cy'. GamesRememberOpponentAndColour shows seq deciding the player's colour:
// 4 gives White, 5 and -1 give Black.
InboxEvent yourTurn(const std::string& game, std::int64_t seq) {
    InboxEvent e = event("your_turn", "", game);
    e.player = "p3";
    e.displayName = "Cy";
    e.seq = seq;
    return e;
}
// `by` is the colour that moved; nullopt makes the state flip the turn instead of comparing
// colours.
InboxEvent moved(const std::string& game, std::optional<Color> by, std::int64_t seq = 0) {
    InboxEvent e = event("move", "", game);
    e.by = by;
    e.seq = seq;
    return e;
}
InboxEvent over(const std::string& game) { return event("game_over", "", game); }
// The event as the feed numbers it: one id is one event, however often it is read.
InboxEvent numbered(InboxEvent e, std::int64_t id) {
    e.id = id;
    return e;
}

struct Case {
    const char* name;
    std::function<void(InboxState&)> steps;  // events and operations, in order
    const char* expected;
};

TEST(InboxRules, EventSequences) {
    // The vector is captured by value so the returned step function still owns its events after
    // the temporary list in the case table is gone.
    const auto apply = [](std::vector<InboxEvent> events) {
        return [events](InboxState& s) {
            for (const InboxEvent& e : events) s.applyEvent(e);
        };
    };
    const Case cases[] = {
        {"a challenge in two events is one entry and one notice, counted twice",
         apply({numbered(received("c1"), 1), numbered(received("c1"), 2)}),
         "in [ c1 p2 'Bo' ] move [ ] notices [ #1 challenge c1 - p2 'Bo' ] events 0 2"},
        {"a challenge removed by the controller comes back with a new notice",
         [](InboxState& s) {
             // The id 2 on the second read makes it a new event, so after the removal it counts
             // again and raises a fresh notice, #2.
             s.applyEvent(numbered(received("c1"), 1));
             s.removeChallenge("c1");
             s.applyEvent(numbered(received("c1"), 2));
         },
         "in [ c1 p2 'Bo' ] move [ ] notices [ #2 challenge c1 - p2 'Bo' ] events 0 2"},
        {"a decline of an unknown challenge has no name, and each decline is a notice",
         apply({numbered(declined("c1"), 1), numbered(declined("c1"), 2)}),
         "in [ ] move [ ] notices [ #1 declined c1 - p2 '' #2 declined c1 - p2 '' ] events 0 2"},
        {"a decline is named through the player's own challenge, once",
         [](InboxState& s) {
             // Recording the player's own challenge lets the first decline carry 'Ann'; the second
             // decline of c1 shows '' because the name is used up once.
             s.noteOutgoingChallenge("c1", "Ann");
             s.applyEvent(numbered(declined("c1", "p4"), 1));
             s.applyEvent(numbered(declined("c1", "p4"), 2));
         },
         "in [ ] move [ ] notices [ #1 declined c1 - p4 'Ann' #2 declined c1 - p4 '' ] events 0 2"},
        {"withdrawn and expired challenges leave without a notice",
         apply({received("c1"), received("c2", "p3", "Cy"), event("challenge_withdrawn", "c1", ""),
                event("challenge_expired", "c2", ""), event("challenge_expired", "c9", "")}),
         "in [ ] move [ ] notices [ ] events 0 5"},
        {"a withdrawal takes a decline notice of its id too",
         apply({declined("c1"), received("c2"), event("challenge_withdrawn", "c1", "")}),
         "in [ c2 p2 'Bo' ] move [ ] notices [ #2 challenge c2 - p2 'Bo' ] events 0 3"},
        {"a game from a received challenge was accepted here: no notice",
         apply({received("c1"), started("g1", "c1", Color::Black)}), "in [ ] move [ ] notices [ ] events 1 2"},
        {"a game from the player's own challenge tells of the acceptance",
         [](InboxState& s) {
             // With c1 known as sent by this player, the game_started reads as the opponent
             // accepting, so an accepted notice is raised and White puts g1 among your moves.
             s.noteOutgoingChallenge("c1", "Bo");
             s.applyEvent(started("g1", "c1", Color::White));
         },
         "in [ ] move [ g1 ] notices [ #1 accepted - g1 p2 'Bo' ] events 1 1"},
        {"a game from a challenge the inbox never saw counts as the player's own",
         apply({started("g1", "c1", Color::White)}),
         "in [ ] move [ g1 ] notices [ #1 accepted - g1 p2 'Bo' ] events 1 1"},
        {"a game without a challenge touches no challenge and no challenge counter",
         apply({received("c1"), started("g1", "", Color::Black)}),
         "in [ c1 p2 'Bo' ] move [ ] notices [ #1 challenge c1 - p2 'Bo' ] events 1 1"},
        {"the player's own challenge accepted while its game is on the board: no notice",
         [](InboxState& s) {
             // The field is set directly to put g1 on the board; its acceptance still lists the
             // game and counts both events but raises no notice.
             s.currentGame = "g1";
             s.noteOutgoingChallenge("c1", "Bo");
             s.applyEvent(started("g1", "c1", Color::White));
         },
         "in [ ] move [ g1 ] notices [ ] events 1 1"},
        {"playing White puts the game among your moves, Black takes it out, no colour leaves it",
         apply({yourTurn("g1", 3), yourTurn("g2", 0), started("g1", "", Color::Black), started("g3", "", Color::White),
                started("g2", "", std::nullopt)}),
         "in [ ] move [ g2 g3 ] notices [ ] events 5 0"},
        {"your turn makes no notice and lists a game once", apply({yourTurn("g1", 4), yourTurn("g1", 6)}),
         "in [ ] move [ g1 ] notices [ ] events 2 0"},
        {"a move of the player's own colour ends its turn and takes the moved notice",
         apply({started("g1", "", Color::White), moved("g1", Color::Black), moved("g1", Color::White)}),
         "in [ ] move [ ] notices [ ] events 3 0"},
        {"the opponent's moves keep one moved notice, the newest",
         apply({started("g1", "", Color::Black), moved("g1", Color::White), moved("g1", Color::Black),
                moved("g1", Color::White)}),
         "in [ ] move [ g1 ] notices [ #2 moved - g1 p2 'Bo' ] events 4 0"},
        {"moves without a colour flip the turn whatever colour is known",
         apply({started("g1", "", Color::White), moved("g1", std::nullopt)}), "in [ ] move [ ] notices [ ] events 2 0"},
        {"two moves without a colour flip the game in and out",
         apply({moved("g1", std::nullopt), moved("g1", std::nullopt)}), "in [ ] move [ ] notices [ ] events 2 0"},
        {"a move of a game never named has no opponent to show", apply({moved("g1", Color::White)}),
         "in [ ] move [ g1 ] notices [ #1 moved - g1 - '' ] events 1 0"},
        {"a fetched game names the opponent and gives the colour",
         [](InboxState& s) {
             // The fetched detail gives the opponent and colour before any event names them. The
             // Black move then ends the player's turn, and the White move raises a notice showing
             // p5 'Ed'.
             GameDetail detail;
             detail.game = "g1";
             detail.you = Color::Black;
             detail.player = "p5";
             detail.displayName = "Ed";
             s.noteGameDetail(detail);
             s.applyEvent(moved("g1", Color::Black));
             s.applyEvent(moved("g1", Color::White));
         },
         "in [ ] move [ g1 ] notices [ #1 moved - g1 p5 'Ed' ] events 2 0"},
        {"moves and the end of the game on the board change the turn but make no notice",
         [](InboxState& s) {
             s.applyEvent(started("g1", "", Color::Black));
             s.applyEvent(moved("g1", Color::White));  // off the board: a notice
             // From here g1 is on the board: the two moves still flip the turn and count, and the
             // game_over removes the notice from the earlier move and adds none.
             s.currentGame = "g1";
             s.applyEvent(moved("g1", Color::Black));
             s.applyEvent(moved("g1", Color::White));
             s.applyEvent(over("g1"));
         },
         "in [ ] move [ ] notices [ ] events 5 0"},
        {"the end of a game replaces all its notices by one",
         [](InboxState& s) {
             // Trace: accepted is #1 and the opponent's move is #2. The first game_over replaces
             // both with #3, the challenge is #4 and g2's move is #5. The second game_over (id 2)
             // replaces #3 with #6. Counters are 5 game events, plus 2 challenge events, from the
             // acceptance and c2.
             s.noteOutgoingChallenge("c1", "Bo");
             s.applyEvent(started("g1", "c1", Color::Black));
             s.applyEvent(moved("g1", Color::White));
             s.applyEvent(numbered(over("g1"), 1));
             s.applyEvent(received("c2"));
             s.applyEvent(moved("g2", Color::White));
             s.applyEvent(numbered(over("g1"), 2));
         },
         "in [ c2 p2 'Bo' ] move [ g2 ] notices [ #4 challenge c2 - p2 'Bo' #5 moved - g2 - '' #6 game-over - g1 p2 "
         "'Bo' ] events 5 2"},
        {"kinds no rule names change nothing",
         apply({received("c1"), event("draw_offered", "", "g1"), event("Move", "", "g1"),
                event("challenge_received ", "c2", "")}),
         "in [ c1 p2 'Bo' ] move [ ] notices [ #1 challenge c1 - p2 'Bo' ] events 0 1"},
        {"an empty id removes no challenge and no notice",
         [](InboxState& s) {
             // Both removals are given an empty id and must match nothing, leaving the entry and
             // both notices in place.
             s.applyEvent(received("c1"));
             s.applyEvent(declined("c2"));
             s.removeChallenge("");
             s.removeGameNotices("");
         },
         "in [ c1 p2 'Bo' ] move [ ] notices [ #1 challenge c1 - p2 'Bo' #2 declined c2 - p2 '' ] events 0 2"},
        {"the end of a game without an id leaves the challenge notices",
         [](InboxState& s) {
             // A game_over with no game id does not match the board game g1, so it raises a notice
             // with every field empty and leaves the challenge notices alone.
             s.currentGame = "g1";
             s.applyEvent(received("c1"));
             s.applyEvent(declined("c2"));
             s.applyEvent(over(""));
         },
         "in [ c1 p2 'Bo' ] move [ ] notices [ #1 challenge c1 - p2 'Bo' #2 declined c2 - p2 '' #3 game-over - - - "
         "'' ] events 1 2"},
        {"dismissing takes one notice by id",
         [](InboxState& s) {
             s.applyEvent(received("c1"));
             s.applyEvent(received("c2"));
             // dismissNotice reports true only when a notice with that id was there; the second
             // call on 1 and the call on an unknown 7 both return false.
             EXPECT_TRUE(s.dismissNotice(1));
             EXPECT_FALSE(s.dismissNotice(1));
             EXPECT_FALSE(s.dismissNotice(7));
         },
         "in [ c1 p2 'Bo' c2 p2 'Bo' ] move [ ] notices [ #2 challenge c2 - p2 'Bo' ] events 0 2"},
        {"notice ids keep rising across sign-ins",
         [](InboxState& s) {
             // The two notices take #1 and #2. resetActivation then clears them and the counters,
             // yet the next notice is #3, so ids never repeat across sign-ins.
             s.applyEvent(received("c1"));
             s.applyEvent(received("c2"));
             s.resetActivation();
             s.applyEvent(received("c1"));
         },
         "in [ c1 p2 'Bo' ] move [ ] notices [ #3 challenge c1 - p2 'Bo' ] events 0 1"},
    };
    // Every case starts from a default InboxState, and its name is printed with any mismatch.
    for (const Case& c : cases) {
        InboxState state;
        c.steps(state);
        EXPECT_EQ(seen(state), c.expected) << c.name;
    }
}

// The feed reads a page again while its "next" does not move the cursor. An event read again is
// the news it was the first time: it raises no second notice, brings back no notice the player
// closed and no challenge the player answered, and turns no turn back.
TEST(InboxRules, AnEventReadAgainChangesNothing) {
    struct Reread {
        const char* name;
        std::vector<InboxEvent> page;
        // Runs once, after the first of three reads, so the later reads test whether the page
        // undoes what the player did.
        std::function<void(InboxState&)> between;  // what the player does after the first read
        const char* expected;                      // after the third read
    };
    // The opponent is overridden so the accepted notice must show the event's own player and name,
    // not the builder's defaults.
    InboxEvent acceptedByMax = numbered(started("g-once", "c-mine", Color::White), 901);
    acceptedByMax.player = "u-max";
    acceptedByMax.displayName = "Max Other";
    // Dismisses the front notice until none are left, using each notice's own id.
    const auto dismissAll = [](InboxState& s) {
        while (!s.notices.empty()) s.dismissNotice(s.notices.front().id);
    };
    // Stands for the player answering challenge c1, which removes its entry and notice.
    const auto answer = [](InboxState& s) { s.removeChallenge("c1"); };
    const Reread cases[] = {
        {"a decline and an acceptance",
         {numbered(declined("c-gone", "u-lou"), 900), acceptedByMax},
         nullptr,
         "in [ ] move [ g-once ] notices [ #1 declined c-gone - u-lou '' #2 accepted - g-once u-max 'Max Other' ] "
         "events 1 2"},
        {"a decline and an acceptance without ids",
         {declined("c1"), started("g1", "c2", Color::White)},
         nullptr,
         "in [ ] move [ g1 ] notices [ #1 declined c1 - p2 '' #2 accepted - g1 p2 'Bo' ] events 1 2"},
        {"closed notices stay closed",
         {numbered(declined("c1"), 1), numbered(over("g1"), 2)},
         dismissAll,
         "in [ ] move [ ] notices [ ] events 1 1"},
        {"closed notices without ids stay closed",
         {declined("c1"), over("g1")},
         dismissAll,
         "in [ ] move [ ] notices [ ] events 1 1"},
        {"a challenge the player answered stays answered",
         {numbered(received("c1"), 1)},
         answer,
         "in [ ] move [ ] notices [ ] events 0 1"},
        {"a challenge without an id the player answered stays answered",
         {received("c1")},
         answer,
         "in [ ] move [ ] notices [ ] events 0 1"},
        {"a move without a colour flips the turn once",
         {numbered(moved("g1", std::nullopt), 1)},
         nullptr,
         "in [ ] move [ g1 ] notices [ #1 moved - g1 - '' ] events 1 0"},
        {"a move without an id is known by its seq",
         {moved("g1", std::nullopt, 3)},
         nullptr,
         "in [ ] move [ g1 ] notices [ #1 moved - g1 - '' ] events 1 0"},
        {"a turn the player has played stays played",
         {numbered(yourTurn("g1", 4), 1)},
         [](InboxState& s) { s.applyEvent(numbered(moved("g1", Color::White), 2)); },
         "in [ ] move [ ] notices [ ] events 2 0"},
    };
    for (const Reread& c : cases) {
        InboxState state;
        // The same page is applied three times. Each expected string equals what a single read
        // would leave, with each event counted once.
        for (int read = 0; read < 3; ++read) {
            for (const InboxEvent& e : c.page) state.applyEvent(e);
            if (read == 0 && c.between) c.between(state);
        }
        EXPECT_EQ(seen(state), c.expected) << c.name;
    }

    // The history read again, its "next" leaving the cursor at 0: the decline of the player's own
    // challenge is told once, and by name.
    InboxState state;
    // The backlog's decline answers the player's own challenge, so it is kept and named 'Bob' from
    // the recorded challenge. Three replays still count one challenge event.
    state.noteOutgoingChallenge("c3", "Bob");
    for (int read = 0; read < 3; ++read) state.applyBacklog({numbered(declined("c3", "bob"), 1)}, nullptr);
    EXPECT_EQ(seen(state), "in [ ] move [ ] notices [ #1 declined c3 - bob 'Bob' ] events 0 1");

    // A new sign-in reads its feed afresh.
    state.resetActivation();
    // After the reset the same id 1 is new again: it raises notice #2, and the name is '' because
    // the record of c3 was forgotten.
    state.applyEvent(numbered(declined("c3", "bob"), 1));
    EXPECT_EQ(seen(state), "in [ ] move [ ] notices [ #2 declined c3 - bob '' ] events 0 1");
}

// The history replayed at a sign-in keeps what still needs the player and drops what it settled
// itself, whatever the order of its events.
TEST(InboxRules, AReplayedHistoryRaisesNoNoticeForWhatItSettled) {
    struct Backlog {
        const char* name;
        std::vector<InboxEvent> events;
        std::optional<std::vector<std::string>> open;  // the challenges open now, when read
        const char* expected;
    };
    // An empty list means the open challenges were fetched and none is open; nullopt below means
    // no list was fetched at all.
    const std::vector<std::string> none;
    const Backlog cases[] = {
        {"a game that ended: no notice, whoever ended it",
         {started("g1", "c1", Color::White), moved("g1", Color::White), over("g1")},
         none,
         "in [ ] move [ ] notices [ ] events 3 1"},
        {"the opponent accepted and the game is under way: no notice, the turn stays",
         {started("g1", "c1", Color::White), moved("g1", Color::White), moved("g1", Color::Black)},
         none,
         "in [ ] move [ g1 ] notices [ #2 moved - g1 p2 'Bo' ] events 3 1"},
        {"the opponent accepted and nobody moved yet: the notice stays",
         {started("g1", "c1", Color::White)},
         none,
         "in [ ] move [ g1 ] notices [ #1 accepted - g1 p2 'Bo' ] events 1 1"},
        {"a decline: no notice", {declined("c1")}, none, "in [ ] move [ ] notices [ ] events 0 1"},
        {"a challenge the player answered before: gone with its notice",
         {received("c1"), received("c2", "p3", "Cy")},
         std::vector<std::string>{"c2"},
         "in [ c2 p3 'Cy' ] move [ ] notices [ #2 challenge c2 - p3 'Cy' ] events 0 2"},
        {"a challenge withdrawn in the history: gone, also without the open list",
         {received("c1"), received("c2"), event("challenge_withdrawn", "c1", "")},
         std::nullopt,
         "in [ c2 p2 'Bo' ] move [ ] notices [ #2 challenge c2 - p2 'Bo' ] events 0 3"},
        {"without the open list a challenge the history left open stays",
         {received("c1")},
         std::nullopt,
         "in [ c1 p2 'Bo' ] move [ ] notices [ #1 challenge c1 - p2 'Bo' ] events 0 1"},
        {"the opponent's move while the player was away stays",
         {started("g1", "", Color::Black), moved("g1", Color::White)},
         none,
         "in [ ] move [ g1 ] notices [ #1 moved - g1 p2 'Bo' ] events 2 0"},
    };
    for (const Backlog& c : cases) {
        InboxState state;
        // Only the ids are filled; the cases rely on the list telling which received challenges
        // remain open.
        std::optional<ChallengeLists> open;
        if (c.open) {
            open.emplace();
            for (const std::string& id : *c.open) open->incoming.push_back({id, "", ""});
        }
        // Without an open list the backlog gets nullptr, and challenges the history leaves open
        // stay.
        state.applyBacklog(c.events, open ? &*open : nullptr);
        EXPECT_EQ(seen(state), c.expected) << c.name;
    }

    // Only what the history raised goes: a notice from before stays.
    InboxState state;
    // This notice comes before the backlog and must survive it. The backlog's decline and
    // game_over are counted, giving 2 game and 1 challenge event, but raise nothing.
    state.applyEvent(over("g0"));
    state.applyBacklog({declined("c1"), over("g1")}, nullptr);
    EXPECT_EQ(seen(state), "in [ ] move [ ] notices [ #1 game-over - g0 - '' ] events 2 1");
}

// What the player did in this sign-in is news when its answers come in the history (the feed
// was down until after them): a decline or acceptance of a challenge the player sent, the end of
// a game they had on the board. The rest of the history still raises nothing it settled, and a
// new sign-in forgets what the last one did.
TEST(InboxRules, TheHistoryKeepsTheAnswersToWhatThePlayerDidInThisSignIn) {
    InboxState state;
    state.noteOutgoingChallenge("c1", "Ann");
    state.noteOutgoingChallenge("c2", "Bo");
    // Putting g3 on the board and taking it off again marks it as a game the player had on the
    // board during this sign-in, so its end in the history below is told.
    state.setCurrentGame("g3");
    state.setCurrentGame("");
    // Trace: c1's decline is #1, named 'Ann'. The gap at #2 shows c9's decline took a number yet
    // was dropped. The acceptance of c2 is #3 and the opponent's move #4. g3's end is #5, and g9's
    // end raises nothing kept.
    state.applyBacklog({declined("c1"), declined("c9"), started("g2", "c2", Color::White), moved("g2", Color::White),
                        moved("g2", Color::Black), over("g3"), over("g9")},
                       nullptr);
    EXPECT_EQ(seen(state),
              "in [ ] move [ g2 ] notices [ #1 declined c1 - p2 'Ann' #3 accepted - g2 p2 'Bo' #4 moved - g2 p2 'Bo' "
              "#5 game-over - g3 - '' ] events 5 3");

    state.resetActivation();
    // After the reset neither the sent challenge nor the board game is remembered, so the same
    // history only counts its events.
    state.applyBacklog({declined("c1"), over("g3")}, nullptr);
    EXPECT_EQ(seen(state), "in [ ] move [ ] notices [ ] events 1 1");
}

// The challenge lists fetched at a sign-in tell which challenges the player received before it:
// a game started from one of them was accepted by this player, not by the opponent.
TEST(InboxRules, FetchedChallengesTellWhoSentThem) {
    InboxState state;
    ChallengeLists lists;
    lists.incoming = {{"c1", "p2", "Bo"}};
    lists.outgoing = {{"c2", "p3", "Cy"}, {"c4", "p5", "Ed"}};
    state.noteOutgoingChallenge("c4", "Edna");
    // The fetched incoming ids go to receivedChallenges. The outgoing ones join the recorded
    // names, but c4 keeps 'Edna', noted before the fetch, over the fetched 'Ed'.
    state.noteChallenges(lists);

    EXPECT_TRUE(state.receivedChallenges.contains("c1"));
    EXPECT_EQ(state.outgoing, (std::map<std::string, std::string>{{"c2", "Cy"}, {"c4", "Edna"}}));
    // The fetch shows what was open already; the feed's own events make the notices.
    EXPECT_TRUE(state.incoming.empty());

    // g1 comes from a challenge this player received, so it raises no notice. The decline of c2
    // takes 'Cy' from the fetch. The acceptance of c4 shows the event's own p2 'Bo'.
    state.applyEvent(started("g1", "c1", Color::Black));
    state.applyEvent(declined("c2", "p3"));
    state.applyEvent(started("g2", "c4", Color::White));
    EXPECT_EQ(seen(state),
              "in [ ] move [ g2 ] notices [ #1 declined c2 - p3 'Cy' #2 accepted - g2 p2 'Bo' ] events 2 3");
}

TEST(InboxRules, GamesRememberOpponentAndColour) {
    InboxState state;
    // Each your_turn makes a game entry whose colour follows the seq, and started with no colour
    // makes one whose colour stays unknown.
    state.applyEvent(yourTurn("g4", 4));
    state.applyEvent(yourTurn("g5", 5));
    state.applyEvent(yourTurn("g6", -1));
    state.applyEvent(started("g7", "", std::nullopt));
    ASSERT_EQ(state.games.size(), 4u);
    EXPECT_EQ(state.games["g4"].you, Color::White);
    EXPECT_EQ(state.games["g5"].you, Color::Black);
    EXPECT_EQ(state.games["g6"].you, Color::Black);
    EXPECT_EQ(state.games["g7"].you, std::nullopt);
    EXPECT_EQ(state.games["g5"].player + " " + state.games["g5"].displayName, "p3 Cy");

    // Challenge events make no game entries.
    state.applyEvent(received("c1"));
    state.applyEvent(declined("c2"));
    EXPECT_EQ(state.games.size(), 4u);

    // A new sign-in forgets the games, the received challenges and the sent ones.
    state.resetActivation();
    EXPECT_TRUE(state.games.empty() && state.receivedChallenges.empty() && state.outgoing.empty());
}

TEST(InboxRules, SignInKeepsTheBoardAndNumbering) {
    InboxState state;
    // The board game and the notice counter survive resetActivation, while the challenge, the
    // your-move list and the counters are cleared; the one notice raised left lastNoticeId at 1.
    state.currentGame = "g1";
    state.noteOutgoingChallenge("c1", "Bo");
    state.applyEvent(received("c2"));
    state.applyEvent(yourTurn("g2", 0));
    state.resetActivation();
    EXPECT_EQ(seen(state), "in [ ] move [ ] notices [ ] events 0 0");
    EXPECT_EQ(state.currentGame, "g1");
    EXPECT_EQ(state.lastNoticeId, 1);
}

TEST(InboxRules, OutgoingChallengesByName) {
    InboxState state;
    // An empty id is not recorded, and noting c1 again replaces its name with the later one.
    state.noteOutgoingChallenge("", "Nobody");
    state.noteOutgoingChallenge("c1", "Ann");
    state.noteOutgoingChallenge("c1", "Anna");
    EXPECT_EQ(state.outgoing, (std::map<std::string, std::string>{{"c1", "Anna"}}));
}

TEST(InboxRules, NoticeKindNames) {
    EXPECT_STREQ(noticeKindName(NoticeKind::Challenge), "challenge");
    EXPECT_STREQ(noticeKindName(NoticeKind::Accepted), "accepted");
    EXPECT_STREQ(noticeKindName(NoticeKind::Moved), "moved");
    EXPECT_STREQ(noticeKindName(NoticeKind::Declined), "declined");
    EXPECT_STREQ(noticeKindName(NoticeKind::GameOver), "game-over");
    // A value outside the enum's named kinds renders as "?".
    EXPECT_STREQ(noticeKindName(static_cast<NoticeKind>(7)), "?");
}

}  // namespace
}  // namespace chess::net
