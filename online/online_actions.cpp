// The player's actions on the online client: the builders and the queue on the main thread, and
// each action's request and answer on the client's thread.
#include <optional>
#include <utility>

#include "net/json.h"
#include "net/json_fields.h"
#include "online/online.h"
#include "online/url_parts.h"

namespace chess::net {

const char* onlineActionName(OnlineActionKind kind) {
    switch (kind) {
        case OnlineActionKind::None: return "none";
        case OnlineActionKind::Challenge: return "challenge";
        case OnlineActionKind::Withdraw: return "withdraw";
        case OnlineActionKind::Accept: return "accept";
        case OnlineActionKind::Decline: return "decline";
        case OnlineActionKind::DeclineAndBlock: return "decline-and-block";
        case OnlineActionKind::Unblock: return "unblock";
        case OnlineActionKind::Move: return "move";
        case OnlineActionKind::Resign: return "resign";
        case OnlineActionKind::Report: return "report";
    }
    // Reached for any value outside the enumerators.
    return "?";
}

// The braces fill the fields in order: kind, id, text, seq, block, extra.
void Online::challenge(const std::string& player) { enqueue({OnlineActionKind::Challenge, player, {}, 0, false, {}}); }
void Online::withdraw(const std::string& challenge) {
    enqueue({OnlineActionKind::Withdraw, challenge, {}, 0, false, {}});
}
void Online::accept(const std::string& challenge) { enqueue({OnlineActionKind::Accept, challenge, {}, 0, false, {}}); }
void Online::decline(const std::string& challenge, bool block) {
    // Both kind and block carry the choice; perform decides the body on block alone.
    enqueue({block ? OnlineActionKind::DeclineAndBlock : OnlineActionKind::Decline, challenge, {}, 0, block, {}});
}
void Online::unblock(const std::string& player) { enqueue({OnlineActionKind::Unblock, player, {}, 0, false, {}}); }
void Online::sendMove(const std::string& game, const std::string& move, std::uint64_t seq) {
    enqueue({OnlineActionKind::Move, game, move, seq, false, {}});
}
void Online::resign(const std::string& game) { enqueue({OnlineActionKind::Resign, game, {}, 0, false, {}}); }
void Online::report(const std::string& player, const std::string& reason, const std::string& game) {
    enqueue({OnlineActionKind::Report, player, reason, 0, false, game});
}

void Online::enqueue(const OnlineAction& action) {
    {
        std::lock_guard lock(mutex_);
        if (!enabled_ || stopRequested_) return;
        actions_.push_back(action);
    }
    // Wakes run, which may be sleeping untimed or until a refresh deadline.
    wake_.notify_all();
}

void Online::perform(const OnlineAction& action) {
    using Kind = OnlineActionKind;
    if (action.kind == Kind::None) return;
    const std::string name = onlineActionName(action.kind);
    ActionResult result;
    result.kind = action.kind;
    // These kinds take the game or player from the action; the others take the game from the
    // answer.
    if (action.kind == Kind::Move || action.kind == Kind::Resign) result.game = action.id;
    if (action.kind == Kind::Challenge || action.kind == Kind::Report) result.player = action.id;

    // The id is encoded as one path segment, as it is put into the URL.
    const std::string id = pathSegment(action.id);
    const char* method = "POST";
    std::string path, body;
    switch (action.kind) {
        case Kind::Challenge:
            path = "/challenges";
            body = "{\"player\":" + quoteJson(action.id) + "}";
            break;
        case Kind::Withdraw:
            method = "DELETE";
            path = "/challenges/" + id;
            break;
        case Kind::Accept: path = "/challenges/" + id + "/accept"; break;
        case Kind::Decline:
        case Kind::DeclineAndBlock:
            path = "/challenges/" + id + "/decline";
            if (action.block) body = "{\"block\":true}";
            break;
        case Kind::Unblock:
            method = "DELETE";
            path = "/blocks/" + id;
            break;
        case Kind::Move:
            path = "/games/" + id + "/moves";
            body = "{\"move\":" + quoteJson(action.text) +
                   ",\"seq\":" + std::to_string(static_cast<std::int64_t>(action.seq)) + "}";
            break;
        case Kind::Resign: path = "/games/" + id + "/resign"; break;
        case Kind::Report:
            path = "/reports";
            body = "{\"player\":" + quoteJson(action.id) + ",\"reason\":" + quoteJson(action.text);
            // The game field is sent only when a report names one.
            if (!action.extra.empty()) body += ",\"game\":" + quoteJson(action.extra);
            body += "}";
            break;
        case Kind::None: return;
    }
    std::string answer;
    result.status = request(name, method, path, body, &answer);
    std::optional<JsonObject> parsed;
    // Only a non-empty answer is parsed, so error answers with a JSON body still yield their error
    // code.
    if (!answer.empty()) parsed = parseJsonObject(answer, nullptr);
    if (parsed) {
        result.error = jsonString(*parsed, "error").value_or("");
        // For a move, resign or report the game stays the one from the action.
        if (action.kind != Kind::Move && action.kind != Kind::Resign && action.kind != Kind::Report)
            result.game = jsonText(*parsed, "game");
        result.challenge = jsonText(*parsed, "challenge");
    }
    if (result.status >= 1)
        log(name + " " + std::to_string(result.status) + (result.error.empty() ? "" : " " + result.error));

    const bool accepted = result.status >= 200 && result.status <= 299;
    // An accepted move joins the shown game at once, so the board finds the server in step without
    // waiting for a fetch.
    if (action.kind == Kind::Move && accepted) {
        std::lock_guard lock(mutex_);
        if (view_.game && view_.game->game == action.id) {
            view_.game->moves.push_back(action.text);
            const std::optional<std::int64_t> seq = parsed ? jsonInt(*parsed, "seq") : std::nullopt;
            // The answer's seq wins; without one, the move's seq plus one is used, so a move sent
            // at 12 makes it 13.
            view_.game->seq = seq ? *seq : static_cast<std::int64_t>(action.seq) + 1;
            ++view_.gameRevision;
            ++view_.changes;
        }
    }
    // A refused move or a resignation reads the game again, so the view shows what the server
    // holds.
    const bool readGameAgain = (action.kind == Kind::Move && !accepted) || action.kind == Kind::Resign;
    // Recorded before that read, so the answer keeps the older gameRevision and the re-read raises
    // the view's one above it.
    recordAnswer(std::move(result));
    if (readGameAgain) fetchGame(action.id);
}

void Online::recordAnswer(ActionResult&& result) {
    std::lock_guard lock(mutex_);
    // The number follows the last answer, which setEnabled resets, so each sign-in counts from 1.
    result.seq = view_.answer.seq + 1;
    view_.answer = std::move(result);
    // Any answer may change challenges or blocks, so your games refreshes right away.
    if (focus_ == OnlineFocus::YourGames) refreshDue_ = true;
    view_.answer.gameRevision = view_.gameRevision;
    // Kept in the list until markAnswersHandled removes it.
    view_.answers.push_back(view_.answer);
    ++view_.changes;
}

}  // namespace chess::net
