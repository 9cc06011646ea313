/*
 * Runs the board side of a window frame by frame and swaps online games in and out. frame draws
 * the scene from the board, advances it, installs an opponent with pending limits once the old one
 * is idle, then polls for a move. The local game is saved on the first online game and put back on
 * leaving.
 */
#include "app/game_session.h"

#include <cmath>
#include <utility>

#include "board/highlights.h"
#include "board/piece_instance.h"

namespace chess {

// E.g. 0.5 and NaN become 0.125, while 0.016 passes; a negative step passes unchanged.
float cappedFrameStep(float dt) { return std::isnan(dt) || dt > kMaxFrameStep ? kMaxFrameStep : dt; }

GameSession::GameSession(const std::filesystem::path& assetDirectory, const rules::Position& start, int width,
                         int height, const OpponentOptions& options, std::ostream* echo)
    : scene_(assetDirectory, {}),
      pick_(scene_.models()),
      board(&pick_, start, width, height),
      opponent_(std::make_unique<Opponent>(options.limits)) {
    board.echo = echo;
    board.animationSeconds = 0.3f;
    board.opponentSide = options.side;
}

void GameSession::frame(FrameSurface& surface, float dt) {
    scene_.pieces = pieceInstances(board);

    surface.bind();
    int width = surface.width(), height = surface.height();
    int originX = 0, originY = 0;
    if (boardViewport && boardViewport->w >= 1 && boardViewport->h >= 1) {
        width = boardViewport->w;
        height = boardViewport->h;
        // The viewport is measured from the top; GL's from the bottom.
        originX = boardViewport->x;
        // E.g. on a 900-pixel-high surface, a viewport at y 100 that is 600 high starts at GL y
        // 200.
        originY = surface.height() - boardViewport->y - boardViewport->h;
    }
    board.resize(width, height);
    scene_.draw(board.camera, buildOverlays(board), width, height, DrawOptions{.drawPieces = true}, originX, originY);

    board.update(cappedFrameStep(dt));

    // Limits are swapped only when no search is running, so a search in progress ends under the
    // old ones.
    if (pendingLimits && !opponent_->hasTask()) {
        opponent_ = std::make_unique<Opponent>(*pendingLimits);
        pendingLimits.reset();
    }
    if (savedLocal_) return;  // the computer does not play in an online game
    if (!board.opponentSide && !opponent_->hasTask()) return;
    // A running search is polled even with nobody left for it to play, so that it gets stopped.
    if (std::optional<rules::SearchResult> result = opponent_->poll(board)) board.applySearchResult(*result);
}

void GameSession::rebuildOpponent() {
    // Pending limits win over the current ones; either way they are cleared.
    const rules::SearchLimits limits = pendingLimits ? *pendingLimits : opponent_->limits;
    opponent_ = std::make_unique<Opponent>(limits);  // the old one stops and awaits its search
    pendingLimits.reset();
}

void GameSession::showOnlineGame(rules::Game game, rules::Color remoteSide) {
    // Only the first online game saves the local one, so going from one online game to another
    // keeps the original local game.
    if (!savedLocal_) {
        savedLocal_ = SavedLocal{board.game, board.opponentSide};
        rebuildOpponent();
    }
    board.loadGame(std::move(game));
    board.opponentSide = remoteSide;
}

void GameSession::replaceGame(rules::Game game) {
    if (savedLocal_) board.loadGame(std::move(game));
}

void GameSession::restoreLocalGame() {
    if (!savedLocal_) return;
    SavedLocal saved = std::move(*savedLocal_);
    savedLocal_.reset();
    board.loadGame(std::move(saved.game));
    board.opponentSide = saved.opponentSide;
}

}  // namespace chess
