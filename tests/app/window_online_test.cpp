// The window as an online client against the local service: a restored session goes online,
// the Multiplayer button and pages fill from the service, and the exit stops every worker in
// turn with the presence sign-out as the service's last request; an unreachable service costs
// the local game nothing.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/window_fixture.h"
#include "tests/support/service_calls.h"

namespace chess {
namespace {

using namespace std::chrono_literals;
using testing::centreAfter;
using testing::kProgram;
using testing::ProgramProcess;
using testing::ProgramRun;

constexpr std::uint8_t kBadge[3] = {0x6B, 0x4A, 0x32};  // the Multiplayer count badge

class WindowOnline : public testing::WindowRestored {
protected:
    // A phone-sized window on the service; `api` replaces the service's game API.
    std::vector<std::string> windowArgs(const std::string& api = "") const {
        std::vector<std::string> args = accountArgs();
        if (!api.empty())
            for (std::size_t i = 0; i + 1 < args.size(); ++i)
                if (args[i] == "--api") args[i + 1] = api;
        args.insert(args.end(), {"--width", "400", "--height", "720"});
        return args;
    }

    static net::HttpResponse api(const std::string& method, const std::string& path, const std::string& token,
                                 const std::string& body = "") {
        return testing::sendTo(method, service_->api() + path, body, token);
    }

    // How many pixels of the badge colour the window shows inside a rectangle of its points.
    static int badgePixels(const std::string& window, const testing::Rect& r) {
        const ProgramRun where = testing::runProgram("xdotool", {"getwindowgeometry", "--shell", window}, display());
        int left = 0, top = 0;
        if (std::sscanf(where.out.c_str(), "WINDOW=%*d\nX=%d\nY=%d", &left, &top) != 2) return -1;
        const Image screen = server().screen();
        int count = 0;
        for (int y = top + r.y; y < top + r.y + r.h && y < screen.height; ++y)
            for (int x = left + r.x; x < left + r.x + r.w && x < screen.width; ++x) {
                const std::uint8_t* p = screen.pixel(x, y);
                if (std::abs(p[0] - kBadge[0]) <= 6 && std::abs(p[1] - kBadge[1]) <= 6 &&
                    std::abs(p[2] - kBadge[2]) <= 6)
                    ++count;
            }
        return count;
    }
};

TEST_F(WindowOnline, ARestoredSessionFillsTheMultiplayerPagesAndSignsOutLast) {
    // A game in which it is Alice's move: Bob challenges, Alice accepts, Bob (White) moves.
    const testing::PlayerTokens bob = testing::signInTokens(*service_, "bob");
    const std::string challenge = testing::answerField(api("POST", "/challenges", bob.access, R"({"player":"alice"})"), "challenge");
    ASSERT_FALSE(challenge.empty());
    const std::string game = testing::answerField(api("POST", "/challenges/" + challenge + "/accept", alice_.access), "game");
    ASSERT_FALSE(game.empty());
    ASSERT_EQ(api("POST", "/games/" + game + "/moves", bob.access, R"({"move":"e2e4","seq":0})").status, 200);

    ProgramProcess run(kProgram, windowArgs(), display());
    ASSERT_TRUE(run.waitForOutput("account: restore signed in as Alice\n")) << run.out();
    ASSERT_TRUE(run.waitForOutput("presence: PUT 204\n")) << run.out();
    const std::string window = windowId();
    const testing::Rect multiplayer = testing::rectAfter(run.out(), ", Multiplayer ");

    // The events feed finds the game on Alice's move: the button shows its count.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (badgePixels(window, multiplayer) < 20 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    EXPECT_GE(badgePixels(window, multiplayer), 20) << "no count on the Multiplayer button\n" << run.out();

    // The players page lists the other player from the service.
    click(window, centreAfter(run.out(), ", Multiplayer "));
    ASSERT_TRUE(run.waitForOutput("ui control Multiplayer opens players\n")) << run.out();
    ASSERT_TRUE(run.waitForOutput("menu: row 'Bob'")) << run.out();
    EXPECT_NE(run.out().find("menu: online 'Alice (you)'"), std::string::npos) << run.out();

    quitKey({"--window", window});
    const ProgramRun end = run.wait(30s);
    EXPECT_EQ(end.exitCode, 0) << end.out << end.err;
    EXPECT_TRUE(end.lastLine(end.out).starts_with("zirn-chess: PASS window 400x720 ")) << end.out;
    EXPECT_NE(end.out.find("presence: DELETE 204\nzirn-chess: PASS window"), std::string::npos) << end.out;

    // The service saw the workers go in turn: the events poll ended (cancelled) before the
    // presence went, and the sign-out was the last request of all.
    const std::vector<net::JsonObject> log = testing::requestLog(*service_);
    ASSERT_FALSE(log.empty());
    const net::JsonObject& last = log.back();
    EXPECT_EQ(net::jsonText(last, "method") + " " + net::jsonText(last, "path"), "DELETE /api/v1/presence");
    EXPECT_EQ(net::jsonText(last, "status"), "204");
    EXPECT_EQ(net::jsonText(last, "player"), "alice");
    for (const net::JsonObject& request : log)
        EXPECT_NE(request.at("status").kind, net::JsonKind::Null)
            << net::jsonText(request, "method") << " " << net::jsonText(request, "path") << " still open";
}

// A port on 127.0.0.1 that nothing listens on.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        ADD_FAILURE() << "no port";
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST_F(WindowOnline, AnUnreachableGameServiceLeavesLocalPlayAndAQuickExit) {
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(closedPort()) + "/api/v1";
    ProgramProcess run(kProgram, windowArgs(nowhere), display());
    ASSERT_TRUE(run.waitForOutput("account: restore signed in as Alice\n")) << run.out();
    ASSERT_TRUE(run.waitForOutput("presence: PUT no answer: ")) << run.out();
    ASSERT_TRUE(run.waitForOutput("inbox: events 0: again in ")) << run.out();
    const std::string window = windowId();
    const std::string start = run.out();
    EXPECT_EQ(badgePixels(window, testing::rectAfter(start, ", Multiplayer ")), 0);

    click(window, testing::squareInWindow(start, "e2"));
    ASSERT_TRUE(run.waitForOutput("hot-seat: select e2 2 moves\n")) << run.out();
    click(window, testing::squareInWindow(start, "e4"));
    ASSERT_TRUE(run.waitForOutput("hot-seat: move e2e4 ongoing turn black\n")) << run.out();

    const auto quit = std::chrono::steady_clock::now();
    quitKey({"--window", window});
    const ProgramRun end = run.wait(30s);
    const auto took = std::chrono::steady_clock::now() - quit;
    EXPECT_EQ(end.exitCode, 0) << end.out << end.err;
    EXPECT_TRUE(end.lastLine(end.out).ends_with(" moves 1")) << end.out;
    EXPECT_LT(took, 3s) << end.out;
}

}  // namespace
}  // namespace chess
