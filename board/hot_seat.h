#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/camera.h"
#include "board/pick_source.h"
#include "rules/game.h"
#include "rules/search.h"

namespace chess {

enum class HotSeatState : std::uint8_t {
    Idle = 0,             // nothing selected
    PieceSelected = 1,    // a piece of the side to move is selected, its targets known
    PromotionChoice = 2,  // a pawn move to the last rank waits for the choice of a piece
    GameOver = 3,         // the game has a result, or a GameEnd is held
};
std::string_view stateName(HotSeatState state);

// An end of the game that the rules do not know.
enum class GameEnd : std::uint8_t { WhiteResigned = 0, BlackResigned = 1, Aborted = 2 };
std::string_view gameEndText(GameEnd end);

// Board command codes, as the keys and buttons send them.
enum class Key : std::uint8_t { Esc = 0, Q = 1, R = 2, B = 3, N = 4, U = 5, F = 6, CtrlQ = 7 };

// The last move played, kept for its animation.
// How far a press may move, in points, before it drags instead of clicking: the game's
// threshold, on the board and in the shell, in the window and in the scripted replay alike.
inline constexpr float kDragThresholdPoints = 6;

struct MoveAnimation {
    rules::Position before{};
    rules::Move move = rules::kNoMove;
    float elapsed = 0;  // seconds
    bool active = false;
};

// The pieces of a promotion choice, in choice order.
inline constexpr std::array<rules::PieceType, 4> kChoicePieces = {rules::PieceType::Queen, rules::PieceType::Rook,
                                                                  rules::PieceType::Bishop, rules::PieceType::Knight};

// The squares of a promotion choice, in choice order: the promotion square and the three
// behind it toward the promoting side's own back rank.
std::array<int, 4> choiceSquares(int to, bool blackToMove);

// The game on the board: selection, promotion choice, moves, undo, outside moves and ends,
// the camera and pointer of the board view, and the move animation. Every reaction, refusals
// included, writes a trace line. Main thread only.
class HotSeat {
public:
    HotSeat(PickSource* pickSource, rules::Game game, int width, int height);
    HotSeat(PickSource* pickSource, const rules::Position& position, int width, int height);
    HotSeat(PickSource* pickSource, int width, int height);

    // Game control.
    void clickSquare(int square);  // -1: a click beside the board
    void command(Key key);
    void undo();
    void loadGame(rules::Game newGame);
    bool endGame(GameEnd end);               // false when the game is already over
    bool applyRemoteMove(rules::Move move);  // true when the move was played
    void applySearchResult(const rules::SearchResult& result);
    bool opponentToMove() const;
    int pickSquare(int x, int y) const;

    // Camera and pointer; coordinates are framebuffer pixels of the board view.
    void resize(int w, int h);
    const StartView& startView();
    OrbitView sideStartOrbit();
    void setViewSide(rules::Color side);
    void resetView();
    bool setPointerMetrics(float threshold, float scale);
    void pointerPressed(float x, float y);
    void pointerDragged(float x, float y);
    void pointerReleased(bool click, float x, float y);
    void tap(float x, float y);
    void zoom(float steps);  // positive steps move closer
    void orbitBy(float dx, float dy);

    // Animation and highlights.
    void update(float dt);
    float animationProgress() const;
    float thinkingPulse() const;
    int checkSquare() const;

    PickSource* pickSource;  // not owned
    rules::Game game;
    OrbitView orbit;
    Camera camera;
    int width = 1, height = 1;
    HotSeatState state = HotSeatState::Idle;
    int selected = -1;
    std::vector<int> targets;   // ascending, no repeats
    std::vector<int> captures;  // the targets whose move captures
    int promotionFrom = -1, promotionTo = -1;
    float dragThreshold = kDragThresholdPoints;  // points
    float pointerScale = 1;                      // pixels per point
    StartView startViewCache;
    int cacheWidth = 0, cacheHeight = 0;
    float cacheScale = 0;
    rules::Color viewSide = rules::Color::White;
    bool angleMoved = false, zoomed = false;
    bool pressed = false, dragging = false;
    PixelPoint pressPoint, lastPoint;
    int pressedSquare = -1;
    float animationSeconds = 0;  // 0: moves land at once
    MoveAnimation animation;
    bool pressedWhileAnimating = false;
    std::optional<rules::Color> opponentSide;  // the side not played at this board
    std::optional<GameEnd> gameEnd;
    float thinkingSeconds = 0;
    bool quitRequested = false;
    std::vector<std::string> traceLines;  // every line, never cleared
    std::ostream* echo = nullptr;         // not owned; gets "hot-seat: " + line

private:
    void trace(std::initializer_list<std::string_view> parts);
    void refuse(std::string_view code, int square = -1);
    void select(int square);
    void deselect();
    void computeTargets();
    void refreshTargets();
    void refreshState();
    void clearSelection();
    void openPromotion(int from, int to);
    void cancelPromotion();
    void choosePromotion(rules::PieceType type);
    void playMove(rules::Move move);
    void undoPly();
    bool applyScriptedMove(rules::Move move);
    void turnView();
    void refreshStartView();
    void refreshCamera();
    void refreshCameraAtStart();
    bool withinThreshold(float x, float y) const;
};

}  // namespace chess
