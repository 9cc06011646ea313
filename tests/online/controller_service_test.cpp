// The online game controller with the real board (plane picking), the real shell, and the real
// online client and events feed over libcurl against the local game service: Bob is played by
// the test through the API; the service's request log shows what Alice's controller sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "online/inbox.h"
#include "online/online.h"
#include "online/online_game.h"
#include "tests/online/board_session.h"
#include "tests/online/fake_client.h"
#include "tests/support/service_calls.h"
#include "tests/ui/generated_atlas.h"
#include "ui/shell/mobile_shell.h"

namespace chess {
namespace {

using net::testing::eventually;
using net::testing::LogLines;
using namespace std::chrono_literals;

class ControllerOnService : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service_ = std::make_unique<testing::LocalService>(); }
    static void TearDownTestSuite() { service_.reset(); }

    void SetUp() override {
        alice = testing::signInTokens(*service_, "alice");
        bob = testing::signInTokens(*service_, "bob");
        ASSERT_FALSE(alice.access.empty() || bob.access.empty()) << "the players could not sign in";
        ASSERT_EQ(testing::sendTo("POST", service_->control("reset"), "{}").status, 200);
        client = net::makeHttpClient();

        net::OnlineDeps onlineDeps;
        onlineDeps.client = client.get();
        onlineDeps.accessToken = [token = alice.access] { return net::SessionToken{token, 1}; };
        onlineDeps.renew = [](const net::SessionToken&) { return false; };
        onlineDeps.log = logs.sink();
        onlineDeps.playersPeriodMs = onlineDeps.yourGamesPeriodMs = 10000;
        onlineDeps.gamePeriodMs = 3000;
        online = std::make_unique<net::Online>(service_->api(), std::move(onlineDeps));

        net::InboxDeps inboxDeps;
        inboxDeps.client = std::shared_ptr<net::HttpClient>(net::makeHttpClient());
        inboxDeps.accessToken = [token = alice.access] { return net::SessionToken{token, 1}; };
        inboxDeps.renew = [](const net::SessionToken&) { return false; };
        inboxDeps.log = logs.sink();
        inbox = std::make_unique<net::Inbox>(service_->api(), std::move(inboxDeps));

        controller = std::make_unique<OnlineGame>(online.get(), session.hooks(), logs.sink());
        controller->attach(inbox.get(), nullptr);
        shell.configure(screenMetricsFor(390, 844, 780));
    }
    void TearDown() override {
        inbox->stop();
        online->stop();
    }

    // Frames until the condition holds, with a generous bound.
    template <class Condition>
    bool frames(Condition condition) {
        return eventually(
            [&] {
                controller->update(shell, true);
                return condition();
            },
            30s);
    }
    bool framesUntilLogged(const std::string& line) {
        return frames([&] { return logs.has(line); });
    }

    // Bob's side, straight through the API.
    net::HttpResponse asBob(const std::string& method, const std::string& path, const std::string& body = "") {
        return testing::sendTo(method, service_->api() + path, body, bob.access);
    }
    void play(const char* text) {
        const std::optional<rules::Move> move = session.board.game.current.findMove(text);
        ASSERT_TRUE(move) << text;
        session.board.clickSquare(move->from);
        session.board.clickSquare(move->to);
    }
    // The shell's Multiplayer button, as a click on it.
    void openPlayersPage() {
        const UiRect button = shell.layout().multiplayer;
        const float x = button.x + button.w * 0.5f, y = button.y + button.h * 0.5f;
        shell.pointer(PointerPhase::Down, 0, x, y);
        shell.pointer(PointerPhase::Up, 0, x, y);
    }
    // How often Alice's requests carried this body to this path.
    static long sent(const std::string& path, const std::string& body) {
        const std::vector<net::JsonObject> log = testing::requestLog(*service_);
        return std::count_if(log.begin(), log.end(), [&](const net::JsonObject& r) {
            return net::jsonText(r, "player") == "alice" && net::jsonText(r, "path") == path &&
                   net::jsonText(r, "body") == body;
        });
    }

    static inline std::unique_ptr<testing::LocalService> service_;
    testing::PlayerTokens alice, bob;
    std::unique_ptr<net::HttpClient> client;
    LogLines logs;
    testing::BoardSession session;
    std::unique_ptr<net::Online> online;
    std::unique_ptr<net::Inbox> inbox;
    std::unique_ptr<OnlineGame> controller;
    MobileShell shell{&session.board, &ui::testing::generatedAtlas(), "1.0", ShellCallbacks{}, kDragThresholdPoints};
};

TEST_F(ControllerOnService, AChallengeAcceptedIsPlayedBothWaysRefusedResignedAndLeft) {
    const std::optional<rules::Color> localSide = session.board.opponentSide;

    // Alice challenges; Bob accepts; the game-started notice's Open puts it on Alice's board.
    controller->update(shell, true);  // signed in: the online client takes actions
    controller->apply({OnlineRequestKind::Challenge, "bob", "", ""});
    ASSERT_TRUE(framesUntilLogged("online: challenge 201")) << logs.text();
    const std::string challenge = asBob("GET", "/challenges").body;
    const std::size_t at = challenge.find("\"challenge\":\"");
    ASSERT_NE(at, std::string::npos) << challenge;
    const std::string id = challenge.substr(at + 13, challenge.find('"', at + 13) - at - 13);
    const std::string game = testing::answerField(asBob("POST", "/challenges/" + id + "/accept"), "game");
    ASSERT_FALSE(game.empty());
    ASSERT_TRUE(frames([&] { return shell.notice() && controller->shownNotice; })) << logs.text();
    controller->onNoticeButton(controller->shownNotice->id, NoticeButton::Open);
    ASSERT_TRUE(framesUntilLogged("online: game on the board: 0 moves, you play white")) << logs.text();
    EXPECT_EQ(session.board.viewSide, rules::Color::White);
    EXPECT_EQ(session.board.opponentSide, rules::Color::Black);

    // A move each way.
    play("e2e4");
    ASSERT_TRUE(framesUntilLogged("online: move posted at ply 1")) << logs.text();
    ASSERT_TRUE(framesUntilLogged("online: move accepted")) << logs.text();
    EXPECT_EQ(sent("/api/v1/games/" + game + "/moves", R"({"move":"e2e4","seq":0})"), 1);
    ASSERT_EQ(asBob("POST", "/games/" + game + "/moves", R"({"move":"e7e5","seq":1})").status, 200);
    ASSERT_TRUE(framesUntilLogged("online: their move at ply 2")) << logs.text();
    EXPECT_EQ(movesToText(session.board.game), (std::vector<std::string>{"e2e4", "e7e5"}));

    // The service refuses Alice's next move: the board follows the server's game.
    ASSERT_EQ(testing::sendTo("POST", service_->control("refuse-move"), R"({"player":"alice"})").status, 200);
    play("g1f3");
    ASSERT_TRUE(framesUntilLogged("online: move refused 409: the board follows the server")) << logs.text();
    ASSERT_TRUE(frames([&] { return logs.has("online: board rebuilt from the server (a move was refused): 2 moves"); }))
        << logs.text();
    EXPECT_EQ(movesToText(session.board.game), (std::vector<std::string>{"e2e4", "e7e5"}));

    // Bob resigns: the board ends and the result page opens once.
    ASSERT_EQ(asBob("POST", "/games/" + game + "/resign").status, 200);
    ASSERT_TRUE(frames([&] { return session.board.gameEnd.has_value(); })) << logs.text();
    EXPECT_EQ(session.board.gameEnd, GameEnd::BlackResigned);
    for (int i = 0; i < 5; ++i) controller->update(shell, true);
    const auto& ui = shell.uiLog();
    EXPECT_EQ(std::count(ui.begin(), ui.end(), "ui menu result"), 1);

    // Leaving puts the local game back.
    controller->apply({OnlineRequestKind::Leave, "", "", ""});
    controller->update(shell, true);
    EXPECT_FALSE(controller->boardGameId);
    EXPECT_TRUE(session.board.game.moves.empty());
    EXPECT_EQ(session.board.opponentSide, localSide);
}

TEST_F(ControllerOnService, ABrokenNameAndAnEventWithoutKindInTheHistoryCostNoNews) {
    // Before Alice signs in: a player whose display name holds half of a surrogate pair (the
    // service writes it as the escape) challenges her, an event without a kind joins her feed,
    // and Bob challenges her.
    ASSERT_EQ(
        testing::sendTo("POST", service_->control("account"), R"({"username":"lone","display_name":"Lo\ud800ne"})")
            .status,
        200);
    const testing::PlayerTokens lone = testing::signInTokens(*service_, "lone");
    ASSERT_FALSE(lone.access.empty());
    ASSERT_EQ(testing::sendTo("POST", service_->api() + "/challenges", R"({"player":"alice"})", lone.access).status,
              201);
    ASSERT_EQ(
        testing::sendTo("POST", service_->control("event"), R"({"player":"alice","event":{"challenge":"c0"}})").status,
        200);
    ASSERT_EQ(asBob("POST", "/challenges", R"({"player":"alice"})").status, 201);
    const std::string name = "Lo\xEF\xBF\xBDne";

    // At the sign-in the history is read from its start: both challenges, and the first one's notice.
    shell.onAccount({AccountStatusKind::LoggedIn, "Alice", ""});
    ASSERT_TRUE(frames([&] { return shell.notice().has_value(); })) << logs.text();
    EXPECT_EQ(shell.notice()->kind, NoticeKind::Challenge);
    EXPECT_EQ(shell.notice()->name, name);
    const net::InboxView view = inbox->snapshot();
    ASSERT_EQ(view.incoming.size(), 2u) << logs.text();
    EXPECT_EQ(view.incoming[0].displayName, name);
    EXPECT_EQ(view.incoming[1].displayName, "Bob");
    EXPECT_TRUE(logs.has("inbox: events 200: skipped event 2 of 3: no string \"kind\"")) << logs.text();

    // The players page lists that player under the name as read.
    openPlayersPage();
    ASSERT_TRUE(frames([&] {
        const std::vector<PlayerRow>& rows = shell.playerRows().rows;
        return std::any_of(rows.begin(), rows.end(),
                           [&](const PlayerRow& row) { return row.playerId == "lone" && row.displayName == name; });
    })) << logs.text();
}

}  // namespace
}  // namespace chess
