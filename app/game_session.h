#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>

#include "app/run_options.h"
#include "board/camera.h"
#include "board/gl/frame_surface.h"
#include "board/gl/scene.h"
#include "board/gl/scene_pick.h"
#include "board/hot_seat.h"
#include "board/opponent.h"
#include "rules/game.h"
#include "rules/piece.h"
#include "rules/position.h"
#include "rules/search.h"

namespace chess {

// The board side of a window run: the 3D scene, square picking, the game on the board and
// the computer opponent, advanced by one board frame per window frame. While an online game
// is on the board the local game waits aside and the computer does not play. Main thread only,
// with the window's GL context current from construction to destruction.
class GameSession {
public:
    // Loads the models and builds the GL objects; throws the asset, model and GL errors, and
    // then nothing of the session survives. The board echoes its trace lines on `echo` (may be null).
    GameSession(const std::filesystem::path& assetDirectory, const rules::Position& start, int width, int height,
                const OpponentOptions& options, std::ostream* echo);
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Draws the board into the surface (into the board viewport when one is set), advances the
    // board by the time step (capped at 0.125 s), applies pending limits once the computer is
    // idle, and plays the computer's move when it is ready.
    void frame(FrameSurface& surface, float dt);

    // Puts an online game on the board; the remote side becomes the board's opponent side.
    // The first call keeps the local game aside and stops the computer's search.
    void showOnlineGame(rules::Game game, rules::Color remoteSide);
    // Replaces the online game on the board; nothing without one.
    void replaceGame(rules::Game game);
    // Brings back the local game and its opponent side; nothing without an online game.
    void restoreLocalGame();
    // A new computer opponent from the pending limits (or the current ones); stops and awaits
    // a running search.
    void rebuildOpponent();

    bool onlineGameShown() const { return savedLocal_.has_value(); }
    const Opponent& opponent() const { return *opponent_; }

private:
    struct SavedLocal {
        rules::Game game;
        std::optional<rules::Color> opponentSide;
    };

    Scene scene_;
    ScenePick pick_;

public:
    HotSeat board;
    std::optional<rules::SearchLimits> pendingLimits;  // chosen in the menu, not applied yet
    std::optional<PixelRect> boardViewport;            // framebuffer pixels, origin top-left

private:
    std::unique_ptr<Opponent> opponent_;
    std::optional<SavedLocal> savedLocal_;
};

// The longest time step one board frame advances by; NaN counts as this long.
inline constexpr float kMaxFrameStep = 0.125f;
float cappedFrameStep(float dt);

}  // namespace chess
