// The server's game on the board: loading it, keeping board and server in step, rebuilding the
// board from the server, and leaving.
#include <string_view>

#include "board/hot_seat.h"
#include "online/online.h"
#include "online/online_game.h"
#include "rules/notation.h"
#include "ui/shell/mobile_shell.h"
#include "ui/shell/ui_texts.h"

namespace chess {
namespace {

const char* colourName(rules::Color colour) { return colour == rules::Color::White ? "white" : "black"; }

// Whether the first count texts of a and b are equal.
bool samePrefix(const std::vector<std::string>& a, const std::vector<std::string>& b, std::size_t count) {
    // A list shorter than count shares no such prefix; a count of 0 gives true.
    if (a.size() < count || b.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The end the server gave a game that the rules did not end.
GameEnd serverEnd(const net::GameDetail& detail) {
    // Both spellings of a resignation are taken.
    const bool resigned = detail.reason == "resignation" || detail.reason == "resigned";
    // A 1-0 result after a resignation means black resigned, and 0-1 means white did.
    if (resigned && detail.result == "1-0") return GameEnd::BlackResigned;
    if (resigned && detail.result == "0-1") return GameEnd::WhiteResigned;
    // Any other server end is shown as aborted.
    return GameEnd::Aborted;
}

}  // namespace

std::optional<rules::Game> replayMoves(const std::vector<std::string>& moves) {
    rules::Game game;
    for (const std::string& text : moves)
        if (!game.playText(text)) return std::nullopt;
    return game;
}

std::vector<std::string> movesToText(const rules::Game& game) {
    std::vector<std::string> texts;
    texts.reserve(game.moves.size());
    for (const rules::Move& move : game.moves) texts.push_back(rules::moveText(move));
    return texts;
}

OnlineGameView OnlineGame::boardInfo() const {
    OnlineGameView info;
    info.gameId = boardGameId.value_or(std::string());
    info.opponentName = opponentName;
    info.youPlayWhite = ourColour == rules::Color::White;
    info.opponentId = opponentId;
    return info;
}

bool OnlineGame::loadGame(MobileShell& shell, const net::OnlineView& view) {
    // A failed load clears the wanted game, so it is not tried again.
    if (view.gameState == net::OnlineListState::Failed) {
        log("the game could not be loaded");
        wantedGameId.clear();
        return false;
    }
    // Returns false while the view does not yet hold the wanted game in Ready state.
    if (view.gameState != net::OnlineListState::Ready || !view.game || view.game->game != wantedGameId) return false;
    const net::GameDetail& detail = *view.game;
    std::optional<rules::Game> game = replayMoves(detail.moves);
    if (!game) {
        log("the game could not be read: a move the rules do not take");
        wantedGameId.clear();
        return false;
    }
    ourColour = detail.you;
    opponentName = detail.displayName;
    opponentId = detail.player;
    boardGameId = std::move(wantedGameId);
    // Cleared after the move, so that the moved-from string is left empty.
    wantedGameId.clear();
    // Flags from an earlier game must not carry over to this one.
    posted = refused = resultShown = false;
    dropMoveNotice();
    if (show) show(std::move(*game), rules::opposite(ourColour));
    if (hotSeat) hotSeat->setViewSide(ourColour);
    log("game on the board: " + std::to_string(detail.moves.size()) + " moves, you play " + colourName(ourColour));
    // The shell's answer is passed on as the result.
    return shell.onOnlineGame(boardInfo());
}

void OnlineGame::rebuildBoard(const net::GameDetail& detail, const std::string& reason) {
    std::optional<rules::Game> game = replayMoves(detail.moves);
    if (!game) {
        log("the server's moves could not be read");
        return;
    }
    if (replace) replace(std::move(*game));
    // The board now equals the server's moves, so no posted move is pending.
    posted = false;
    log("board rebuilt from the server (" + reason + "): " + std::to_string(detail.moves.size()) + " moves");
}

bool OnlineGame::syncBoard(MobileShell& shell, const net::OnlineView& view) {
    // Without a board there is nothing to keep in step.
    if (!hotSeat || !view.game || !boardGameId) return false;
    const net::GameDetail& detail = *view.game;
    const std::vector<std::string>& server = detail.moves;
    const std::vector<std::string> board = movesToText(hotSeat->game);
    const std::size_t nB = board.size(), nS = server.size();

    // After a refusal, nothing happens until a game read newer than the refusal's revision
    // arrives.
    if (refused) {
        if (refusedAtRevision >= view.gameRevision) return false;
        refused = false;
        if (board != server) {
            rebuildBoard(detail, "a move was refused");
            // The move jumped back; unless the service itself refused it, nothing else says so.
            if (refusedUnheard) failureNotice = NoticeKind::MoveNotSent;
        }
    } else if (board == server) {
        posted = false;
    } else if (nB == nS + 1 && samePrefix(board, server, nS) && ((nS % 2 == 0) == (ourColour == rules::Color::White))) {
        // Each ply is posted once; postedPly keeps later syncs from sending it again.
        if (!(posted && postedPly == nB)) {
            online->sendMove(*boardGameId, board.back(), static_cast<std::uint64_t>(detail.seq));
            postedPly = nB;
            posted = true;
            dropMoveNotice();
            log("move posted at ply " + std::to_string(nB));
        }
    } else if (nB + 1 == nS && samePrefix(server, board, nB)) {
        // During an animation nothing happens; the next sync tries again.
        if (!hotSeat->animation.active) {
            const std::optional<rules::Move> move = hotSeat->game.current.findMove(server.back());
            if (move && hotSeat->opponentToMove() && hotSeat->applyRemoteMove(*move))
                log("their move at ply " + std::to_string(nS));
            else
                rebuildBoard(detail, "their move does not fit the board");
        }
    } else if (!posted) {
        rebuildBoard(detail, "the board and the server disagree");
    }

    // Computed again, as the steps above may have changed the board.
    const bool serverHasBoard = movesToText(hotSeat->game) == server;
    // When the server ended a game whose moves match the board but the rules did not end it, the
    // server's end is taken.
    if (detail.status != "open" && serverHasBoard && !hotSeat->gameEnd &&
        hotSeat->game.result == rules::GameResult::Ongoing)
        hotSeat->endGame(serverEnd(detail));

    OnlineGameView info = boardInfo();
    // An end is the game's only once the server holds every move on the board: a final move of
    // the player's that the server refuses ends nothing.
    if (hotSeat->state == HotSeatState::GameOver && !hotSeat->animation.active && serverHasBoard) {
        std::uint8_t verdict = GameRow::kEnded;
        bool weResigned = false, theyResigned = false;
        // On a resignation the winner is the side that did not resign.
        if (hotSeat->gameEnd == GameEnd::WhiteResigned || hotSeat->gameEnd == GameEnd::BlackResigned) {
            const rules::Color winner =
                hotSeat->gameEnd == GameEnd::WhiteResigned ? rules::Color::Black : rules::Color::White;
            verdict = winner == ourColour ? GameRow::kWon : GameRow::kLost;
            weResigned = winner != ourColour;
            theyResigned = winner == ourColour;
        } else if (!hotSeat->gameEnd) {
            const std::optional<rules::Color> winner = rules::winner(hotSeat->game.result);
            verdict = !winner ? GameRow::kDrawn : *winner == ourColour ? GameRow::kWon : GameRow::kLost;
        }
        std::string_view reason = rules::resultText(hotSeat->game.result);
        constexpr std::string_view kDrawBy = "draw by ";
        // The "draw by " prefix is removed, so only the reason remains.
        if (reason.starts_with(kDrawBy)) reason.remove_prefix(kDrawBy.size());
        info.resultText = onlineResultText(verdict, weResigned, theyResigned, reason, opponentName);
        if (view.record) {
            for (const net::OpponentRecord& entry : view.record->opponents)
                if (entry.player == opponentId)
                    info.recordText = recordText(entry.record.wins, entry.record.losses, opponentName);
        }
    }
    const bool hasResult = !info.resultText.empty();
    bool changed = shell.onOnlineGame(info);
    // The result page opens once per game; loadGame resets resultShown.
    if (hasResult && !resultShown) {
        resultShown = true;
        log("game over: " + std::string(statusText(*hotSeat, true)));
        shell.openResultPage();
        changed = true;
    }
    return changed;
}

bool OnlineGame::leaveGame(MobileShell& shell) {
    if (leave) leave();
    // The view side returns to white, and the board forgets the game id; the game itself stays on
    // the server.
    if (hotSeat) hotSeat->setViewSide(rules::Color::White);
    boardGameId.reset();
    posted = refused = false;
    dropMoveNotice();
    log("left the game; it stays on the server");
    return shell.onOnlineGame(std::nullopt);
}

}  // namespace chess
