/*
 * Checks what the board hands the renderer, both while a move slides and while it stands still:
 * the piece instances from pieceInstances and the overlay list from buildOverlays. The Animated
 * fixture builds a HotSeat, replays clicks through act and leaves an animation running. Tests then
 * step it with update, or set animation.elapsed directly, and read the in-between state. Expected
 * overlays are built with the square, disc, ring and marker helpers and compared whole, so their
 * order is part of what is tested.
 */
#include "board/highlights.h"

#include <gtest/gtest.h>

#include "board/hot_seat.h"
#include "board/piece_instance.h"
#include "tests/support/board_support.h"

namespace chess {
namespace {

using rules::Color;
using rules::PieceType;
using testing::act;
using testing::gameOf;
using testing::position;

// Square index from a name such as e2: file plus eight times rank, so e2 gives 4 + 8 * 1 = 12.
// Nothing is checked; the name must be two characters from a1 to h8.
constexpr int sq(std::string_view name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// Linear search for the instance standing on a square, nullptr if none. The pointer points into
// the vector, so the caller must keep the vector alive while using it.
const PieceInstance* pieceOn(const std::vector<PieceInstance>& pieces, std::string_view square) {
    for (const PieceInstance& p : pieces)
        if (p.file == sq(square) % 8 && p.rank == sq(square) / 8) return &p;
    return nullptr;
}

// Horizontal distance a piece covers between two squares, which is its x offset at full progress.
float slideX(std::string_view from, std::string_view to) {
    return centreOfSquare(sq(to)).x - centreOfSquare(sq(from)).x;
}

// Every test starts from a running 0.3 second animation on a 1280 by 960 board. A failing ASSERT
// inside start only returns from start, not from the calling test.
struct Animated : ::testing::Test {
    testing::ScriptedPick pick;
    std::unique_ptr<HotSeat> board;

    void start(std::string_view fen, std::string_view clicks) {
        board = std::make_unique<HotSeat>(&pick, position(fen), 1280, 960);
        board->animationSeconds = 0.3f;
        act(*board, clicks);
        ASSERT_TRUE(board->animation.active);
    }
};

TEST_F(Animated, ArrivesWithTheThirdTenthOfASecond) {
    start(rules::kStartFen, "e2 e4");
    board->update(0.1f);
    board->update(-5);  // no time passes
    board->update(0.1f);
    // After 0.2 seconds of real time the slide is still running; the third tenth reaches
    // animationSeconds and ends it, leaving three lines: select, move and arrive.
    EXPECT_TRUE(board->animation.active);
    board->update(0.1f);
    EXPECT_FALSE(board->animation.active);
    EXPECT_EQ(board->traceLines.back(), "arrive e2e4");
    EXPECT_EQ(board->traceLines.size(), 3u);
    EXPECT_EQ(board->animationProgress(), 1);
}

// Progress follows smoothstep 3t² − 2t³ with t = elapsed / 0.3. For elapsed 0.075, t = 0.25,
// giving 3 · 0.0625 − 2 · 0.015625 = 5/32; 0.225 gives t = 0.75 and 27/32.
TEST_F(Animated, ProgressIsSmoothstep) {
    start(rules::kStartFen, "e2 e4");
    const float dz = centreOfSquare(sq("e4")).z - centreOfSquare(sq("e2")).z;
    struct Case {
        float elapsed, progress;
    };
    for (const Case& c : {Case{0, 0}, {0.075f, 5.0f / 32}, {0.15f, 0.5f}, {0.225f, 27.0f / 32}}) {
        board->animation.elapsed = c.elapsed;
        EXPECT_NEAR(board->animationProgress(), c.progress, 1e-6f);
        const auto pieces = pieceInstances(*board);
        // While sliding, the pawn is still reported on e2, offset along z by dz times progress,
        // and nothing stands on e4 yet.
        const PieceInstance* pawn = pieceOn(pieces, "e2");
        ASSERT_TRUE(pawn);
        EXPECT_NEAR(pawn->offset.z, dz * c.progress, 1e-6f);
        EXPECT_EQ(pawn->offset.x, 0);
        EXPECT_EQ(pawn->offset.y, 0);
        EXPECT_FALSE(pieceOn(pieces, "e4"));
    }
}

// Both castlings are checked at elapsed 0.15, which is progress 0.5, so king and rook each show
// half their x slide. The unmoved rook and Black's rook on h8 keep a zero offset.
TEST_F(Animated, CastlingRookSlidesToo) {
    struct Case {
        std::string_view clicks, king, kingTo, rook, rookTo;
    };
    for (const Case& c : {Case{"e1 g1", "e1", "g1", "h1", "f1"}, Case{"e1 c1", "e1", "c1", "a1", "d1"}}) {
        start("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", c.clicks);
        board->animation.elapsed = 0.15f;
        const auto pieces = pieceInstances(*board);
        EXPECT_NEAR(pieceOn(pieces, c.king)->offset.x, slideX(c.king, c.kingTo) / 2, 1e-6f);
        EXPECT_NEAR(pieceOn(pieces, c.rook)->offset.x, slideX(c.rook, c.rookTo) / 2, 1e-6f);
        const std::string_view other = c.rook == "h1" ? "a1" : "h1";
        EXPECT_EQ(pieceOn(pieces, other)->offset, Vec3{});
        EXPECT_EQ(pieceOn(pieces, "h8")->offset, Vec3{});
    }
}

TEST_F(Animated, CapturedPiecesStayUntilArrival) {
    // exd6 en passant: the black pawn on d5 stays until the move arrives.
    start("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5 d6");
    auto pieces = pieceInstances(*board);
    ASSERT_TRUE(pieceOn(pieces, "d5"));
    EXPECT_EQ(pieceOn(pieces, "d5")->color, Color::Black);
    // Two kings and two pawns: the captured pawn still counts while the move slides.
    EXPECT_EQ(pieces.size(), 4u);
    // One 0.3 second update completes the slide, and only then does the captured pawn disappear.
    board->update(0.3f);
    pieces = pieceInstances(*board);
    EXPECT_FALSE(pieceOn(pieces, "d5"));
    EXPECT_EQ(pieceOn(pieces, "d6")->type, PieceType::Pawn);
    EXPECT_EQ(pieces.size(), 3u);
}

// During the slide the selection and target overlays are gone and only one marker remains. It
// belongs to the side that moved, not to Black who is now to move: its colour and z of 0.25 match
// marker(Color::White). The pawn is still drawn from e2.
TEST_F(Animated, HighlightsShrinkToTheMoversMarker) {
    start(rules::kStartFen, "e2 e4");
    const auto items = buildOverlays(*board);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].colour, 0xD8BA8Cu);
    EXPECT_EQ(items[0].centre.z, 0.25f);
    EXPECT_TRUE(pieceOn(pieceInstances(*board), "e2"));
}

// A White promotion opens a choice on e8, e7, e6 and e5. These hold queen, rook, bishop and knight
// and are appended as the last four instances, in that order, with zero offsets.
TEST(PieceInstances, PromotionChoiceOffersFourPieces) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, position("7k/4P3/8/4p3/8/4N3/8/K7 w - - 0 1"), 100, 100);
    act(board, "e7 e8");
    ASSERT_EQ(board.state, HotSeatState::PromotionChoice);
    const auto pieces = pieceInstances(board);
    const std::vector<PieceInstance> tail(pieces.end() - 4, pieces.end());
    EXPECT_EQ(tail, (std::vector<PieceInstance>{{4, 7, Color::White, PieceType::Queen, {}},
                                                {4, 6, Color::White, PieceType::Rook, {}},
                                                {4, 5, Color::White, PieceType::Bishop, {}},
                                                {4, 4, Color::White, PieceType::Knight, {}}}));
    // The pawn and the black pawn on e5 are hidden behind the choice; e3 and the kings remain.
    EXPECT_EQ(pieces.size(), 4u + 3u);
    EXPECT_EQ(pieceOn(pieces, "e3")->type, PieceType::Knight);

    const auto items = buildOverlays(board);
    // Five overlays: one highlight per choice square in the same order, then a fifth item that
    // this test leaves unchecked.
    ASSERT_EQ(items.size(), 5u);
    const int squares[] = {sq("e8"), sq("e7"), sq("e6"), sq("e5")};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(items[k].kind, OverlayKind::Square);
        EXPECT_EQ(items[k].colour, 0xF2C14Eu);
        EXPECT_FLOAT_EQ(items[k].alpha, 0.45f);
        EXPECT_EQ(items[k].centre.x, centreOfSquare(squares[k]).x);
        EXPECT_EQ(items[k].centre.z, centreOfSquare(squares[k]).z);
    }
}

// The default constructor holds the starting position, listed square by square from a1 (file 0,
// rank 0) to h8 (file 7, rank 7), with every offset zero.
TEST(PieceInstances, StillBoardInSquareOrder) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, 100, 100);
    const auto pieces = pieceInstances(board);
    ASSERT_EQ(pieces.size(), 32u);
    EXPECT_EQ(pieces.front(), (PieceInstance{0, 0, Color::White, PieceType::Rook, {}}));
    EXPECT_EQ(pieces.back(), (PieceInstance{7, 7, Color::Black, PieceType::Rook, {}}));
}

// Expected highlight for a square: centred on it at height 0.001, colour and alpha as given, every
// other numeric field zero.
Overlay square(int at, std::uint32_t colour, float alpha) {
    const SquareXZ c = centreOfSquare(at);
    return {OverlayKind::Square, {c.x, 0.001f, c.z}, 0, 0, colour, alpha, 0, 0};
}
// Expected disc for a quiet target: height 0.001, one size value of 0.012, colour 0x6FA8DC at
// alpha 0.7.
Overlay disc(int at) {
    const SquareXZ c = centreOfSquare(at);
    return {OverlayKind::Disc, {c.x, 0.001f, c.z}, 0.012f, 0, 0x6FA8DC, 0.7f, 0, 0};
}
Overlay ring(int at) {
    const SquareXZ c = centreOfSquare(at);
    return {OverlayKind::Ring, {c.x, 0.001f, c.z}, 0.028f, 0.022f, 0x6FA8DC, 0.7f, 0, 0};
}
Overlay marker(Color side) {
    return {OverlayKind::Disc,
            {0, 0.005f, side == Color::White ? 0.25f : -0.25f},
            0.008f,
            0,
            side == Color::White ? 0xD8BA8Cu : 0x3B2B22u,
            1,
            0,
            0};
}
using Items = std::vector<Overlay>;

// Overlays come in this order: the selected square, then targets in ascending square order, then
// the marker. In the capture case d5 (35) precedes e5 (36), and the enemy pawn's square gets a
// ring instead of a disc.
TEST(Overlays, SelectionTargetsAndTurn) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, 100, 100);
    EXPECT_EQ(buildOverlays(board), Items{marker(Color::White)});
    act(board, "e2");
    EXPECT_EQ(buildOverlays(board),
              (Items{square(sq("e2"), 0xF2C14E, 0.45f), disc(sq("e3")), disc(sq("e4")), marker(Color::White)}));
    HotSeat capture(&pick, gameOf("e2e4 d7d5"), 100, 100);
    act(capture, "e4");
    EXPECT_EQ(buildOverlays(capture),
              (Items{square(sq("e4"), 0xF2C14E, 0.45f), ring(sq("d5")), disc(sq("e5")), marker(Color::White)}));
}

// With the queen on h5 and f7 vacated, the black king on e8 is in check. The red check square
// precedes the marker. Once a piece is selected, the selection comes first and the check square
// stays just before the marker.
TEST(Overlays, CheckMarkBeforeTheMarker) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, gameOf("e2e4 f7f6 d1h5"), 100, 100);
    EXPECT_EQ(board.checkSquare(), sq("e8"));
    EXPECT_EQ(buildOverlays(board), (Items{square(sq("e8"), 0xD9534F, 0.55f), marker(Color::Black)}));
    act(board, "g7");
    const Items items = buildOverlays(board);
    EXPECT_EQ(items[0], square(sq("g7"), 0xF2C14E, 0.45f));
    EXPECT_EQ(items[items.size() - 2], square(sq("e8"), 0xD9534F, 0.55f));
}

// With the computer on Black and Black to move, three 0x7FD6F5 rectangles near z = -0.25 precede
// Black's marker, and their alpha equals thinkingPulse. The pulse is 1 at the start, 0.75 after
// 0.6 seconds and 1 again after 1.2.
TEST(Overlays, ThinkingFramePulsesOnTheComputersSide) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, gameOf("e2e4"), 100, 100);
    board.opponentSide = Color::Black;
    auto bars = [&](float alpha) {
        return Items{{OverlayKind::Rect, {0, 0.005f, -0.25f}, 0, 0, 0x7FD6F5, alpha, 0.258f, 0.008f},
                     {OverlayKind::Rect, {-0.25f, 0.005f, -0.121f}, 0, 0, 0x7FD6F5, alpha, 0.008f, 0.121f},
                     {OverlayKind::Rect, {0.25f, 0.005f, -0.121f}, 0, 0, 0x7FD6F5, alpha, 0.008f, 0.121f},
                     marker(Color::Black)};
    };
    EXPECT_EQ(buildOverlays(board), bars(1));
    board.update(0.6f);
    EXPECT_NEAR(board.thinkingPulse(), 0.75f, 1e-6f);
    Items half = buildOverlays(board);
    ASSERT_EQ(half.size(), 4u);
    EXPECT_NEAR(half[0].alpha, 0.75f, 1e-6f);
    board.update(0.6f);
    EXPECT_NEAR(board.thinkingPulse(), 1, 1e-6f);
    // A move ends the thinking time.
    rules::SearchResult result;
    result.best = testing::move(board, "e7e5");
    result.hasMove = true;
    board.applySearchResult(result);
    // Applying the engine's move resets thinkingSeconds. Updates while White, the human side, is
    // to move leave it at zero.
    EXPECT_EQ(board.thinkingSeconds, 0);
    board.update(0.6f);
    EXPECT_EQ(board.thinkingSeconds, 0);
}

// On a finished game kings are marked in 0x7FB069 and no turn marker or check mark is drawn. An
// abort marks nothing, a resignation marks the winner's king, stalemate marks both kings and
// checkmate marks the mating side's king. checkSquare stays -1 even though White's king stands in
// check in the mated position.
TEST(Overlays, GameOverMarksKings) {
    struct Case {
        std::string_view fen;
        std::optional<GameEnd> end;
        Items items;
    };
    const std::string_view start = rules::kStartFen;
    const Case cases[] = {
        {start, GameEnd::Aborted, {}},
        {start, GameEnd::WhiteResigned, {square(sq("e8"), 0x7FB069, 0.55f)}},
        {start, GameEnd::BlackResigned, {square(sq("e1"), 0x7FB069, 0.55f)}},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {}, {square(sq("g6"), 0x7FB069, 0.55f), square(sq("h8"), 0x7FB069, 0.55f)}},
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", {}, {square(sq("e8"), 0x7FB069, 0.55f)}},
    };
    for (const Case& c : cases) {
        testing::ScriptedPick pick;
        HotSeat board(&pick, position(c.fen), 100, 100);
        // Cases without an end value are over by the position itself, through stalemate or
        // checkmate.
        if (c.end) board.endGame(*c.end);
        EXPECT_EQ(buildOverlays(board), c.items) << c.fen;
        EXPECT_EQ(board.checkSquare(), -1);
    }
}

}  // namespace
}  // namespace chess
