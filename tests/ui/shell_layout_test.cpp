/*
 * Checks the shell's layout against hand-worked numbers, both through a configured MobileShell
 * over a HotSeat board and by calling layOutShell directly. Most tests compare the text lines of
 * describeLayout, which reports the screen, the layout and the control rectangles as rounded
 * numbers. The others test the pieces that layout depends on: screen classification and scale,
 * clamping of the UI scale, pixel rounding of the board, the number formatters, degenerate windows
 * and the drawn board's top. A Shell fixture starts unconfigured, so each test chooses its own
 * screen.
 */
#include "ui/shell/shell_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "board/hot_seat.h"
#include "tests/support/board_support.h"
#include "tests/ui/generated_atlas.h"
#include "ui/shell/board_top.h"
#include "ui/shell/layout_report.h"
#include "ui/shell/mobile_shell.h"
#include "ui/text/text_measures.h"

namespace chess {
namespace {

using Lines = std::vector<std::string>;
using ui::testing::generatedAtlas;

// Unlike ShellTest, this fixture passes no callbacks and never calls configure in SetUp, so
// boardPixels stays empty until a test configures a screen.
struct Shell : ::testing::Test {
    testing::ScriptedPick pick;
    HotSeat board{&pick, 1280, 960};
    MobileShell shell{&board, &generatedAtlas(), "1.6.2", {}, kDragThresholdPoints};
};

// Worked out by hand from the metric sets, with the status texts measured in the generated
// DejaVu Sans atlas (at 16 pt the tallest wraps to 3 lines within 108 pt and stays on one line
// within 354 pt; at 17.6 pt 3 lines within 126 pt) and the drawn board's top at its start view
// (53.907 pt in a 366 pt square board at scale 2, 22.380 pt in 236 pt and 16.690 pt in 176 pt
// at scale 1).
struct ReportCase {
    const char* name;
    int width, height, framebufferWidth;
    Lines lines;
};

// clang-format off
const ReportCase kReportCases[] = {
    {"desktop default, tablet landscape", 1280, 960, 1280,
     {"ui: screen 1280x960 pt at scale 1.000, tablet",
      "ui: layout landscape, board area 12,12 1104x936 px, status 1128,12 140x80 pt, control 64.0 gap 12.0 pt, fits yes",
      "ui: controls Undo 1128,808 64x64 pt centre 1160,840, Flip 1204,808 64x64 pt centre 1236,840, "
      "Reset 1128,884 64x64 pt centre 1160,916, Menu 1204,884 64x64 pt centre 1236,916"}},
    {"phone landscape", 844, 390, 844,
     {"ui: screen 844x390 pt at scale 1.000, phone",
      "ui: layout landscape, board area 12,12 688x366 px, status 712,12 120x72 pt, control 56.0 gap 8.0 pt, fits yes",
      "ui: controls Undo 712,258 56x56 pt centre 740,286, Flip 776,258 56x56 pt centre 804,286, "
      "Reset 712,322 56x56 pt centre 740,350, Menu 776,322 56x56 pt centre 804,350"}},
    // Slots of 85.5 pt stretched across 366 pt; halves round to even.
    {"phone portrait at scale 2", 390, 844, 780,
     {"ui: screen 390x844 pt at scale 2.000, phone",
      "ui: layout portrait, board area 24,316 732x732 px, status 12,536 366x32 pt, control 56.0 gap 8.0 pt, fits yes",
      "ui: controls Undo 12,576 86x56 pt centre 55,604, Flip 106,576 86x56 pt centre 148,604, "
      "Reset 199,576 86x56 pt centre 242,604, Menu 292,576 86x56 pt centre 335,604"}},
    // 4 x 56 + 3 x 4 = 236: the gap gives way and the controls just fit.
    {"controls just fit", 260, 600, 260,
     {"ui: screen 260x600 pt at scale 1.000, phone",
      "ui: layout portrait, board area 12,109 236x236 px, status 12,357 236x52 pt, control 56.0 gap 4.0 pt, fits yes",
      "ui: controls Undo 12,413 56x56 pt centre 40,441, Flip 72,413 56x56 pt centre 100,441, "
      "Reset 132,413 56x56 pt centre 160,441, Menu 192,413 56x56 pt centre 220,441"}},
    // The least size, 48, still needs 204 pt of 176.
    {"controls no longer fit", 200, 600, 200,
     {"ui: screen 200x600 pt at scale 1.000, phone",
      "ui: layout portrait, board area 12,146 176x176 px, status 12,334 176x52 pt, control 48.0 gap 4.0 pt, fits NO",
      "ui: controls Undo 12,390 48x48 pt centre 36,414, Flip 64,390 48x48 pt centre 88,414, "
      "Reset 116,390 48x48 pt centre 140,414, Menu 168,390 48x48 pt centre 192,414"}},
};
// clang-format on

TEST_F(Shell, ReportsTheLayoutOfEachScreen) {
    // All cases run in order on one shell, so any state carried over from the previous screen
    // would show up as a mismatch in the next case's lines.
    for (const ReportCase& c : kReportCases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(shell.configure(screenMetricsFor(c.width, c.height, c.framebufferWidth)));
        EXPECT_EQ(describeLayout(shell), c.lines);
    }
}

// The Multiplayer button and the online control row, from the layout core directly.
TEST(LayoutReport, MultiplayerButtonAndOnlineRow) {
    const ui::TextAtlas& atlas = generatedAtlas();
    // The board top is taken at scale 2, matching the 780 px framebuffer over 390 pt that
    // screenMetricsFor turns into scale 2.
    const BoardTopFunction boardTop = [](float w, float h) { return drawnBoardTop(w, h, 2); };
    ScreenMetrics screen = screenMetricsFor(390, 844, 780);
    // With the last argument true the layout gains a Multiplayer row. The status ends at 504 + 32
    // = 536, the row starts one 8 pt gap later at 544, and the controls follow at 544 + 56 + 8 =
    // 608, which pushes the board up from 316 to 252 px.
    ShellLayout layout = layOutShell(390, 844, {}, phoneMetrics(), measuredStatusTextHeight(atlas, 16), boardTop,
                                     widestStatusWord(atlas, 16), true);
    // kOnlineControls puts Resign in the first slot, where the local set has Undo.
    EXPECT_EQ(describeLayout(screen, layout, boardPixelsOf(layout.board, 2), kOnlineControls),
              (Lines{"ui: screen 390x844 pt at scale 2.000, phone",
                     "ui: layout portrait, board area 24,252 732x732 px, status 12,504 366x32 pt, control 56.0 gap 8.0 "
                     "pt, fits yes",
                     "ui: controls Resign 12,608 86x56 pt centre 55,636, Flip 106,608 86x56 pt centre 148,636, "
                     "Reset 199,608 86x56 pt centre 242,636, Menu 292,608 86x56 pt centre 335,636, "
                     "Multiplayer 12,544 366x56 pt centre 195,572"}));

    screen = screenMetricsFor(1280, 960, 1280);
    // With no board top function and the tablet set, the Multiplayer button sits one 64 pt control
    // and a 12 pt gap above the Undo row: 808 - 12 - 64 = 732.
    layout = layOutShell(1280, 960, {}, tabletMetrics(), measuredStatusTextHeight(atlas, 17.6f), {},
                         widestStatusWord(atlas, 17.6f), true);
    // Only the third line, the controls, is compared here.
    EXPECT_EQ(describeLayout(screen, layout, boardPixelsOf(layout.board, 1), kLocalControls)[2],
              "ui: controls Undo 1128,808 64x64 pt centre 1160,840, Flip 1204,808 64x64 pt centre 1236,840, "
              "Reset 1128,884 64x64 pt centre 1160,916, Menu 1204,884 64x64 pt centre 1236,916, "
              "Multiplayer 1128,732 140x64 pt centre 1198,764");
}

TEST(LayoutReport, NumberFormats) {
    // Halves round to even, so 84.5 gives 84 and 85.5 gives 86. The width -0.2 prints as "-0" and
    // 0.5 gives 0.
    EXPECT_EQ(formatRect(84.5f, 85.5f, -0.2f, 0.5f), "84,86 -0x0 pt");
    EXPECT_EQ(formatCentre(0, 0, 85.5f, 1), "centre 43,0");  // 42.75 and 0.5 (to even)
    EXPECT_EQ(formatNumbers("%.1f and %.0f", 2.25, 7), "2.2 and 7");
    // Under %.0f, 1e200 needs 201 digits, so the result is cut short at 95 characters.
    EXPECT_EQ(formatNumbers("%.0f", 1e200).size(), 95u);  // cut to the buffer
}

// The shorter side decides tablet versus phone, with 600 as the lowest tablet side in either
// orientation. The scale is framebuffer width over width, so 780/390 gives 2. A zero framebuffer
// falls back to 1, and negative sizes give an empty phone screen at scale 1.
TEST(ScreenMetrics, ShorterSideChoosesTheSetAndWidthsTheScale) {
    EXPECT_TRUE(screenMetricsFor(600, 900, 600).tablet);
    EXPECT_TRUE(screenMetricsFor(900, 600, 900).tablet);
    EXPECT_FALSE(screenMetricsFor(599, 900, 599).tablet);
    EXPECT_FALSE(screenMetricsFor(900, 599, 900).tablet);
    EXPECT_EQ(screenMetricsFor(390, 844, 780).scale, 2);
    EXPECT_EQ(screenMetricsFor(390, 844, 0).scale, 1);
    const ScreenMetrics empty = screenMetricsFor(-5, -1, 100);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    EXPECT_EQ(empty.scale, 1);
    EXPECT_FALSE(empty.tablet);
}

TEST_F(Shell, ConfigureClampsTheUiScaleAndPicksTheMetricSet) {
    ScreenMetrics metrics = screenMetricsFor(844, 390, 844);
    // The UI scale is held between 1 and 2: 3 becomes 2, 0.5 becomes 1, NaN and infinity become 1,
    // and 1.5 is kept.
    const std::pair<float, float> cases[] = {
        {3, 2}, {0.5f, 1}, {std::nanf(""), 1}, {std::numeric_limits<float>::infinity(), 1}, {1.5f, 1.5f}};
    for (auto [given, stored] : cases) {
        metrics.uiScale = given;
        shell.configure(metrics);
        EXPECT_EQ(shell.screenMetrics().uiScale, stored) << given;
    }
    // After the last case (1.5) the control size is still the phone's 56, while status text is
    // measured at 16 × 1.5 = 24 pt.
    EXPECT_EQ(shell.shellMetrics().controlSize, 56);
    // At 24 pt a status word is wider than two controls: the column widens to it.
    EXPECT_EQ(shell.layout().status.w, widestStatusWord(generatedAtlas(), 24) + 12);
    shell.configure(screenMetricsFor(1280, 960, 1280));
    EXPECT_EQ(shell.shellMetrics().controlSize, 64);
}

// A pixel scale of zero, below zero or NaN makes configure return false. The layout still moves to
// the new landscape window, but the board keeps the pointer scale of the last accepted screen.
TEST_F(Shell, ABadScaleIsRefusedButTheLayoutStands) {
    EXPECT_TRUE(shell.configure(screenMetricsFor(390, 844, 780)));
    EXPECT_EQ(board.pointerScale, 2);
    EXPECT_EQ(board.dragThreshold, 6);
    for (float scale : {0.0f, -1.0f, std::nanf("")}) {
        ScreenMetrics metrics = screenMetricsFor(844, 390, 844);
        metrics.scale = scale;
        EXPECT_FALSE(shell.configure(metrics));
        EXPECT_FALSE(shell.layout().portrait);
        EXPECT_EQ(board.pointerScale, 2);
    }
}

TEST_F(Shell, BoardPixelsRoundEachEdge) {
    EXPECT_EQ(shell.boardPixels().w, 0);  // not configured yet
    EXPECT_EQ(shell.boardPixels().h, 0);
    // Each edge is scaled and rounded on its own. Left 0.6 gives 1 and right 21.4 gives 21, so w =
    // 20. Top 0.4 gives 0 and bottom 21.2 gives 21, so h = 21.
    const PixelRect r = boardPixelsOf({0.3f, 0.2f, 10.4f, 10.4f}, 2);
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(r.w, 20);  // lroundf(21.4) - 1, not lroundf(20.8)
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.h, 21);
    // A NaN origin, a huge coordinate or a negative width gives zeros rather than garbage.
    const PixelRect odd = boardPixelsOf({std::nanf(""), 1e30f, -4, 5}, 1);
    EXPECT_EQ(odd.x, 0);
    EXPECT_EQ(odd.w, 0);
    EXPECT_EQ(odd.h, 0);
}

TEST(ShellLayout, WithoutMeasuresTheSpareHeightIsHalved) {
    // With no status measure, no board top and no widest word, the status is one 20 pt line plus
    // padding. Of the 820 pt between margins, the board takes 366 and status, controls and two
    // gaps take 104, leaving 350 split as 175 above and 175 below, so the board sits at 12 + 175 =
    // 187.
    const ShellLayout layout = layOutShell(390, 844, {}, phoneMetrics(), {}, {}, 0, false);
    EXPECT_EQ(layout.status.h, 32);  // one 20 pt line and the padding
    EXPECT_EQ(layout.topSpare, 175);
    EXPECT_EQ(layout.bottomSpare, 175);
    EXPECT_EQ(layout.board.y, 187);
    EXPECT_TRUE(layout.fits);
}

TEST(ShellLayout, InsetsAreSubtractedEverywhere) {
    // The board position shows the order of the fields: x 22 = 10 + 12 puts the left inset second,
    // y 42 = 30 + 12 puts the top first, and 50 = 30 + 20 adds the bottom. That leaves 5 as the
    // right inset.
    const Insets insets{30, 10, 20, 5};
    const ShellLayout layout = layOutShell(844, 390, insets, phoneMetrics(), {}, {}, 0, true);
    EXPECT_EQ(layout.board.x, 22);
    EXPECT_EQ(layout.board.y, 42);
    EXPECT_EQ(layout.board.h, 390 - 50 - 24);
    EXPECT_EQ(layout.controls.x + layout.controls.w, 844 - 5 - 12);
    EXPECT_EQ(layout.slots[3].y + layout.slots[3].h, 390 - 20 - 12);
    EXPECT_EQ(layout.multiplayer.w, 2 * 56 + 8);
    EXPECT_TRUE(layout.fits);
    // In landscape the menu area runs from the left inset to the controls column over the full
    // height inside the insets. In portrait it is the whole width above the status.
    const UiRect area = layout.menuArea(insets, 844, 390);
    EXPECT_EQ(area.x, 10);
    EXPECT_EQ(area.y, 30);
    EXPECT_EQ(area.w, layout.controls.x - 10);
    EXPECT_EQ(area.h, 390 - 50);
    const ShellLayout tall = layOutShell(390, 844, {}, phoneMetrics(), {}, {}, 0, false);
    const UiRect above = tall.menuArea({}, 390, 844);
    EXPECT_EQ(above.w, 390);
    EXPECT_EQ(above.h, tall.status.y);
}

TEST(ShellLayout, DegenerateWindowsGiveEmptyRectanglesThatDoNotFit) {
    // A zero window, a negative width, a 10 pt height and a NaN width each give a board of zero
    // area and fits false.
    for (auto [w, h] : {std::pair{0.0f, 0.0f}, {-20.0f, 100.0f}, {100.0f, 10.0f}, {std::nanf(""), 500.0f}}) {
        const ShellLayout layout = layOutShell(w, h, {}, phoneMetrics(), {}, {}, 0, false);
        EXPECT_FALSE(layout.fits) << w << "x" << h;
        EXPECT_EQ(layout.board.w * layout.board.h, 0) << w << "x" << h;
    }
}

TEST(ShellLayout, LandscapeRowsShrinkToTheColumn) {
    // 300 pt high: 276 pt of column less a 72 pt status leaves 204 pt, enough for three rows of 56.
    ShellLayout layout = layOutShell(844, 300, {}, phoneMetrics(), {}, {}, 0, true);
    EXPECT_EQ(layout.controlSize, 56);
    EXPECT_EQ(layout.gap, 8);
    // 160 pt high: 136 - 72 = 64 pt for three rows: least size and gap, and no fit.
    layout = layOutShell(844, 160, {}, phoneMetrics(), {}, {}, 0, true);
    EXPECT_EQ(layout.controlSize, 48);
    EXPECT_EQ(layout.gap, 4);
    EXPECT_FALSE(layout.fits);
}

// The drawn board's top, against an independent projection of the start view.
TEST(BoardTop, TopOfTheDrawnBoard) {
    // The expected tops come from the separate projection described above the report cases.
    EXPECT_NEAR(drawnBoardTop(366, 366, 2), 53.907f, 0.01f);
    EXPECT_NEAR(drawnBoardTop(236, 236, 1), 22.380f, 0.01f);
    // A NaN scale gives the same top as scale 2 for this board, while a zero width, a 0.2 pt
    // height or an infinite width give 0.
    EXPECT_NEAR(drawnBoardTop(366, 366, std::nanf("")), 53.907f, 0.01f);
    EXPECT_EQ(drawnBoardTop(0, 366, 2), 0);
    EXPECT_EQ(drawnBoardTop(366, 0.2f, 2), 0);
    EXPECT_EQ(drawnBoardTop(std::numeric_limits<float>::infinity(), 300, 1), 0);
}

}  // namespace
}  // namespace chess
