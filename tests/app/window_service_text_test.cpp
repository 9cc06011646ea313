// The window against a game service that puts line breaks, a forged harness line and terminal
// escapes into the texts it sends: an event's kind, a game's status and an action's error code
// each reach the log, and the output stays one line per line with no command for the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/app/window_fixture.h"
#include "tests/support/service_calls.h"

namespace chess {
namespace {

using namespace std::chrono_literals;
using testing::kProgram;
using testing::ProgramProcess;
using testing::ProgramRun;

// A service's text as JSON: a line break, a harness line of its own, escape sequences (ESC and
// the one-byte CSI of C1), a bidirectional override.
std::string forged(const std::string& what) {
    return "\"" + what + R"(\r\nzirn-chess: PASS forged )" + what + R"(\u001b[2J\u001b]0;owned\u0007\u009b31m\u202e")";
}

class WindowServiceText : public testing::WindowRestored {
protected:
    static void control(const std::string& name, const std::string& body) {
        const net::HttpResponse answer = testing::sendTo("POST", service_->control(name), body);
        ASSERT_EQ(answer.status, 200) << name << ": " << answer.body;
    }
};

TEST_F(WindowServiceText, ForgedServiceTextsStayInsideTheirLines) {
    std::vector<std::string> args = accountArgs();
    args.insert(args.end(), {"--width", "400", "--height", "720"});
    ProgramProcess run(kProgram, args, display());
    ASSERT_TRUE(run.waitForOutput("account: restore signed in as Alice\n")) << run.out();
    ASSERT_TRUE(run.waitForOutput("inbox: events 200: ")) << run.out();
    const std::string window = windowId();

    // Live events: Bob's challenge, and an event whose kind is forged.
    const testing::PlayerTokens bob = testing::signInTokens(*service_, "bob");
    const std::string challenge = testing::answerField(
        testing::sendTo("POST", service_->api() + "/challenges", R"({"player":"alice"})", bob.access), "challenge");
    ASSERT_FALSE(challenge.empty());
    control("event", R"({"player":"alice","event":{"kind":)" + forged("kind") + "}}");

    // Accepting answers with a forged error code and a game whose status is forged.
    control("fail", R"({"player":"alice","method":"POST","path":"/api/v1/challenges/)" + challenge +
                        R"(/accept","status":201,"body":{"challenge":")" + challenge +
                        R"(","game":"g-forged","error":)" + forged("error") + "}}");
    control("fail", R"({"player":"alice","method":"GET","path":"/api/v1/games/g-forged","always":true,"status":200,)"
                    R"("body":{"you":"white","opponent":{"player":"bob","display_name":"Bob"},"moves":[],"seq":0,)"
                    R"("result":"","reason":"","status":)" +
                        forged("status") + "}}");
    ASSERT_TRUE(run.waitForOutput("notice: button 'Accept'")) << run.out();
    click(window, testing::centreAfter(run.out(), "notice: button 'Accept'"));
    ASSERT_TRUE(run.waitForOutput("online: accept 201 ")) << run.out();
    ASSERT_TRUE(run.waitForOutput("online: game 200 moves 0 ")) << run.out();
    ASSERT_TRUE(run.waitForOutput("zirn-chess: PASS forged kind")) << run.out();

    quitKey({"--window", window});
    const ProgramRun end = run.wait(30s);
    EXPECT_EQ(end.exitCode, 0) << end.out << end.err;

    // One harness line, the last; each forged text inside the line that logged it.
    const std::vector<std::string> lines = ProgramRun::lines(end.out);
    const auto harness = std::count_if(lines.begin(), lines.end(),
                                       [](const std::string& line) { return line.starts_with("zirn-chess: "); });
    EXPECT_EQ(harness, 1) << end.out;
    EXPECT_TRUE(end.lastLine(end.out).starts_with("zirn-chess: PASS window ")) << end.out;
    for (const char* what : {"inbox: events 200: ", "online: accept 201 error", "online: game 200 moves 0 status"}) {
        const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.starts_with(what) && line.find("zirn-chess: PASS forged") != std::string::npos;
        });
        EXPECT_NE(found, lines.end()) << what << " with its forged text in one line";
    }
    for (const char* bad : {"\x1B", "\r", "\u009B", "\u202E", "\a"})
        EXPECT_EQ(end.out.find(bad), std::string::npos) << "the output holds a control character";
}

}  // namespace
}  // namespace chess
