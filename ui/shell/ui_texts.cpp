/*
 * Builds the shell's English texts: status lines, online result and record lines, player labels
 * and score badges. Templates are filled in one of two ways. fillPlaceholder searches the text for
 * a single placeholder. fillTemplate fills several in one pass, so inserted names are never
 * scanned again. Empty names are replaced by a fixed phrase, and results whose template may open
 * with a name get their first letter raised. statusText only ever returns entries of the
 * sixteen-string table that statusTexts hands out.
 */
#include "ui/shell/ui_texts.h"

#include <cstddef>
#include <initializer_list>

#include "board/hot_seat.h"

namespace chess {
namespace {

// Lower-case so that it reads inside a sentence; raiseFirstLetter lifts it when it opens one, as
// in "A player without a name resigned – you won".
constexpr std::string_view kNoName = "a player without a name";

struct Fill {
    std::string_view placeholder;
    std::string_view value;
};

// Every placeholder at its first occurrence in the template, in one pass over the template
// alone, so that a value (a player's name) is never searched for placeholders.
std::string fillTemplate(std::string_view text, std::initializer_list<Fill> fills) {
    std::string out;
    // Tracked per fill rather than per placeholder text, so a placeholder that appears twice in a
    // template is replaced once and its later copy stays literal.
    unsigned filled = 0;  // bit k: fill k is done
    for (std::size_t i = 0; i < text.size();) {
        unsigned k = 0;
        const Fill* match = nullptr;
        for (const Fill& fill : fills) {
            if (!(filled & (1u << k)) && text.substr(i).starts_with(fill.placeholder)) {
                match = &fill;
                break;
            }
            ++k;
        }
        // No unfilled placeholder starts here, so one byte is copied; multi-byte UTF-8 text passes
        // through unchanged.
        if (!match) {
            out += text[i++];
            continue;
        }
        // The scan resumes in the template behind the placeholder, so recordText(3, 1, "{won}")
        // yields "You 3 – 1 {won}" rather than filling the name again.
        out += match->value;
        i += match->placeholder.size();
        filled |= 1u << k;
    }
    return out;
}

std::string raiseFirstLetter(std::string text) {
    // Only an ASCII a–z first byte changes; a leading digit or multi-byte character stays as it
    // is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
    return text;
}

std::string_view nameOrNoName(std::string_view name) { return name.empty() ? kNoName : name; }

constexpr std::array<std::string_view, 16> kStatusTexts = {
    "White to play",
    "Black to play",
    "Thinking…",
    "White wins by checkmate",
    "Black wins by checkmate",
    "Draw by stalemate",
    "Draw by insufficient material",
    "Draw by threefold repetition",
    "Draw by fifty-move rule",
    "You are White – your move",
    "You are White – their move",
    "You are Black – your move",
    "You are Black – their move",
    "White resigned",
    "Black resigned",
    "Game ended",
};

}  // namespace

std::string fillPlaceholder(std::string_view text, std::string_view placeholder, std::string_view value) {
    std::string out(text);
    const std::size_t at = out.find(placeholder);
    if (at != std::string::npos) out.replace(at, placeholder.size(), value);
    return out;
}

std::string displayName(std::string_view templateText, std::string_view name) {
    return raiseFirstLetter(fillPlaceholder(templateText, "{name}", nameOrNoName(name)));
}

const std::array<std::string_view, 16>& statusTexts() { return kStatusTexts; }

std::string_view statusText(const HotSeat& board, bool online) {
    // A game end held by the board takes precedence over the rules' result, so a resignation is
    // reported even in a decided position.
    if (board.gameEnd) {
        switch (*board.gameEnd) {
            case GameEnd::WhiteResigned: return kStatusTexts[13];
            case GameEnd::BlackResigned: return kStatusTexts[14];
            case GameEnd::Aborted: return kStatusTexts[15];
        }
    }
    switch (board.game.result) {
        case rules::GameResult::Ongoing: break;
        case rules::GameResult::WhiteWinsByCheckmate: return kStatusTexts[3];
        case rules::GameResult::BlackWinsByCheckmate: return kStatusTexts[4];
        case rules::GameResult::Stalemate: return kStatusTexts[5];
        case rules::GameResult::InsufficientMaterial: return kStatusTexts[6];
        case rules::GameResult::ThreefoldRepetition: return kStatusTexts[7];
        case rules::GameResult::FiftyMoveRule: return kStatusTexts[8];
    }
    const bool opponentToMove = board.opponentToMove();
    if (online) {
        // The player is Black only when the board's opponent is White.
        const bool black = board.opponentSide == rules::Color::White;
        // Indices 9 to 12 run White and your move, White and their move, Black and your move,
        // Black and their move; playing Black with the opponent to move gives 11 + 1 = 12.
        return kStatusTexts[(black ? 11 : 9) + (opponentToMove ? 1 : 0)];
    }
    // While an animation is active the side-to-move text is shown instead of "Thinking…".
    if (opponentToMove && !board.animation.active) return kStatusTexts[2];
    return board.game.current.side == rules::Color::Black ? kStatusTexts[1] : kStatusTexts[0];
}

std::string onlineResultText(std::uint8_t outcome, bool weResigned, bool theyResigned, std::string_view reason,
                             std::string_view opponentName) {
    std::string_view text = "The game against {name} has ended.";
    // Win and loss overwrite the reason with "checkmate", so the caller's reason reaches only the
    // draw text; other outcomes keep the neutral sentence, which has no {reason}.
    if (outcome == 1) {
        text = theyResigned ? "{name} resigned – you won" : "You won against {name} by {reason}";
        reason = "checkmate";
    } else if (outcome == 2) {
        text = weResigned ? "You resigned – {name} won" : "You lost against {name} by {reason}";
        reason = "checkmate";
    } else if (outcome == 3) {
        text = "Draw against {name} by {reason}";
    }
    return raiseFirstLetter(fillTemplate(text, {{"{name}", nameOrNoName(opponentName)}, {"{reason}", reason}}));
}

std::string recordText(std::int32_t wins, std::int32_t losses, std::string_view opponentName) {
    const std::string won = std::to_string(wins), lost = std::to_string(losses);
    return raiseFirstLetter(fillTemplate("You {won} – {lost} {name}",
                                         {{"{won}", won}, {"{lost}", lost}, {"{name}", nameOrNoName(opponentName)}}));
}

std::string playerLabel(const PlayerRow& row) {
    if (row.displayName.empty()) return row.you ? "You" : "A player without a name";
    return row.you ? row.displayName + " (you)" : row.displayName;
}

std::string recordScore(const PlayerRow& row) {
    if (!row.hasRecord || (row.wins == 0 && row.losses == 0)) return "-/-";
    return std::to_string(row.wins) + "/" + std::to_string(row.losses);
}

}  // namespace chess
