/*
 * Runs the program in pick-out mode, which renders the board's index image to a PNG with no
 * display. The tests check the log lines, the image size, its set of values, and which rank lies
 * nearest the bottom for each side. Every failure must end in one FAIL line and leave no file
 * behind. Each test writes below the fixture's temporary directory into a folder that does not
 * exist yet, so the program must create it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "board/assets/png.h"
#include "rules/notation.h"
#include "tests/app/program_run.h"
#include "tests/support/index_image.h"
#include "tests/support/temp_dir.h"

namespace chess {
namespace {

namespace fs = std::filesystem;
using testing::kProgram;
using testing::ProgramRun;
using testing::runProgram;

// dir is a path under the fixture's temporary directory, so every test starts with no output
// folder.
class PickOut : public ::testing::Test {
protected:
    testing::TempDir temp;
    const fs::path dir = temp.path / "out";  // not there yet
};

// The rank of the squares in the lowest image row that shows any square.
std::set<int> ranksNearestTheBottom(const Image& image) {
    // Scans rows from the bottom up and stops at the first row holding any nonzero value. A
    // nonzero red value v counts as a square whose rank is (v - 1) / 8, so values 1 to 8 give rank
    // 0 and 57 to 64 give rank 7.
    for (int y = image.height - 1; y >= 0; --y) {
        std::set<int> ranks;
        for (int x = 0; x < image.width; ++x)
            if (int v = image.pixel(x, y)[0]) ranks.insert((v - 1) / 8);
        if (!ranks.empty()) return ranks;
    }
    return {};
}

TEST_F(PickOut, RendersTheIndexImageWithoutAnyDisplay) {
    for (const char* side : {"white", "black"}) {
        const fs::path out = dir / side / "pick.png";  // the directory is made on the way
        std::vector<std::string> args = {"--pick-out", out.string(), "--width", "640", "--height", "480"};
        // --side is only accepted together with --pick-out, so it is added only for the black run.
        if (std::string(side) == "black") args.insert(args.end(), {"--side", "black"});
        const ProgramRun run = runProgram(kProgram, args);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.err, "");
        const std::vector<std::string> lines = ProgramRun::lines(run.out);
        // Five lines: build, GL, requested camera, camera in use, and the PASS line.
        ASSERT_EQ(lines.size(), 5u) << run.out;
        EXPECT_TRUE(lines[0].starts_with("build: commit "));
        EXPECT_TRUE(lines[1].starts_with("gl: ") && lines[1].find(" / ") != std::string::npos) << lines[1];
        EXPECT_TRUE(lines[2].starts_with("camera: requested start pitch ")) << lines[2];
        EXPECT_TRUE(lines[2].ends_with(" points at scale 1")) << lines[2];
        EXPECT_TRUE(lines[3].starts_with("camera: in use pitch ")) << lines[3];
        EXPECT_TRUE(lines[3].ends_with(" px)")) << lines[3];
        EXPECT_EQ(lines[4],
                  "zirn-chess: PASS pick " + out.string() + " 640x480 scale 1 fen " + std::string(rules::kStartFen));

        const Image image = readPng(out);
        ASSERT_EQ(image.width, 640);
        ASSERT_EQ(image.height, 480);
        const std::set<int> values = testing::indexImageValues(image);
        // 65 values are the background's 0 plus one value for each square, so every square must be
        // visible.
        EXPECT_EQ(values.size(), 65u) << "the background and all 64 squares";
        // Seen from white, rank 0 lies nearest the bottom edge; seen from black, rank 7 does.
        EXPECT_EQ(ranksNearestTheBottom(image), std::set<int>{std::string(side) == "black" ? 7 : 0}) << side;
    }
}

TEST_F(PickOut, ReportsTheCameraAndTheGivenPositionAndScale) {
    const fs::path out = dir / "pick.png";
    const std::string fen = "4k3/8/8/8/8/8/8/4K2R w K - 3 40";
    // The scale "1.5x" is read up to its prefix, 1.5, and the PASS line repeats the FEN exactly as
    // given.
    const ProgramRun run = runProgram(
        kProgram, {"--pick-out", out.string(), "--scale", "1.5x", "--fen", fen, "--width", "390", "--height", "844"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::vector<std::string> lines = ProgramRun::lines(run.out);
    ASSERT_EQ(lines.size(), 5u);
    // A narrow view at scale 1.5 needs a steeper start pitch than the default view's.
    EXPECT_TRUE(lines[2].ends_with(" points at scale 1.5")) << lines[2];
    EXPECT_EQ(lines[2].find("pitch 38."), std::string::npos) << lines[2];
    EXPECT_EQ(lines[4], "zirn-chess: PASS pick " + out.string() + " 390x844 scale 1.5 fen " + fen);
    EXPECT_EQ(readPng(out).width, 390);
}

TEST_F(PickOut, FailuresPrintOneFailLineAndWriteNothing) {
    const fs::path out = dir / "pick.png";
    const fs::path nowhere = dir / "no-assets";
    struct Case {
        std::vector<std::string> args;
        std::string fail;
    };
    const Case cases[] = {
        {{"--scale", "0"}, "zirn-chess: FAIL --scale 0.000000 is not a usable pointer scale"},
        {{"--scale", "-inf"}, "zirn-chess: FAIL --scale -inf is not a usable pointer scale"},
        {{"--assets", nowhere.string()},
         "zirn-chess: FAIL glTF file not found: " + (nowhere / "board/board.glb").string()},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--pick-out", out.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = runProgram(kProgram, args);
        EXPECT_EQ(run.exitCode, 1) << c.fail;
        const std::vector<std::string> lines = ProgramRun::lines(run.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.front().starts_with("build: commit "));
        EXPECT_EQ(lines.back(), c.fail);
        EXPECT_FALSE(fs::exists(out)) << c.fail;
    }

    // A target that cannot be written: the PNG's path is a directory.
    fs::create_directories(out);
    const ProgramRun run = runProgram(kProgram, {"--pick-out", out.string(), "--width", "64", "--height", "48"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ProgramRun::lines(run.out).back(), "zirn-chess: FAIL cannot write PNG " + out.string());
    // Only that directory may remain, so whatever temporary file the write used must be gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary left";
}

}  // namespace
}  // namespace chess
