/*
 * Runs the built program end to end on the display the WindowRun and WindowAccount fixtures
 * provide, and checks what it prints, draws and stores. Short runs go through runWindow or
 * runProgram, which return the exit code and output once the program ends. Interactive tests start
 * a ProgramProcess, wait for log lines with waitForOutput, then drive the window with click,
 * xdotool and quitKey before collecting the run with wait. The log carries the window's geometry
 * (board area, control rectangles, squares), which rectAfter, centreAfter and squareInWindow read
 * back to aim clicks and sample screenshot pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/assets/png.h"
#include "tests/app/window_fixture.h"
#include "tests/support/scripted_browser.h"

namespace chess {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::kProgram;
using testing::ProgramProcess;
using testing::ProgramRun;
using testing::centreAfter;
using testing::pointInWindow;
using testing::Rect;
using testing::rectAfter;
using testing::runProgram;
using testing::squareInWindow;
using testing::WindowAccount;
using testing::WindowRun;

TEST_F(WindowRun, DrawsTheFramesItIsAskedForAndPasses) {
    // With only a frame limit, the run ends by itself and reports PASS with its window size and a
    // move count of 0.
    const ProgramRun run = runWindow({"--frames", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The account's restore runs beside the start-up; its one line comes whenever it is done.
    std::vector<std::string> lines;
    int accountLines = 0;
    // Account lines are set aside so the order check on the rest does not depend on when the
    // restore finishes; every other line keeps its printed order.
    for (const std::string& line : ProgramRun::lines(run.out)) {
        if (line.starts_with("account: ")) {
            EXPECT_EQ(line, "account: restore none");
            ++accountLines;
        } else {
            lines.push_back(line);
        }
    }
    EXPECT_EQ(accountLines, 1);
    // Seven lines: build, text atlas, GL, screen, layout, controls and the closing PASS. Any new
    // start-up line changes this count and the indexes below.
    ASSERT_EQ(lines.size(), 7u) << run.out;
    EXPECT_TRUE(lines[0].starts_with("build: commit "));
    EXPECT_TRUE(lines[1].starts_with("text: atlas ")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("gl: ") && lines[2].find(" / ") != std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "ui: screen 1280x960 pt at scale 1.000, tablet");
    EXPECT_TRUE(lines[4].starts_with("ui: layout landscape, board area ")) << lines[4];
    EXPECT_TRUE(lines[5].starts_with("ui: controls Undo ")) << lines[5];
    EXPECT_EQ(lines[6], "zirn-chess: PASS window 1280x960 frames 3 moves 0");
}

TEST_F(WindowRun, WithoutADisplayFailsWithTheWindowSystemLine) {
    const ProgramRun run = runProgram(kProgram, {"--frames", "3"});  // no DISPLAY at all
    // Only the build line precedes the failure, and GLFW's own error text goes to stderr rather
    // than stdout.
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = ProgramRun::lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_TRUE(lines[0].starts_with("build: commit "));
    EXPECT_EQ(lines[1], "zirn-chess: FAIL glfwInit: no window system (set DISPLAY, or run under xvfb-run)");
    EXPECT_TRUE(run.err.starts_with("zirn-chess: glfw error ")) << run.err;
}

TEST_F(WindowRun, ScreenshotShowsTheBoardAndTheControls) {
    const fs::path shot = dir / "s.png";
    const ProgramRun run =
        runWindow({"--screenshot", shot.string(), "--frames", "5", "--opponent", "black", "--depth", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // With --screenshot, the closing line names the file and a stddev instead of "PASS window".
    EXPECT_EQ(run.out.find("PASS window"), std::string::npos);
    EXPECT_NE(run.out.find("opponent: black depth 1 bound 1000ms\n"), std::string::npos) << run.out;
    const std::string last = run.lastLine(run.out);
    EXPECT_TRUE(last.starts_with("zirn-chess: PASS " + shot.string() + " 1280x960 frames 5 stddev ")) << last;

    const Image image = readPng(shot);
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 960);
    // Left of each control's label, on the control's own colour: Undo has nothing to take
    // back yet, the others are available.
    const auto colourAt = [&](int x, int y) {
        const std::uint8_t* p = image.pixel(x, y);
        // Packs the pixel's first three bytes as 0xRRGGBB so it compares with the hex constants
        // below; bytes 0x70, 0x65, 0x57 give 0x706557.
        return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
    };
    const struct {
        const char* label;  // where the control's rectangle follows in the controls line
        unsigned colour;
    } controls[] = {
        {"ui: controls Undo ", 0x706557}, {", Flip ", 0xD8BA8C}, {", Reset ", 0xD8BA8C}, {", Menu ", 0xD8BA8C}};
    for (const auto& control : controls) {
        // Each label is followed by that control's rectangle in the log. The sample sits 6 pixels
        // in from its left side at half height, left of the label text.
        const Rect r = rectAfter(run.out, control.label);
        EXPECT_EQ(colourAt(r.x + 6, r.y + r.h / 2), control.colour) << control.label;
    }
    // The board's centre shows the board, not the clear colour.
    const Rect area = rectAfter(run.out, "board area ");
    // 0x2A2D33 is the same clear colour as kClear in the next test.
    EXPECT_NE(colourAt(area.x + area.w / 2, area.y + area.h / 2), 0x2A2D33u);
}

TEST_F(WindowRun, ScreenshotShowsTheBoardsEdgesAntialiased) {
    // The window shows its 4 samples per pixel averaged; so must the screenshot. Across the
    // board's left edge (the a-file side, seen slanting from White's side), the first pixel
    // that is not the clear colour lies part on the board: a colour between the background
    // and the frame a few pixels further in. Unresolved, it is the frame's own colour.
    const fs::path shot = dir / "edge.png";
    const ProgramRun run = runWindow({"--screenshot", shot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const Image image = readPng(shot);
    // Maps the board's two left corners, near and far, to window pixels through pointInWindow and
    // the run's output.
    const PixelPoint nearCorner = pointInWindow(run.out, {-kBoardHalf, 0, kBoardHalf});
    const PixelPoint farCorner = pointInWindow(run.out, {-kBoardHalf, 0, -kBoardHalf});
    // Only the middle half of the rows between the far and near corners is scanned, away from the
    // corners. With the far corner at y 200 and the near one at 600, rows 300 to 500 are checked.
    const int top = int(farCorner.y + (nearCorner.y - farCorner.y) / 4);
    const int bottom = int(farCorner.y + (nearCorner.y - farCorner.y) * 3 / 4);
    // Fewer than about ten rows would leave too few samples for the counts below.
    ASSERT_LT(top + 10, bottom);

    constexpr std::uint8_t kClear[3] = {0x2A, 0x2D, 0x33};
    int rows = 0, blended = 0;
    for (int y = top; y <= bottom; ++y) {
        int x = 0;
        while (x < image.width && std::equal(kClear, kClear + 3, image.pixel(x, y))) ++x;
        // Rows with no edge, or with an edge within 4 pixels of the right side, have no inside
        // sample and are skipped.
        if (x + 4 >= image.width) continue;
        ++rows;
        const std::uint8_t* edge = image.pixel(x, y);
        const std::uint8_t* inside = image.pixel(x + 4, y);
        bool between = true;
        int apart = 0;
        for (int c = 0; c < 3; ++c) {
            // A pixel counts as blended when every channel lies between the clear colour and the
            // inside colour, with 2 levels of slack, and at least one channel differs from the
            // inside colour by 8 or more. A pixel equal to the frame colour therefore fails.
            const int low = std::min<int>(kClear[c], inside[c]) - 2, high = std::max<int>(kClear[c], inside[c]) + 2;
            between = between && edge[c] >= low && edge[c] <= high;
            apart = std::max(apart, std::abs(int(edge[c]) - int(inside[c])));
        }
        if (between && apart >= 8) ++blended;
    }
    ASSERT_GT(rows, 10);
    // Half the rows suffice, since some edge pixels are almost wholly covered and show nearly the
    // frame colour.
    EXPECT_GE(blended, rows / 2) << blended << " of " << rows << " rows show a blended edge pixel";
}

TEST_F(WindowRun, MissingAssetsFailNamingTheBoardFile) {
    const fs::path empty = dir / "empty";
    fs::create_directories(empty);
    // An empty directory as the assets root makes loading fail on the first asset, the board model
    // under board/board.glb.
    const ProgramRun run = runWindow({"--assets", empty.string(), "--frames", "3"});
    EXPECT_EQ(run.exitCode, 1);
    const std::string last = run.lastLine(run.out);
    EXPECT_TRUE(last.starts_with("zirn-chess: FAIL ")) << run.out;
    EXPECT_NE(last.find((empty / "board" / "board.glb").string()), std::string::npos) << last;
    EXPECT_EQ(run.out.find("PASS"), std::string::npos);
}


TEST_F(WindowRun, APlayerMovesChoosesTheComputerAndTakesBack) {
    ProgramProcess game(kProgram, {}, display());
    // Clicks need the geometry in the controls line, so the test waits for that line before
    // looking up the window.
    ASSERT_TRUE(game.waitForOutput("ui: controls ")) << game.out();
    const std::string window = windowId();
    ASSERT_FALSE(window.empty());
    // The start-up output is kept for the square and control positions, which do not move. Menu
    // rows are read from the current output because they only appear once the menu is open.
    const std::string start = game.out();

    click(window, squareInWindow(start, "e2"));
    // A pawn on e2 has two legal moves, e2e3 and e2e4.
    ASSERT_TRUE(game.waitForOutput("hot-seat: select e2 2 moves\n")) << game.out();
    click(window, squareInWindow(start, "e4"));
    ASSERT_TRUE(game.waitForOutput("hot-seat: move e2e4 ongoing turn black\n")) << game.out();

    // The menu: the computer takes Black at the gentle strength.
    click(window, centreAfter(start, ", Menu "));
    ASSERT_TRUE(game.waitForOutput("menu: row 'Close'")) << game.out();
    click(window, centreAfter(game.out(), "menu: row 'Gentle'"));
    ASSERT_TRUE(game.waitForOutput("ui menu strength Gentle\n")) << game.out();
    click(window, centreAfter(game.out(), "menu: row 'Black'"));
    ASSERT_TRUE(game.waitForOutput("ui menu play-against Black\n")) << game.out();
    // With Black to move, choosing Black for the computer makes it search; its engine line names
    // the reply.
    ASSERT_TRUE(game.waitForOutput("hot-seat: engine ")) << game.out();
    xdotool({"key", "Escape"});
    ASSERT_TRUE(game.waitForOutput("ui key Esc closes the menu\n")) << game.out();

    // Once the reply has landed, Undo takes it back with the player's move.
    const std::string out = game.out();
    // The reply is the word after "hot-seat: engine ", up to the next space. For "hot-seat: engine
    // e7e5 ..." it is e7e5, whose arrive line is then awaited.
    const std::size_t engine = out.find("hot-seat: engine ") + std::string("hot-seat: engine ").size();
    const std::string reply = out.substr(engine, out.find(' ', engine) - engine);
    ASSERT_TRUE(game.waitForOutput("hot-seat: arrive " + reply + "\n")) << game.out();
    click(window, centreAfter(start, "ui: controls Undo "));
    // Undo takes back the computer's reply together with e2e4, so White is to move again.
    ASSERT_TRUE(game.waitForOutput("hot-seat: undo e2e4 turn white\n")) << game.out();
    quitKey();

    const ProgramRun run = game.wait(20s);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string last = run.lastLine(run.out);
    EXPECT_TRUE(last.starts_with("zirn-chess: PASS window 1280x960 frames ")) << last;
    // After the take-back, no moves remain on record.
    EXPECT_TRUE(last.ends_with(" moves 0")) << last;
}

TEST_F(WindowRun, ANewWindowSizeLaysTheShellOutAgain) {
    ProgramProcess game(kProgram, {"--width", "640", "--height", "480"}, display());
    ASSERT_TRUE(game.waitForOutput("ui: controls ")) << game.out();
    EXPECT_NE(game.out().find("ui: screen 640x480 pt at scale 1.000, "), std::string::npos) << game.out();
    const std::string window = windowId();
    // A window taller than it is wide must change the layout to portrait.
    xdotool({"windowsize", window, "500", "900"});
    ASSERT_TRUE(game.waitForOutput("ui: screen 500x900 pt at scale 1.000, ")) << game.out();
    ASSERT_TRUE(game.waitForOutput("ui: layout portrait, board area ")) << game.out();
    quitKey({"--window", window});
    const ProgramRun run = game.wait(20s);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(run.lastLine(run.out).starts_with("zirn-chess: PASS window 500x900 frames ")) << run.out;
}

TEST_F(WindowRun, AScreenshotRunEndedEarlyFails) {
    const fs::path shot = dir / "never.png";
    // A frame limit of 100000 lies far beyond what runs before the quit, so the screenshot is
    // never taken.
    ProgramProcess game(kProgram, {"--screenshot", shot.string(), "--frames", "100000"}, display());
    ASSERT_TRUE(game.waitForOutput("ui: controls ")) << game.out();
    ASSERT_FALSE(windowId().empty());
    quitKey({"--window", windowId()});
    const ProgramRun run = game.wait(20s);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    const std::string last = run.lastLine(run.out);
    EXPECT_TRUE(last.starts_with("zirn-chess: FAIL the window closed after ")) << last;
    EXPECT_TRUE(last.ends_with(" of 100000 frames with no screenshot")) << last;
    // A run that fails this way leaves no file behind.
    EXPECT_FALSE(fs::exists(shot));
}

TEST_F(WindowRun, TheComputersSearchNeverHoldsUpTheFrames) {
    // Depth 64 without a time bound does not end on its own for a long while: the run would
    // never reach its frame limit if a frame waited for it, and its end stops the search.
    const ProgramRun run = runWindow({"--opponent", "white", "--depth", "64", "--time-ms", "0", "--frames", "10"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("opponent: white depth 64 bound none\n"), std::string::npos);
    EXPECT_EQ(run.lastLine(run.out), "zirn-chess: PASS window 1280x960 frames 10 moves 0");

    // And Ctrl+Q while it thinks.
    ProgramProcess game(kProgram, {"--opponent", "white", "--depth", "64", "--time-ms", "0"}, display());
    ASSERT_TRUE(game.waitForOutput("ui: controls ")) << game.out();
    quitKey({"--window", windowId()});
    const ProgramRun quit = game.wait(30s);
    EXPECT_EQ(quit.exitCode, 0) << quit.out << quit.err;
    // The computer's move never landed before the quit.
    EXPECT_TRUE(quit.lastLine(quit.out).ends_with(" moves 0")) << quit.out;
}



TEST_F(WindowAccount, ALoginFromTheMenuSignsTheShellIn) {
    ProgramProcess game(kProgram, accountArgs(), display());
    ASSERT_TRUE(game.waitForOutput("ui: controls ")) << game.out();
    ASSERT_TRUE(game.waitForOutput("account: restore none\n")) << game.out();
    const std::string window = windowId();
    const std::string url = logInFromTheMenu(game, window);
    // The login URL must lead to the issuer's OpenID Connect authorisation endpoint.
    ASSERT_TRUE(url.starts_with(service_->issuer() + "/protocol/openid-connect/auth?")) << url;

    // The scripted browser follows the URL through to the program's callback; status 200 means the
    // callback answered.
    const testing::BrowserRun browser = testing::runScriptedBrowser(url);
    EXPECT_EQ(browser.callbackStatus, 200) << browser.out << browser.err;
    ASSERT_TRUE(game.waitForOutput("account: login signed in as Alice\n")) << game.out();
    ASSERT_TRUE(game.waitForOutput("menu: row 'Log out'")) << game.out();
    quitKey({"--window", window});
    const ProgramRun run = game.wait(30s);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(run.lastLine(run.out).starts_with("zirn-chess: PASS window ")) << run.out;
    // The account file ends with the signed-in name, which the next start restores.
    EXPECT_TRUE(testing::slurp((dir / "account").string()).ends_with("\nAlice\n"));

    // The next start restores the session.
    ProgramProcess again(kProgram, accountArgs(), display());
    ASSERT_TRUE(again.waitForOutput("account: restore signed in as Alice\n")) << again.out();
    quitKey({"--window", windowId()});
    EXPECT_EQ(again.wait(30s).exitCode, 0);
}

TEST_F(WindowAccount, CtrlQDuringTheBrowserWaitEndsTheRunAtOnce) {
    ProgramProcess game(kProgram, accountArgs(), display());
    ASSERT_TRUE(game.waitForOutput("ui: controls ")) << game.out();
    const std::string window = windowId();
    logInFromTheMenu(game, window);
    ASSERT_TRUE(game.waitForOutput("account: login browser opened\n")) << game.out();
    // Timing starts just before the quit, so it covers only the cancelled wait and the shutdown.
    const auto start = std::chrono::steady_clock::now();
    quitKey({"--window", window});
    const ProgramRun run = game.wait(30s);
    const auto took = std::chrono::steady_clock::now() - start;
    // Releases both keys so they do not stay pressed on the display after the test.
    xdotool({"keyup", "ctrl+q"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("account: login cancelled\n"), std::string::npos) << run.out;
    // The wait itself ends within one 250 ms slice; the rest is xdotool and the window's own
    // teardown, which take longer on a loaded machine.
    EXPECT_LT(took, 3s);
}

TEST_F(WindowAccount, WithoutLibcurlTheLoginSaysSo) {
    const fs::path stand = dir / "no-curl";
    fs::create_directories(stand);
    // Text files named libcurl.so.4 and libcurl-gnutls.so.4 are found first through
    // LD_LIBRARY_PATH, so loading the real library fails.
    for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4"}) std::ofstream(stand / name) << "not a library";
    std::vector<std::string> env = display();
    env.push_back("LD_LIBRARY_PATH=" + stand.string());
    ProgramProcess game(kProgram, accountArgs(), env);
    ASSERT_TRUE(game.waitForOutput("ui: controls ")) << game.out();
    const std::string window = windowId();
    const testing::BrowserRun browser = testing::runScriptedBrowser(logInFromTheMenu(game, window));
    // The browser's callback still succeeds; only the token request that follows it fails.
    EXPECT_EQ(browser.callbackStatus, 200) << browser.err;
    ASSERT_TRUE(game.waitForOutput("account: login token request failed: libcurl.so.4 not found\n")) << game.out();
    quitKey({"--window", window});
    EXPECT_EQ(game.wait(30s).exitCode, 0);
}

}  // namespace
}  // namespace chess
