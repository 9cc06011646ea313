#pragma once

// What the window tests share: an X server of their own, xdotool input, the report lines read
// back into points, and the local service for the account and online runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/camera.h"
#include "board/hot_seat.h"
#include "board/plane_pick.h"
#include "net/token_store.h"
#include "rules/notation.h"
#include "tests/app/program_run.h"
#include "tests/app/x_server.h"
#include "tests/support/local_service.h"
#include "tests/support/service_calls.h"
#include "tests/support/temp_dir.h"

namespace chess::testing {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The rectangle that follows `label` in a report line: "x,y wxh" (points or pixels).
inline Rect rectAfter(const std::string& out, const std::string& label) {
    const std::size_t at = out.find(label);
    Rect r;
    if (at == std::string::npos ||
        std::sscanf(out.c_str() + at + label.size(), "%d,%d %dx%d", &r.x, &r.y, &r.w, &r.h) != 4)
        ADD_FAILURE() << "no rectangle after '" << label << "' in\n" << out;
    return r;
}

// Where the window shows a point of the board: the board as the window sets it up (the board
// area of the layout line, the start view), through the board's own camera.
inline PixelPoint pointInWindow(const std::string& out, Vec3 point) {
    const Rect area = rectAfter(out, "board area ");
    PlanePick plane;
    HotSeat board(&plane, rules::startPosition(), area.w, area.h);
    board.command(Key::R);
    const PixelPoint p = board.camera.project(point, area.w, area.h);
    return {p.x + float(area.x), p.y + float(area.y)};
}

inline PixelPoint squareInWindow(const std::string& out, std::string_view square) {
    const SquareXZ centre = centreOfSquare(*rules::parseSquare(square));
    return pointInWindow(out, {centre.x, 0, centre.z});
}

// The point after "centre " that follows `label` in the output.
inline PixelPoint centreAfter(const std::string& out, const std::string& label) {
    const std::size_t at = out.rfind(label);
    const std::size_t centre = at == std::string::npos ? at : out.find("centre ", at);
    int x = 0, y = 0;
    if (centre == std::string::npos || std::sscanf(out.c_str() + centre, "centre %d,%d", &x, &y) != 2)
        ADD_FAILURE() << "no centre after '" << label << "' in\n" << out;
    return {float(x), float(y)};
}

// The address the game printed for the browser ("--browser print").
inline std::string browseUrl(const std::string& out) {
    const std::string prefix = "account: browse: ";
    const std::size_t at = out.rfind(prefix);
    if (at == std::string::npos) return {};
    const std::size_t from = at + prefix.size();
    return out.substr(from, out.find('\n', from) - from);
}

class WindowRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<XServer>(); }
    static void TearDownTestSuite() { server_.reset(); }

    // The display, and a configuration folder of the tests' own: no run reads or writes the
    // player's token file.
    static std::vector<std::string> display() {
        static const TempDir config;
        return {server_->environment(), "XDG_CONFIG_HOME=" + config.path.string()};
    }
    static const XServer& server() { return *server_; }
    static ProgramRun runWindow(const std::vector<std::string>& args) { return runProgram(kProgram, args, display()); }

    // xdotool against the server: pointer moves and clicks, keys.
    static void xdotool(const std::vector<std::string>& args) {
        const ProgramRun run = runProgram("xdotool", args, display());
        ASSERT_EQ(run.exitCode, 0) << "xdotool failed: " << run.err;
    }
    // Ctrl+Q pressed at the target, then released at the server: the window may close on the
    // press, before a release could reach it, and the next window must not find the keys held.
    static void quitKey(const std::vector<std::string>& target = {}) {
        std::vector<std::string> args{"keydown"};
        args.insert(args.end(), target.begin(), target.end());
        args.push_back("ctrl+q");
        xdotool(args);
        xdotool({"keyup", "ctrl+q"});
    }
    static std::string windowId() {
        const ProgramRun run = runProgram("xdotool", {"search", "--sync", "--name", "^Zirn Chess$"}, display());
        return run.firstLine(run.out);
    }
    static void click(const std::string& window, PixelPoint at) {
        xdotool({"mousemove", "--window", window, std::to_string(int(at.x)), std::to_string(int(at.y)), "click", "1"});
    }

    TempDir temp;
    const std::filesystem::path dir = temp.path;

private:
    static inline std::unique_ptr<XServer> server_;
};

class WindowAccount : public WindowRun {
protected:
    static void SetUpTestSuite() {
        WindowRun::SetUpTestSuite();
        service_ = std::make_unique<LocalService>();
    }
    static void TearDownTestSuite() {
        service_.reset();
        WindowRun::TearDownTestSuite();
    }
    std::vector<std::string> accountArgs() const {
        return {"--browser",   "print", "--auth-issuer", service_->issuer(), "--api", service_->api(), "--auth-store",
                (dir / "account").string()};
    }
    // Opens the menu and clicks its Log in row; gives the address the game asks the browser for.
    static std::string logInFromTheMenu(ProgramProcess& game, const std::string& window) {
        click(window, centreAfter(game.out(), ", Menu "));
        EXPECT_TRUE(game.waitForOutput("menu: row 'Log in'")) << game.out();
        click(window, centreAfter(game.out(), "menu: row 'Log in'"));
        EXPECT_TRUE(game.waitForOutput("account: browse: ")) << game.out();
        return browseUrl(game.out());
    }

    static inline std::unique_ptr<LocalService> service_;
};

// Alice logged in on an earlier run: the game restores her session from the token file.
class WindowRestored : public WindowAccount {
protected:
    void SetUp() override {
        alice_ = signInTokens(*service_, "alice");
        ASSERT_FALSE(alice_.refresh.empty()) << "alice could not sign in";
        std::string error;
        ASSERT_TRUE(net::makeTokenStoreAt(dir / "account")->save({alice_.refresh, "Alice"}, &error)) << error;
    }

    PlayerTokens alice_;
};

}  // namespace chess::testing
