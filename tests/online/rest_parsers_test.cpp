/*
 * Checks the readers that turn the online service's JSON answers into players pages, challenge
 * lists, game summaries, game details, records and block lists, along with the display-name filter
 * and readOpponent. Each reader's optional result is reduced to one line by a describe overload,
 * and a missing result reads as "unreadable". expectTable feeds each body of a table to one reader
 * and compares that line with the row's expected text. The rows record which members a reader
 * needs, which wrong types it passes over, which ones reject the whole answer, and how it clamps
 * counts and cleans names.
 */
#include "online/rest_parsers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace chess::net {
namespace {

// Each reader's result as one short line, so that a table row shows the whole outcome. Built
// by appending only: GCC 12 warns falsely on a literal put before a temporary string.
std::string quoted(const std::string& player, const std::string& name) {
    // An empty id prints as "-" so that it stays distinct from an empty name, which prints as ''.
    // For example, player "" with name "Bo" gives "- 'Bo'", and player "p2" with name "" gives "p2
    // ''".
    return (player.empty() ? "-" : player) + " '" + name + "'";
}

// Counts print in the order wins/losses/draws, so a record of 3 wins, 1 loss and 2 draws reads
// "3/1/2". A record read from {} reads "0/0/0".
std::string counts(const PlayerRecord& r) {
    std::string out = std::to_string(r.wins);
    out += "/";
    out += std::to_string(r.losses);
    out += "/";
    out += std::to_string(r.draws);
    return out;
}

// Only White is tested; every other value prints as "black".
const char* colour(rules::Color c) { return c == rules::Color::White ? "white" : "black"; }

template <class List, class Describe>
std::string joined(const char* open, const List& list, Describe&& describe, const char* close) {
    std::string out = open;
    bool first = true;
    for (const auto& item : list) {
        if (!first) out += "; ";
        first = false;
        out += describe(item);
    }
    out += close;
    return out;
}

// Prints each player as id and name, then " online" and " you" only when those flags are true,
// then the counts only when a record was read. The next cursor follows in quotes. For example:
// "[p1 'Ann' online you 3/1/2] next '50'".
std::string describe(const std::optional<PlayersPage>& page) {
    if (!page) return "unreadable";
    std::string out = joined(
        "[", page->players,
        [](const Player& p) {
            std::string line = quoted(p.player, p.displayName);
            if (p.online) line += " online";
            if (p.you) line += " you";
            if (p.record) {
                line += " ";
                line += counts(*p.record);
            }
            return line;
        },
        "] next '");
    out += page->next;
    out += "'";
    return out;
}

// Prints the challenge id, then the other player as quoted does it. The same form serves both the
// incoming and the outgoing list.
std::string describeChallenge(const Challenge& c) {
    std::string out = c.challenge;
    out += " ";
    out += quoted(c.player, c.displayName);
    return out;
}

// Both lists go on one line, for example "in [c1 p2 'Bo'] out []".
std::string describe(const std::optional<ChallengeLists>& lists) {
    if (!lists) return "unreadable";
    std::string out = joined("in [", lists->incoming, describeChallenge, "] ");
    out += joined("out [", lists->outgoing, describeChallenge, "]");
    return out;
}

// Summaries are joined with no brackets, so an empty games array gives an empty line rather than
// "[]". Status is printed bare, while result and reason are always quoted, so empty ones show as
// ''.
std::string describe(const std::optional<std::vector<GameSummary>>& games) {
    if (!games) return "unreadable";
    return joined(
        "", *games,
        [](const GameSummary& g) {
            std::string out = g.game;
            out += " ";
            out += colour(g.you);
            out += " ";
            out += quoted(g.player, g.displayName);
            out += " ";
            out += g.status;
            if (g.yourTurn) out += " your-turn";
            out += " '" + g.result + "' '" + g.reason + "'";
            return out;
        },
        "");
}

// The game id printed here is the one the caller handed to the reader, not one from the body.
std::string describe(const std::optional<GameDetail>& d) {
    if (!d) return "unreadable";
    std::string out = d->game;
    out += " ";
    out += colour(d->you);
    out += " ";
    out += quoted(d->player, d->displayName);
    out += " [";
    // Every move except the first gets a leading space. An empty move text therefore leaves "zz99
    // " with a trailing space inside the brackets.
    for (std::size_t i = 0; i < d->moves.size(); ++i) out += (i ? " " : "") + d->moves[i];
    out += "] " + d->status + " '" + d->result + "' '" + d->reason + "' seq ";
    out += std::to_string(d->seq);
    return out;
}

std::string describe(const std::optional<RecordSummary>& r) {
    if (!r) return "unreadable";
    // The player's own totals come first, then each opponent with that opponent's own counts
    // inside brackets.
    std::string out = counts(r->record);
    out += joined(
        " [", r->opponents,
        [](const OpponentRecord& o) {
            std::string line = quoted(o.player, o.displayName);
            line += " ";
            line += counts(o.record);
            return line;
        },
        "]");
    return out;
}

std::string describe(const std::optional<std::vector<BlockedPlayer>>& blocked) {
    if (!blocked) return "unreadable";
    // Blocked players print as id and name only.
    return joined(
        "[", *blocked, [](const BlockedPlayer& b) { return quoted(b.player, b.displayName); }, "]");
}

// One table row: a raw response body and the line its reader must produce.
struct Case {
    const char* body;
    const char* expected;
};

template <class Parse>
void expectTable(const char* reader, Parse&& parse, std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(describe(parse(c.body)), c.expected) << reader << " of " << c.body;
}

TEST(RestParsers, PlayersPage) {
    // A players page needs "players" to be an array of objects; "next" may be absent or a number.
    // A missing or null display name reads as empty, but any other non-string rejects the page.
    // The id may be a number but not empty, absent or boolean. A record that is not an object is
    // ignored, except an array, which rejects the page. Counts that are not non-negative integers
    // read as 0. Out-of-range counts clamp. Control characters leave names. With a duplicate key,
    // the later value is the one read.
    expectTable(
        "players page", parsePlayersPage,
        {
            {R"({"players":[],"next":""})", "[] next ''"},
            {R"({"players":[]})", "[] next ''"},
            {R"({"next":""})", "unreadable"},
            {R"({"players":{},"next":""})", "unreadable"},
            {R"({"players":null})", "unreadable"},
            {R"({"players":[1]})", "unreadable"},
            {R"([])", "unreadable"},
            {R"({"players":[]} x)", "unreadable"},
            {R"({"players":[{"player":"p1","display_name":"Ann","online":true,"you":true,)"
             R"("record":{"wins":3,"losses":1,"draws":2}}],"next":"50"})",
             "[p1 'Ann' online you 3/1/2] next '50'"},
            {R"({"players":[{"player":"p1","display_name":"Ann"},{"player":"p2","display_name":"Bo"}],"next":50})",
             "[p1 'Ann'; p2 'Bo'] next '50'"},
            {R"({"players":[{"player":"p1","display_name":null}]})", "[p1 ''] next ''"},
            {R"({"players":[{"player":"p1"}]})", "[p1 ''] next ''"},
            {R"({"players":[{"player":"p1","display_name":5}]})", "unreadable"},
            {R"({"players":[{"player":"p1","display_name":["Ann"]}]})", "unreadable"},
            {R"({"players":[{"player":17,"display_name":"Ann"}]})", "[17 'Ann'] next ''"},
            {R"({"players":[{"player":"","display_name":"Ann"}]})", "unreadable"},
            {R"({"players":[{"display_name":"Ann"}]})", "unreadable"},
            {R"({"players":[{"player":true}]})", "unreadable"},
            // The entry names the player itself; an "opponent" member is not looked at.
            {R"({"players":[{"player":"p1","opponent":{"player":"p9","display_name":"X"}}]})", "[p1 ''] next ''"},
            {R"({"players":[{"player":"p1","record":null}]})", "[p1 ''] next ''"},
            {R"({"players":[{"player":"p1","record":"3-1"}]})", "[p1 ''] next ''"},
            {R"({"players":[{"player":"p1","record":[]}]})", "unreadable"},
            {R"({"players":[{"player":"p1","record":{}}]})", "[p1 '' 0/0/0] next ''"},
            {R"({"players":[{"player":"p1","record":{"wins":-4,"losses":1.0,"draws":"2"}}]})", "[p1 '' 0/0/0] next ''"},
            // A count beyond the record's range is held at the largest one, not wrapped to a negative.
            {R"({"players":[{"player":"p1","record":{"wins":4294967297,"losses":2147483647}}]})",
             "[p1 '' 2147483647/2147483647/0] next ''"},
            {R"({"players":[{"player":"p1","online":"true","you":1}]})", "[p1 ''] next ''"},
            {R"({"players":[{"player":"p1","online":false,"you":false}]})", "[p1 ''] next ''"},
            {"{\"players\":[{\"player\":\"p1\",\"display_name\":\"A\\tn\\nn\\u007F\\u0000!\"}]}",
             "[p1 'Ann!'] next ''"},
            {"{\"players\":[{\"player\":\"p1\",\"display_name\":\"Zo\xC3\xAB \\u00e9\"}]}",
             "[p1 'Zo\xC3\xAB \xC3\xA9'] next ''"},
            {R"({"players":[{"player":"p1","display_name":"Old"}],"players":[]})", "[] next ''"},
        });
}

TEST(RestParsers, Challenges) {
    // Both lists are required. An "opponent" object supplies the player and name in place of the
    // entry's own members. A string or null opponent falls back to those members, and an array
    // opponent rejects the answer. A challenge id must be present and non-empty, may be numeric,
    // and repeated entries are all kept.
    expectTable(
        "challenges", parseChallenges,
        {
            {R"({"incoming":[],"outgoing":[]})", "in [] out []"},
            {R"({"incoming":[]})", "unreadable"},
            {R"({"outgoing":[]})", "unreadable"},
            {R"({"incoming":{},"outgoing":[]})", "unreadable"},
            {R"({"incoming":[],"outgoing":[{"challenge":"c1","player":"p2","display_name":"Bo"}]})",
             "in [] out [c1 p2 'Bo']"},
            {R"({"incoming":[{"challenge":"c1","opponent":{"player":"p2","display_name":"Bo"}}],"outgoing":[]})",
             "in [c1 p2 'Bo'] out []"},
            {R"({"incoming":[{"challenge":"c1","opponent":"p7","player":"p2","display_name":"Bo"}],"outgoing":[]})",
             "in [c1 p2 'Bo'] out []"},
            {R"({"incoming":[{"challenge":"c1","opponent":null,"player":"p2"}],"outgoing":[]})",
             "in [c1 p2 ''] out []"},
            {R"({"incoming":[{"challenge":"c1","opponent":["p2"]}],"outgoing":[]})", "unreadable"},
            // With an "opponent" object the entry's own members are not read.
            {R"({"incoming":[{"challenge":"c1","opponent":{},"player":"p2","display_name":"Bo"}],"outgoing":[]})",
             "in [c1 - ''] out []"},
            {R"({"incoming":[{"challenge":"c1","opponent":{"player":"p2","display_name":3}}],"outgoing":[]})",
             "unreadable"},
            {R"({"incoming":[{"challenge":"c1","display_name":false}],"outgoing":[]})", "unreadable"},
            {R"({"incoming":[{"challenge":"c1"}],"outgoing":[]})", "in [c1 - ''] out []"},
            {R"({"incoming":[{"player":"p2"}],"outgoing":[]})", "unreadable"},
            {R"({"incoming":[],"outgoing":[{"challenge":""}]})", "unreadable"},
            {R"({"incoming":[{"challenge":17,"player":42}],"outgoing":[]})", "in [17 42 ''] out []"},
            {R"({"incoming":[{"challenge":"c1"},{"challenge":"c1"}],"outgoing":[{"challenge":"c2"}]})",
             "in [c1 - ''; c1 - ''] out [c2 - '']"},
        });
}

TEST(RestParsers, Games) {
    // The "you" member must be exactly "white" or "black". A missing or non-string status reads as
    // "open". A true your_turn shows only on the open rows; the finished row drops it, and the
    // string "true" counts as false.
    expectTable(
        "games", parseGames,
        {
            {R"({"games":[]})", ""},
            {R"({})", "unreadable"},
            {R"({"games":"g1"})", "unreadable"},
            {R"({"games":[{"game":"g1","you":"white","opponent":{"player":"p2","display_name":"Bo"},)"
             R"("status":"open","your_turn":true}]})",
             "g1 white p2 'Bo' open your-turn '' ''"},
            {R"({"games":[{"game":"g1","you":"black","player":"p2","display_name":"Bo","your_turn":true}]})",
             "g1 black p2 'Bo' open your-turn '' ''"},
            {R"({"games":[{"game":"g1","you":"black","status":"finished","result":"1-0","reason":"checkmate",)"
             R"("your_turn":true}]})",
             "g1 black - '' finished '1-0' 'checkmate'"},
            {R"({"games":[{"game":"g1","you":"white","status":3,"your_turn":"true"}]})", "g1 white - '' open '' ''"},
            {R"({"games":[{"game":"g1","you":"White"}]})", "unreadable"},
            {R"({"games":[{"game":"g1"}]})", "unreadable"},
            {R"({"games":[{"game":"g1","you":0}]})", "unreadable"},
            {R"({"games":[{"game":"","you":"white"}]})", "unreadable"},
            {R"({"games":[{"you":"white"}]})", "unreadable"},
            {R"({"games":[{"game":9,"you":"white"}]})", "9 white - '' open '' ''"},
            {R"({"games":[{"game":"g1","you":"white","opponent":[]}]})", "unreadable"},
            {R"({"games":[{"game":"g1","you":"white"},{"game":"g2","you":"black","status":"aborted"}]})",
             "g1 white - '' open '' ''; g2 black - '' aborted '' ''"},
        });
}

TEST(RestParsers, GameDetail) {
    // The game id is passed in as "g7", so the "game" member of the second row's body has no
    // effect on the output.
    const auto parse = [](const char* body) { return parseGameDetail("g7", body); };
    // "moves" must be an array of strings. seq is taken when it is an integral number (4.0 gives
    // 4) and is kept even when negative. When seq is absent, a string or beyond range, it reads as
    // the move count: four moves give 4, one move gives 1. Trailing text after the object rejects
    // the body.
    expectTable(
        "game detail", parse,
        {
            {R"({"you":"white","moves":[],"opponent":{"player":"p2","display_name":"Bo"},"seq":0})",
             "g7 white p2 'Bo' [] open '' '' seq 0"},
            {R"({"game":"g1","you":"black","moves":["e2e4","e7e5","g1f3","b8c6"],"player":"p2"})",
             "g7 black p2 '' [e2e4 e7e5 g1f3 b8c6] open '' '' seq 4"},
            {R"({"you":"black","moves":["e2e4","e7e5","g1f3","b8c6"],"seq":4.0})",
             "g7 black - '' [e2e4 e7e5 g1f3 b8c6] open '' '' seq 4"},
            {R"({"you":"black","moves":["e2e4","e7e5","g1f3","b8c6"],"seq":"9"})",
             "g7 black - '' [e2e4 e7e5 g1f3 b8c6] open '' '' seq 4"},
            {R"({"you":"black","moves":["e2e4"],"seq":9223372036854775808})", "g7 black - '' [e2e4] open '' '' seq 1"},
            {R"({"you":"white","moves":["e2e4"],"seq":-2})", "g7 white - '' [e2e4] open '' '' seq -2"},
            {R"({"you":"white","moves":["e2e4"],"seq":12})", "g7 white - '' [e2e4] open '' '' seq 12"},
            {R"({"you":"white","moves":[],"status":"finished","result":"0-1","reason":"resignation"})",
             "g7 white - '' [] finished '0-1' 'resignation' seq 0"},
            {R"({"you":"white","moves":["e2e4",5]})", "unreadable"},
            {R"({"you":"white","moves":[["e2e4"]]})", "unreadable"},
            {R"({"you":"white","moves":{}})", "unreadable"},
            {R"({"you":"white","moves":"e2e4"})", "unreadable"},
            {R"({"you":"white","moves":null})", "unreadable"},
            {R"({"you":"white"})", "unreadable"},
            {R"({"you":"WHITE","moves":[]})", "unreadable"},
            {R"({"moves":[]})", "unreadable"},
            {R"({"you":"white","moves":[],"opponent":["p2"]})", "unreadable"},
            {R"({"you":"white","moves":[],"display_name":1})", "unreadable"},
            {R"({"you":"white","moves":[]}{})", "unreadable"},
            // Move texts are kept as sent; the board checks them.
            {R"({"you":"white","moves":["zz99",""]})", "g7 white - '' [zz99 ] open '' '' seq 2"},
        });
}

TEST(RestParsers, RecordSummary) {
    // "record" must be an object. "opponents" may be absent, null or an object, and each of these
    // gives an empty list. Unlike the players page, a non-object entry such as 1 is skipped rather
    // than rejecting the answer. An opponent entry without an object record rejects it, and one
    // naming no player prints as "-".
    expectTable("record", parseRecordSummary,
                {
                    {R"({"record":{"wins":3,"losses":1,"draws":2}})", "3/1/2 []"},
                    {R"({"record":{"wins":3},"opponents":null})", "3/0/0 []"},
                    {R"({"record":{},"opponents":{}})", "0/0/0 []"},
                    {R"({"record":{},"opponents":[1]})", "0/0/0 []"},
                    {R"({"record":{},"opponents":[]})", "0/0/0 []"},
                    {R"({})", "unreadable"},
                    {R"({"record":null})", "unreadable"},
                    {R"({"record":[1,2,3]})", "unreadable"},
                    {R"({"wins":1,"losses":2,"draws":3})", "unreadable"},
                    {R"({"record":{"wins":2,"losses":1},"opponents":[)"
                     R"({"opponent":{"player":"p2","display_name":"Bo"},"record":{"wins":2}},)"
                     R"({"player":"p3","display_name":"Cy","record":{"losses":1}}]})",
                     "2/1/0 [p2 'Bo' 2/0/0; p3 'Cy' 0/1/0]"},
                    {R"({"record":{},"opponents":[{"player":"p2"}]})", "unreadable"},
                    {R"({"record":{},"opponents":[{"player":"p2","record":"2-0"}]})", "unreadable"},
                    {R"({"record":{},"opponents":[{"player":"p2","record":{},"display_name":7}]})", "unreadable"},
                    {R"({"record":{},"opponents":[{"opponent":[],"record":{}}]})", "unreadable"},
                    {R"({"record":{},"opponents":[{"record":{}}]})", "0/0/0 [- '' 0/0/0]"},
                });
}

TEST(RestParsers, Blocks) {
    // "blocks" must be an array. An "opponent" object supplies id and name, and an opponent object
    // without a player rejects the list, as does an empty id. A string opponent is ignored and the
    // entry's own player is used.
    expectTable(
        "blocks", parseBlocks,
        {
            {R"({"blocks":[]})", "[]"},
            {R"({})", "unreadable"},
            {R"({"blocks":null})", "unreadable"},
            {R"({"blocks":[{"player":"p2","display_name":"Bo"},{"opponent":{"player":3,"display_name":null}}]})",
             "[p2 'Bo'; 3 '']"},
            {R"({"blocks":[{"player":"p2"},{"opponent":{"display_name":"Bo"}}]})", "unreadable"},
            {R"({"blocks":[{"player":""}]})", "unreadable"},
            {R"({"blocks":[{"player":"p2","display_name":{}}]})", "unreadable"},
            {R"({"blocks":[{"player":"p2","opponent":"p3"}]})", "[p2 '']"},
        });
}

TEST(RestParsers, DisplayNamesLoseControlCharactersOnly) {
    // The cases show C0 controls, DEL, the C1 range and a direction override being removed. Spaces
    // and multi-byte letters, dashes and emoji stay. Bytes that are not valid UTF-8 are dropped
    // entirely, so "\x80\xFF" becomes empty.
    const struct {
        std::string text, expected;
    } cases[] = {
        {"Ann", "Ann"},
        {std::string("A\0n\x1Fn", 5), "Ann"},
        {"\tA\x7F"
         "b\n\r",
         "Ab"},
        {" spaced ", " spaced "},
        {"Zo\xC3\xAB \xE2\x80\x93 \xF0\x9F\x98\x80", "Zo\xC3\xAB \xE2\x80\x93 \xF0\x9F\x98\x80"},
        {"\x80\xFF", ""},                       // not UTF-8
        {"Eve\u009B31m\u202Eevil", "Eve31mevil"},  // a C1 escape and an override
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(stripControlCharacters(c.text), c.expected);
}

TEST(RestParsers, ReadOpponentWritesOnlyOnSuccess) {
    // Both outputs start as "kept". The concatenation check then shows that neither was
    // overwritten when the array opponent made readOpponent fail, even though the body holds a
    // readable "player".
    std::string player = "kept", name = "kept";
    const std::optional<JsonObject> bad = parseJsonObject(R"({"opponent":[],"player":"p2"})", nullptr);
    // The body must parse as an object, so the false result below comes from readOpponent itself
    // and not from the JSON reader.
    ASSERT_TRUE(bad);
    EXPECT_FALSE(readOpponent(*bad, player, name));
    EXPECT_EQ(player + name, "keptkept");
}

}  // namespace
}  // namespace chess::net
