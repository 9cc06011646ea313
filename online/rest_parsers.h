#pragma once

// Readers of the game service's answers. Each is all or nothing: an engaged result for a wholly
// readable answer, an empty one otherwise. They log nothing, throw nothing on bad input and keep
// no state, so the online and inbox threads call them at the same time.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/json.h"
#include "online/rest_records.h"

namespace chess::net {

std::optional<PlayersPage> parsePlayersPage(std::string_view body);
std::optional<ChallengeLists> parseChallenges(std::string_view body);
std::optional<std::vector<GameSummary>> parseGames(std::string_view body);
// The game id is the one asked for; the answer does not repeat it.
std::optional<GameDetail> parseGameDetail(std::string_view gameId, std::string_view body);
std::optional<RecordSummary> parseRecordSummary(std::string_view body);
std::optional<std::vector<BlockedPlayer>> parseBlocks(std::string_view body);

// A display name as shown: without the bytes 0x00 to 0x1F and 0x7F.
std::string stripControlCharacters(const std::string& text);

// The other party of an entry: its "opponent" object when it has one, else the entry itself.
// False when "opponent" is an array or a broken object, or "display_name" is neither a string
// nor null; the outputs are written only on success. An empty player id is not a failure here.
bool readOpponent(const JsonObject& entry, std::string& player, std::string& displayName);

// The counts of the member "record" when it is an object; empty in every other case.
std::optional<PlayerRecord> readRecord(const JsonObject& object);

}  // namespace chess::net
