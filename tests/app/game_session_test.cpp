/*
 * Drives a GameSession against an offscreen target inside a GL context, calling frame() as the
 * window loop would. The tests check how the session switches between the local game and an online
 * one, and when the computer opponent searches. They also cover when pending search limits take
 * effect, how the board viewport maps to GL coordinates, and how the frame step is capped. A trace
 * line starting with "engine " counts as the sign that the computer played a move.
 */
#include "app/game_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "board/gl/gl_offscreen.h"
#include "rules/notation.h"
#include "tests/support/board_support.h"
#include "tests/support/gl_context.h"

namespace chess {
namespace {

using namespace std::chrono_literals;
using rules::Color;
using testing::gameOf;
using testing::position;

// The window's part played by an offscreen target of a fixed size.
class OffscreenSurface final : public FrameSurface {
public:
    // Lets frame() render with no window; the size stays fixed for the surface's life.
    OffscreenSurface(int width, int height) : target_(width, height, 1) {}
    void bind() override { target_.bind(); }
    int width() const override { return target_.width(); }
    int height() const override { return target_.height(); }

private:
    OffscreenFramebuffer target_;
};

// The assets come from the build directory, so the build must have copied them there.
const std::string kAssets = std::string(ZIRN_BUILD_DIR) + "/assets";
// White's e-pawn already stands on e4 and black is to move, so a computer playing black has a move
// to make at once.
constexpr std::string_view kBlackToMove = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";

class GameSessionTest : public GlTest {
protected:
    // The default limits use depth 1 so that searches the tests wait for end quickly.
    std::unique_ptr<GameSession> makeSession(std::string_view fen, std::optional<Color> computer,
                                             rules::SearchLimits limits = {1, 0, nullptr}) {
        return std::make_unique<GameSession>(kAssets, position(fen), surface.width(), surface.height(),
                                             OpponentOptions{computer, limits}, nullptr);
    }

    // Runs frames as the window would, for a while or until the predicate holds.
    template <typename Done>
    bool framesUntil(GameSession& session, Done done, std::chrono::milliseconds patience = 30s) {
        // Each frame advances 0.1 s of game time; the 2 ms sleep gives the background search real
        // time to run. The function returns false once the patience is used up without the
        // predicate holding.
        const auto end = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < end) {
            session.frame(surface, 0.1f);
            if (done()) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    // Counts the computer's moves the board has traced.
    static std::size_t engineLines(const HotSeat& board) {
        std::size_t count = 0;
        for (const std::string& line : board.traceLines) count += line.starts_with("engine ");
        return count;
    }

    // The same 320x240 target serves makeSession's size and every frame.
    OffscreenSurface surface{320, 240};
};

TEST_F(GameSessionTest, ComputerStaysSilentInAnOnlineGameAndResumesWithTheLocalGame) {
    auto session = makeSession(kBlackToMove, Color::Black);
    HotSeat& board = session->board;

    // Black to move on the online board too, and black is the remote side: the board would let
    // the computer move, but an online game is never the computer's.
    session->showOnlineGame(gameOf("e2e4 e7e5 g1f3"), Color::Black);
    EXPECT_TRUE(session->onlineGameShown());
    EXPECT_TRUE(board.opponentToMove());
    // A short patience is enough here: the test only shows that no move comes, not that one does.
    EXPECT_FALSE(framesUntil(
        *session, [&] { return engineLines(board) > 0; }, 300ms));
    EXPECT_FALSE(session->opponent().hasTask());
    EXPECT_EQ(board.game.moves.size(), 3u);

    // A second online game and a replacement keep the first saved local game.
    session->showOnlineGame(gameOf("d2d4"), Color::White);
    // While online, a replacement changes the shown game, and the remote side given with it
    // (white) becomes the board's opponent side.
    session->replaceGame(gameOf("c2c4 e7e5"));
    EXPECT_EQ(rules::toFen(board.game.current), rules::toFen(gameOf("c2c4 e7e5").current));
    EXPECT_EQ(board.opponentSide, Color::White);

    session->restoreLocalGame();
    EXPECT_FALSE(session->onlineGameShown());
    EXPECT_EQ(rules::toFen(board.game.current), kBlackToMove);
    EXPECT_EQ(board.game.moves.size(), 0u);
    EXPECT_EQ(board.opponentSide, Color::Black);
    // After the restore the local computer is black again and must play exactly one move; waiting
    // for the animation to end lets the move count settle.
    ASSERT_TRUE(framesUntil(*session, [&] { return engineLines(board) == 1 && !board.animation.active; }));
    EXPECT_EQ(board.game.moves.size(), 1u);
    EXPECT_EQ(board.game.current.side, Color::White);
}

TEST_F(GameSessionTest, ShowingAnOnlineGameStopsTheLocalSearch) {
    // Depth 64 keeps the search running when the online game arrives.
    auto session = makeSession(kBlackToMove, Color::Black, {64, 0, nullptr});
    session->frame(surface, 0.02f);
    ASSERT_TRUE(session->opponent().hasTask());
    session->showOnlineGame(gameOf("e2e4"), Color::White);  // waits for the search to stop
    EXPECT_FALSE(session->opponent().hasTask());
    // Stopping the search keeps the configured limits.
    EXPECT_EQ(session->opponent().limits.depth, 64);
    // The stopped search's result is never played on the board.
    EXPECT_EQ(engineLines(session->board), 0u);
}

TEST_F(GameSessionTest, WithoutAnOnlineGameReplaceAndRestoreChangeNothing) {
    auto session = makeSession(rules::kStartFen, std::nullopt);
    session->board.clickSquare(rules::parseSquare("e2").value());
    const std::size_t traced = session->board.traceLines.size();
    session->replaceGame(gameOf("d2d4"));
    session->restoreLocalGame();
    EXPECT_EQ(session->board.traceLines.size(), traced);
    EXPECT_EQ(session->board.state, HotSeatState::PieceSelected);
    EXPECT_EQ(session->board.game.moves.size(), 0u);
}

// New limits stay in pendingLimits until the opponent has no task, then replace the old limits and
// clear pendingLimits.
TEST_F(GameSessionTest, LimitsWaitUntilTheComputerIsIdle) {
    auto session = makeSession(rules::kStartFen, Color::White, {64, 0, nullptr});
    session->frame(surface, 0.02f);
    ASSERT_TRUE(session->opponent().hasTask());

    session->pendingLimits = rules::SearchLimits{2, 500, nullptr};
    session->frame(surface, 0.02f);
    EXPECT_EQ(session->opponent().limits.depth, 64) << "a running search keeps its limits";
    EXPECT_TRUE(session->pendingLimits);

    // Two players now: the frame still polls the running search so that it gets stopped.
    session->board.opponentSide.reset();
    ASSERT_TRUE(framesUntil(*session, [&] { return !session->pendingLimits; }));
    EXPECT_FALSE(session->opponent().hasTask());
    EXPECT_EQ(session->opponent().limits.depth, 2);
    EXPECT_EQ(session->opponent().limits.timeMs, 500);
    EXPECT_EQ(engineLines(session->board), 0u);
}

TEST_F(GameSessionTest, TheBoardViewportTurnsIntoGlCoordinates) {
    auto session = makeSession(rules::kStartFen, std::nullopt);
    OffscreenSurface tall(800, 600);
    struct Case {
        std::optional<PixelRect> viewport;
        std::array<GLint, 4> expected;  // x, y, width, height of the GL viewport
    };
    // PixelRect counts y from the top, while GL counts it from the bottom, so GL y = 600 - y -
    // height. {0,40,800,500} gives 60 and {30,40,200,100} gives 460. A zero width or height falls
    // back to the whole 800x600 surface.
    const Case cases[] = {
        {std::nullopt, {0, 0, 800, 600}},
        {PixelRect{0, 100, 800, 500}, {0, 0, 800, 500}},
        {PixelRect{0, 40, 800, 500}, {0, 60, 800, 500}},
        {PixelRect{30, 40, 200, 100}, {30, 460, 200, 100}},
        {PixelRect{30, 40, 0, 100}, {0, 0, 800, 600}},
        {PixelRect{30, 40, 200, 0}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        session->boardViewport = c.viewport;
        session->frame(tall, 0.02f);
        std::array<GLint, 4> viewport{};
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        EXPECT_EQ(viewport, c.expected);
        // The board's own size follows the viewport rather than the surface.
        EXPECT_EQ(session->board.width, c.expected[2]);
        EXPECT_EQ(session->board.height, c.expected[3]);
    }
}

TEST_F(GameSessionTest, TheFrameStepIsCappedAtAnEighthOfASecond) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Steps above 0.125 s and NaN become 0.125; zero and negative steps pass through unchanged.
    const std::pair<float, float> steps[] = {{1, 0.125f},    {nan, 0.125f}, {0.125f, 0.125f},
                                             {0.05f, 0.05f}, {0, 0},        {-1, -1}};
    for (auto [step, capped] : steps) EXPECT_EQ(cappedFrameStep(step), capped) << step;

    // Through a frame: a move animating for 0.3 s advances by the capped step.
    auto session = makeSession(rules::kStartFen, std::nullopt);
    testing::act(session->board, "e2 e4");
    ASSERT_TRUE(session->board.animation.active);
    // A 1 s step advances the animation by only 0.125 s, and the NaN step that follows adds
    // another 0.125 s, for 0.25 s in all.
    session->frame(surface, 1);
    EXPECT_FLOAT_EQ(session->board.animation.elapsed, 0.125f);
    session->frame(surface, nan);
    EXPECT_FLOAT_EQ(session->board.animation.elapsed, 0.25f);
}

// The constructor throws when the asset directory holds nothing, so no half-built session can
// exist.
TEST_F(GameSessionTest, MissingAssetsLeaveNoSession) {
    EXPECT_THROW(GameSession(std::filesystem::temp_directory_path() / "zirn-no-assets-here", rules::startPosition(), 64,
                             64, OpponentOptions{}, nullptr),
                 std::runtime_error);
}

}  // namespace
}  // namespace chess
