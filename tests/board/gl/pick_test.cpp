/*
 * Compares two ways of turning a pixel into a board square. ScenePick is built from the loaded
 * models and names a piece's own square when the pixel lands on the piece. PlanePick names the
 * square where the view ray meets the board. A HotSeat board supplies the camera, view size and
 * pieces. The models and the ScenePick are made once per suite in static members. Further tests
 * check PickRenderer's one-pixel squareAt against its whole index image, and its error for a piece
 * type with no model.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

#include "board/assets/model_checks.h"
#include "board/gl/pick_renderer.h"
#include "board/gl/scene_pick.h"
#include "board/hot_seat.h"
#include "board/plane_pick.h"
#include "tests/support/gl_context.h"
#include "tests/support/index_image.h"

namespace chess {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(ZIRN_BUILD_DIR) / "assets";
constexpr int kWidth = 640, kHeight = 480;

class PickTest : public GlTest {
protected:
    // The GL context is set up before the models are loaded, and ScenePick is built from models_,
    // which must outlive it.
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        models_ = std::make_unique<SceneModels>();
        loadSceneModels(*models_, kAssets);
        scenePick_ = std::make_unique<ScenePick>(*models_);
    }
    static void TearDownTestSuite() {
        // ScenePick is reset before the GL context is torn down.
        scenePick_.reset();
        GlTest::TearDownTestSuite();
    }

    static std::pair<int, int> pixelOf(const HotSeat& board, Vec3 point) {
        const PixelPoint p = board.camera.project(point, board.width, board.height);
        // floor rounds negative coordinates down, where int() alone would round them toward zero.
        return {int(std::floor(p.x)), int(std::floor(p.y))};
    }

    static inline std::unique_ptr<SceneModels> models_;
    static inline std::unique_ptr<ScenePick> scenePick_;
    PlanePick plane_;
};

TEST_F(PickTest, BothPicksNameEveryEmptySquareAtItsCentre) {
    HotSeat board(scenePick_.get(), kWidth, kHeight);
    for (rules::Color side : {rules::Color::White, rules::Color::Black}) {
        board.setViewSide(side);
        // Squares 16 to 47 are the four middle ranks, empty at the start, so nothing covers their
        // centres.
        for (int square = 16; square < 48; ++square) {
            const SquareXZ c = centreOfSquare(square);
            const auto [x, y] = pixelOf(board, {c.x, 0, c.z});
            EXPECT_EQ(scenePick_->pick(board, x, y), square) << square;
            EXPECT_EQ(plane_.pick(board, x, y), square) << square;
        }
    }
}

TEST_F(PickTest, APiecesHeadNamesItsOwnSquareOnlyThroughTheScene) {
    HotSeat board(scenePick_.get(), kWidth, kHeight);
    for (int square : {4, 3, 59, 60}) {  // the kings and queens, tall enough to cover the squares behind
        const SquareXZ c = centreOfSquare(square);
        const rules::PieceType type = board.game.current.board[square].type;
        // The point at 90% of the piece's height lands on its head, which hides the board behind
        // it.
        const auto [x, y] = pixelOf(board, {c.x, pieceHeight(type) * 0.9f, c.z});
        EXPECT_EQ(scenePick_->pick(board, x, y), square);
        EXPECT_NE(plane_.pick(board, x, y), square) << "the ray meets the board behind the piece";
    }
}

TEST_F(PickTest, OffTheSquaresAndOutsideTheViewIsNoSquare) {
    HotSeat board(scenePick_.get(), kWidth, kHeight);
    const auto [fx, fy] = pixelOf(board, {0, 0, 0.25f});  // on White's frame
    for (PickSource* source : {static_cast<PickSource*>(scenePick_.get()), static_cast<PickSource*>(&plane_)}) {
        EXPECT_EQ(source->pick(board, fx, fy), -1);
        // Pixel (2,2) is a corner off the board; x -1 and y kHeight both lie just outside the
        // view.
        EXPECT_EQ(source->pick(board, 2, 2), -1);
        EXPECT_EQ(source->pick(board, -1, kHeight / 2), -1);
        EXPECT_EQ(source->pick(board, kWidth / 2, kHeight), -1);
    }
}

TEST_F(PickTest, OnePixelPicksAgreeWithTheWholeIndexImage) {
    constexpr int w = 320, h = 240;
    HotSeat board(scenePick_.get(), w, h);
    // Moves the piece on square 12 to square 28.
    board.clickSquare(12);
    board.clickSquare(28);  // a piece off its start square
    const PickRenderer renderer(*models_);
    const std::vector<PieceInstance> pieces = pieceInstances(board);
    const Image image = renderer.renderImage(board.camera, pieces, w, h);
    int onSquares = 0;
    // Samples a sparse grid of pixels, every 31 rows and 43 columns.
    for (int y = 7; y < h; y += 31)
        for (int x = 11; x < w; x += 43) {
            const int whole = indexImageSquare(image, x, y);
            ASSERT_EQ(renderer.squareAt(board.camera, pieces, w, h, x, y), whole) << x << "," << y;
            onSquares += whole >= 0;
        }
    // At least 15 samples must fall on squares, so the comparison is not satisfied by background
    // alone.
    EXPECT_GE(onSquares, 15);
}

TEST_F(PickTest, TheIndexImageHoldsSquareNumbersOnBlack) {
    HotSeat board(scenePick_.get(), kWidth, kHeight);
    const Image image = PickRenderer(*models_).renderImage(board.camera, pieceInstances(board), kWidth, kHeight);
    ASSERT_TRUE(image.wellFormed());
    const std::set<int> values = testing::indexImageValues(image);
    // The 65 distinct values are the 64 square numbers plus the background.
    EXPECT_EQ(values.size(), 65u);
    // A background pixel holds 0 in red and reads back as square -1.
    EXPECT_EQ(image.pixel(0, 0)[0], 0);
    EXPECT_EQ(indexImageSquare(image, 0, 0), -1);
    // x equal to kWidth is one past the right edge and gives -1.
    EXPECT_EQ(indexImageSquare(image, kWidth, 0), -1);
}

TEST_F(PickTest, AnUnknownPieceTypeThrows) {
    const PickRenderer renderer(*models_);
    // PieceType::None has no model.
    const std::vector<PieceInstance> pieces = {{0, 0, rules::Color::White, rules::PieceType::None, {}}};
    try {
        renderer.squareAt(defaultCamera(), pieces, kWidth, kHeight, 10, 10);
        FAIL() << "picked";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no asset for this piece type");
    }
    GLboolean scissor = GL_TRUE;
    glGetBooleanv(GL_SCISSOR_TEST, &scissor);
    // After the throw the scissor test is disabled again.
    EXPECT_EQ(scissor, GL_FALSE);
}

}  // namespace
}  // namespace chess
