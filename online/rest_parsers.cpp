/*
 * Turns the game service's JSON answer bodies into the plain record values. Each public parser
 * reads the body with parseJsonObject, takes its list with jsonObjects and builds one record per
 * entry, returning an empty result as soon as the body, the list or any single entry fails, so a
 * partly readable answer yields nothing. readOpponent and displayNameOf are shared by every list
 * that names a player, readRecord by the players page and the record summary, and outcomeOf by the
 * two game readers.
 */
#include "online/rest_parsers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "net/json_fields.h"
#include "net/text_guard.h"

namespace chess::net {
namespace {

// The pointer refers into `object`, so it is valid only while that object lives; a null result
// means the key is absent.
const JsonField* member(const JsonObject& object, std::string_view key) {
    const auto it = object.find(key);
    return it != object.end() ? &it->second : nullptr;
}

// Null-safe, so it can take member's result directly for an absent key.
bool isNested(const JsonField* field) { return field && field->kind == JsonKind::Nested; }

// "display_name": a string, or empty when null or absent; any other kind is no name at all.
std::optional<std::string> displayNameOf(const JsonObject& object) {
    const JsonField* field = member(object, "display_name");
    if (!field || field->kind == JsonKind::Null) return std::string();
    // Control bytes are stripped here, so every parser that names a player gets the cleaned text.
    if (field->kind == JsonKind::String) return stripControlCharacters(field->text);
    return std::nullopt;
}

// A count that would not fit the record's int is held at the largest one rather than wrapped.
int countOf(const JsonObject& object, std::string_view key) {
    // jsonCount yields a 64-bit count, capped here: 3000000000 becomes 2147483647.
    return static_cast<int>(std::min<std::int64_t>(jsonCount(object, key), std::numeric_limits<int>::max()));
}

PlayerRecord countsOf(const JsonObject& record) {
    // The braces follow PlayerRecord's field order: wins, losses, draws.
    return {countOf(record, "wins"), countOf(record, "losses"), countOf(record, "draws")};
}

// How a game stands: "status" ("open" when absent), "result" and "reason" (empty when absent).
struct Outcome {
    std::string status, result, reason;
};

Outcome outcomeOf(const JsonObject& object) {
    // An absent "status" reads as "open", which parseGames then treats as a game still in play.
    return {jsonString(object, "status").value_or("open"), jsonString(object, "result").value_or(""),
            jsonString(object, "reason").value_or("")};
}

std::optional<std::vector<Challenge>> challengeList(const JsonObject& document, std::string_view key) {
    // An absent or unreadable list fails the whole answer, not just this list.
    const std::optional<std::vector<JsonObject>> entries = jsonObjects(document, key);
    if (!entries) return std::nullopt;
    std::vector<Challenge> list;
    list.reserve(entries->size());
    for (const JsonObject& entry : *entries) {
        Challenge challenge{jsonText(entry, "challenge"), {}, {}};
        // An entry fails on an empty "challenge" id or an unreadable opponent; an empty player id
        // is accepted.
        if (challenge.challenge.empty() || !readOpponent(entry, challenge.player, challenge.displayName))
            return std::nullopt;
        list.push_back(std::move(challenge));
    }
    return list;
}

}  // namespace

std::string stripControlCharacters(const std::string& text) { return withoutControlBytes(text); }

bool readOpponent(const JsonObject& entry, std::string& player, std::string& displayName) {
    const JsonObject* source = &entry;
    std::optional<JsonObject> inner;
    // An "opponent" of any non-nested kind is ignored and the entry itself is read instead.
    if (const JsonField* opponent = member(entry, "opponent"); isNested(opponent)) {
        // The nested text is parsed again as an object; an array or a broken object fails here.
        inner = parseJsonObject(opponent->text, nullptr);
        if (!inner) return false;
        // `inner` lives until the function returns, so `source` stays valid for the reads below.
        source = &*inner;
    }
    // The outputs are assigned only after the name has been read, so on failure the caller's
    // strings keep their old values.
    std::optional<std::string> name = displayNameOf(*source);
    if (!name) return false;
    player = jsonText(*source, "player");
    displayName = std::move(*name);
    return true;
}

std::optional<PlayerRecord> readRecord(const JsonObject& object) {
    const JsonField* field = member(object, "record");
    // An absent or non-nested "record" gives an empty result, as does a nested one that does not
    // parse.
    if (!isNested(field)) return std::nullopt;
    const std::optional<JsonObject> record = parseJsonObject(field->text, nullptr);
    if (!record) return std::nullopt;
    return countsOf(*record);
}

std::optional<PlayersPage> parsePlayersPage(std::string_view body) {
    const std::optional<JsonObject> document = parseJsonObject(body, nullptr);
    if (!document) return std::nullopt;
    const std::optional<std::vector<JsonObject>> entries = jsonObjects(*document, "players");
    if (!entries) return std::nullopt;
    PlayersPage page;
    page.players.reserve(entries->size());
    for (const JsonObject& entry : *entries) {
        Player player;
        std::optional<std::string> name = displayNameOf(entry);
        if (!name) return std::nullopt;
        player.player = jsonText(entry, "player");
        // Unlike readOpponent, the players page rejects an empty player id, failing the whole
        // page.
        if (player.player.empty()) return std::nullopt;
        player.displayName = std::move(*name);
        // Anything jsonBool does not report as true, including an absent flag, counts as false.
        player.online = jsonBool(entry, "online") == true;
        player.you = jsonBool(entry, "you") == true;
        // A record is optional here: without a nested "record" the player keeps an empty record,
        // but a nested one must parse or the page fails.
        if (isNested(member(entry, "record"))) {
            player.record = readRecord(entry);
            if (!player.record) return std::nullopt;
        }
        page.players.push_back(std::move(player));
    }
    // An empty cursor marks the last page.
    page.next = jsonText(*document, "next");
    return page;
}

std::optional<ChallengeLists> parseChallenges(std::string_view body) {
    const std::optional<JsonObject> document = parseJsonObject(body, nullptr);
    if (!document) return std::nullopt;
    // Both lists are required; either failing empties the whole result.
    std::optional<std::vector<Challenge>> incoming = challengeList(*document, "incoming");
    if (!incoming) return std::nullopt;
    std::optional<std::vector<Challenge>> outgoing = challengeList(*document, "outgoing");
    if (!outgoing) return std::nullopt;
    return ChallengeLists{std::move(*incoming), std::move(*outgoing)};
}

std::optional<std::vector<GameSummary>> parseGames(std::string_view body) {
    const std::optional<JsonObject> document = parseJsonObject(body, nullptr);
    if (!document) return std::nullopt;
    const std::optional<std::vector<JsonObject>> entries = jsonObjects(*document, "games");
    if (!entries) return std::nullopt;
    std::vector<GameSummary> games;
    games.reserve(entries->size());
    for (const JsonObject& entry : *entries) {
        GameSummary game;
        game.game = jsonText(entry, "game");
        const std::optional<rules::Color> you = jsonColor(entry, "you");
        // Every game needs a non-empty id, a readable colour and a readable opponent; the
        // opponent's id may be empty.
        if (game.game.empty() || !you || !readOpponent(entry, game.player, game.displayName)) return std::nullopt;
        game.you = *you;
        Outcome outcome = outcomeOf(entry);
        // A finished game never shows as your turn: status "won" with "your_turn" true still gives
        // false.
        game.yourTurn = jsonBool(entry, "your_turn") == true && outcome.status == "open";
        game.status = std::move(outcome.status);
        game.result = std::move(outcome.result);
        game.reason = std::move(outcome.reason);
        games.push_back(std::move(game));
    }
    return games;
}

std::optional<GameDetail> parseGameDetail(std::string_view gameId, std::string_view body) {
    const std::optional<JsonObject> document = parseJsonObject(body, nullptr);
    if (!document) return std::nullopt;
    GameDetail detail;
    const std::optional<rules::Color> you = jsonColor(*document, "you");
    const JsonField* moves = member(*document, "moves");
    // "moves" must be nested, and the opponent is read from the document itself or its "opponent"
    // object.
    if (!you || !isNested(moves) || !readOpponent(*document, detail.player, detail.displayName)) return std::nullopt;
    // Each move must be a string; one non-string element fails the whole detail.
    std::optional<std::vector<std::string>> texts = parseJsonStringArray(moves->text, nullptr);
    if (!texts) return std::nullopt;
    // The id comes from the caller because the answer does not contain it.
    detail.game = gameId;
    detail.you = *you;
    detail.moves = std::move(*texts);
    Outcome outcome = outcomeOf(*document);
    detail.status = std::move(outcome.status);
    detail.result = std::move(outcome.result);
    detail.reason = std::move(outcome.reason);
    // Without "seq", the move count stands in: twelve moves give seq 12.
    detail.seq = jsonInt(*document, "seq").value_or(static_cast<std::int64_t>(detail.moves.size()));
    return detail;
}

std::optional<RecordSummary> parseRecordSummary(std::string_view body) {
    const std::optional<JsonObject> document = parseJsonObject(body, nullptr);
    if (!document) return std::nullopt;
    const std::optional<PlayerRecord> totals = readRecord(*document);
    if (!totals) return std::nullopt;
    RecordSummary summary{*totals, {}};
    // The per-opponent list is optional and leaves the list empty when absent, but each entry
    // present must have both a record and a readable opponent.
    if (const std::optional<std::vector<JsonObject>> entries = jsonObjects(*document, "opponents")) {
        summary.opponents.reserve(entries->size());
        for (const JsonObject& entry : *entries) {
            OpponentRecord opponent;
            const std::optional<PlayerRecord> record = readRecord(entry);
            if (!record || !readOpponent(entry, opponent.player, opponent.displayName)) return std::nullopt;
            opponent.record = *record;
            summary.opponents.push_back(std::move(opponent));
        }
    }
    return summary;
}

std::optional<std::vector<BlockedPlayer>> parseBlocks(std::string_view body) {
    const std::optional<JsonObject> document = parseJsonObject(body, nullptr);
    if (!document) return std::nullopt;
    const std::optional<std::vector<JsonObject>> entries = jsonObjects(*document, "blocks");
    if (!entries) return std::nullopt;
    std::vector<BlockedPlayer> blocked;
    blocked.reserve(entries->size());
    for (const JsonObject& entry : *entries) {
        BlockedPlayer player;
        // A blocked entry with an empty player id fails the whole list.
        if (!readOpponent(entry, player.player, player.displayName) || player.player.empty()) return std::nullopt;
        blocked.push_back(std::move(player));
    }
    return blocked;
}

}  // namespace chess::net
