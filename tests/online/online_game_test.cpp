// The online game controller with the real board (plane picking, no GL), the real shell and the
// real online client on its thread, over a scripted client that plays a small game service: the
// game put on the board, moves posted and received, refusals (also one overtaken by the next
// answer, and a refused mating move), a resignation, leaving, the requests of the shell, notice
// buttons, the notices of a move that never reached the server and of a session that ended, and
// the board rebuilt from a server it disagrees with.
#include "online/online_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/account_texts.h"
#include "net/json.h"
#include "net/json_fields.h"
#include "online/answer_outcome.h"
#include "online/inbox.h"
#include "online/online.h"
#include "tests/online/board_session.h"
#include "tests/online/fake_client.h"
#include "tests/ui/generated_atlas.h"
#include "ui/shell/mobile_shell.h"
#include "ui/shell/notice.h"

namespace chess {
namespace {

using net::HttpRequest;
using net::HttpResponse;
using net::testing::eventually;
using net::testing::FakeClient;
using net::testing::LogLines;

const std::string kBase = "http://svc/api/v1";

// One game of the scripted service, and what it answers.
struct ServiceGame {
    std::string you = "white";
    std::vector<std::string> moves;
    std::string status = "open", result, reason;
    int moveStatus = 200;                                 // the answer to a posted move
    std::string moveRefusal = R"({"error":"bad_move"})";  // its body when it is not 200
};

class OnlineGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        client.answer([this](const HttpRequest& request) { return serve(request); });
        net::OnlineDeps deps;
        deps.client = &client;
        deps.accessToken = [] { return net::SessionToken{"token", 1}; };
        deps.renew = [](const net::SessionToken&) { return false; };
        deps.playersPeriodMs = deps.yourGamesPeriodMs = 60000;
        deps.gamePeriodMs = 20;
        online = std::make_unique<net::Online>(kBase, std::move(deps));
        controller = std::make_unique<OnlineGame>(online.get(), session.hooks(), logs.sink());
        shell.configure(screenMetricsFor(390, 844, 780));
    }
    void TearDown() override {
        if (inbox) inbox->stop();
        online->stop();
    }

    // A real Inbox for the controller, its events client answering through the handler; a
    // failed poll backs off for a minute.
    net::Inbox& attachInbox(FakeClient::Handler handler) {
        events->answer(std::move(handler));
        net::InboxDeps deps;
        deps.client = events;
        deps.accessToken = [] { return net::SessionToken{"token", 1}; };
        deps.renew = [](const net::SessionToken&) { return false; };
        deps.log = logs.sink();
        deps.backoffFirstMs = deps.backoffMaxMs = 60000;
        deps.exitWaitMs = 50;
        deps.pollFloorMs = 5;
        inbox = std::make_unique<net::Inbox>(kBase, std::move(deps));
        controller->attach(inbox.get(), nullptr);
        return *inbox;
    }
    // An events feed that is down: the Inbox shows no notice of its own.
    static HttpResponse feedDown(const HttpRequest&) { return {0, {}, "Couldn't connect to server"}; }

    HttpResponse serve(const HttpRequest& request) {
        std::lock_guard lock(mutex);
        const std::string path = request.url.substr(kBase.size());
        if (path == "/challenges/c1/accept") return {200, R"({"game":"g1"})", {}};
        if (path == "/challenges" && request.method == "POST") {
            if (request.body.find("p5") != std::string::npos) return {409, R"({"error":"open_game","game":"g1"})", {}};
            return {201, R"({"challenge":"c8"})", {}};
        }
        if (path.rfind("/players", 0) == 0)
            return {
                200, R"({"players":[{"player":"p4","display_name":"Di"},{"player":"p4","display_name":"Di"}]})", {}};
        if (path.rfind("/challenges/", 0) == 0 && request.method == "POST") return {200, "{}", {}};
        if (path == "/games/g1" && request.method == "GET") {
            std::string moves;
            for (const std::string& m : game.moves) moves += (moves.empty() ? "\"" : ",\"") + m + "\"";
            return {200,
                    R"({"you":")" + game.you + R"(","player":"p2","display_name":"Bob","moves":[)" + moves +
                        R"(],"status":")" + game.status + R"(","result":")" + game.result + R"(","reason":")" +
                        game.reason + R"(","seq":)" + std::to_string(game.moves.size()) + "}",
                    {}};
        }
        if (path == "/games/g1/moves") {
            postedBodies.push_back(request.body);
            if (game.moveStatus == 0) return {0, {}, "Couldn't connect to server"};
            if (game.moveStatus != 200) return {game.moveStatus, game.moveRefusal, {}};
            const auto body = net::parseJsonObject(request.body, nullptr);
            game.moves.push_back(body ? net::jsonText(*body, "move") : "");
            return {200, "{\"seq\":" + std::to_string(game.moves.size()) + "}", {}};
        }
        if (path == "/games/g1/resign") {
            game.status = "finished";
            game.result = game.you == "white" ? "0-1" : "1-0";
            game.reason = "resignation";
            return {200, "{}", {}};
        }
        return {404, "{}", {}};
    }
    template <class F>
    void withGame(F change) {
        std::lock_guard lock(mutex);
        change(game);
    }
    std::vector<std::string> posted() {
        std::lock_guard lock(mutex);
        return postedBodies;
    }

    // Frames until the condition holds, with a generous bound.
    template <class Condition>
    bool frames(Condition condition, bool signedIn = true) {
        return eventually([&] {
            controller->update(shell, signedIn);
            return condition();
        });
    }
    bool logged(const std::string& line) const { return logs.has(line); }
    // How often the result page opened, and the game-over lines that went with it.
    long resultPages() const {
        const auto& ui = shell.uiLog();
        return std::count(ui.begin(), ui.end(), "ui menu result");
    }
    long gameOverLines() const {
        const std::vector<std::string> lines = logs.lines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.starts_with("online: game over: "); });
    }

    // The player's move on the board, as two clicks.
    void play(const char* text) {
        const std::optional<rules::Move> move = session.board.game.current.findMove(text);
        ASSERT_TRUE(move) << text;
        session.board.clickSquare(move->from);
        session.board.clickSquare(move->to);
        ASSERT_EQ(movesToText(session.board.game).back(), text);
    }

    // The accepted challenge c1 puts the service's game g1 on the board.
    void acceptGame() {
        controller->update(shell, true);
        controller->apply({OnlineRequestKind::Accept, "c1", "", ""});
        ASSERT_TRUE(frames([&] { return controller->boardGameId.has_value(); }));
    }

    FakeClient client{kBase};
    std::mutex mutex;
    ServiceGame game;
    std::vector<std::string> postedBodies;
    LogLines logs;
    testing::BoardSession session;
    std::unique_ptr<net::Online> online;
    std::unique_ptr<OnlineGame> controller;
    std::shared_ptr<FakeClient> events = std::make_shared<FakeClient>(kBase);
    std::unique_ptr<net::Inbox> inbox;
    MobileShell shell{&session.board, &ui::testing::generatedAtlas(), "1.0", ShellCallbacks{}, kDragThresholdPoints};
};

TEST_F(OnlineGameTest, AcceptedGameMovesBothWays) {
    const std::optional<rules::Color> localSide = session.board.opponentSide;
    acceptGame();
    EXPECT_TRUE(logged("online: game on the board: 0 moves, you play white"));
    EXPECT_EQ(session.board.opponentSide, rules::Color::Black);
    EXPECT_EQ(session.board.viewSide, rules::Color::White);

    play("e2e4");
    ASSERT_TRUE(frames([&] { return logged("online: move accepted"); }));
    EXPECT_EQ(posted(), std::vector<std::string>{R"({"move":"e2e4","seq":0})"});
    EXPECT_TRUE(logged("online: move posted at ply 1"));

    withGame([](ServiceGame& g) { g.moves.push_back("e7e5"); });
    ASSERT_TRUE(frames([&] { return logged("online: their move at ply 2"); }));
    EXPECT_EQ(movesToText(session.board.game), (std::vector<std::string>{"e2e4", "e7e5"}));
    EXPECT_EQ(posted().size(), 1u);  // the posted move went once

    controller->apply({OnlineRequestKind::Leave, "", "", ""});
    controller->update(shell, true);
    EXPECT_FALSE(controller->boardGameId);
    EXPECT_TRUE(logged("online: left the game; it stays on the server"));
    EXPECT_TRUE(session.board.game.moves.empty());
    EXPECT_EQ(session.board.opponentSide, localSide);
    EXPECT_FALSE(session.savedGame);
}

TEST_F(OnlineGameTest, BlackGetsTheBoardFromItsSide) {
    withGame([](ServiceGame& g) {
        g.you = "black";
        g.moves = {"d2d4"};
    });
    acceptGame();
    EXPECT_TRUE(logged("online: game on the board: 1 moves, you play black"));
    EXPECT_EQ(session.board.viewSide, rules::Color::Black);
    EXPECT_EQ(session.board.opponentSide, rules::Color::White);
    controller->apply({OnlineRequestKind::Leave, "", "", ""});
    controller->update(shell, true);
    EXPECT_EQ(session.board.viewSide, rules::Color::White);
}

TEST_F(OnlineGameTest, RefusedMoveFollowsTheServerAfterTheNextFetch) {
    acceptGame();
    withGame([](ServiceGame& g) { g.moveStatus = 409; });
    play("e2e4");
    ASSERT_TRUE(frames([&] { return logged("online: board rebuilt from the server (a move was refused): 0 moves"); }));
    EXPECT_TRUE(logged("online: move refused 409: the board follows the server"));
    EXPECT_TRUE(session.board.game.moves.empty());
    EXPECT_FALSE(controller->refused);
    EXPECT_EQ(posted().size(), 1u);
}

TEST_F(OnlineGameTest, ResignationEndsTheBoardAndOpensTheResultOnce) {
    acceptGame();
    withGame([](ServiceGame& g) {
        g.status = "finished";
        g.result = "1-0";
        g.reason = "resignation";
    });
    ASSERT_TRUE(frames([&] { return session.board.gameEnd.has_value(); }));
    EXPECT_EQ(session.board.gameEnd, GameEnd::BlackResigned);
    for (int i = 0; i < 5; ++i) controller->update(shell, true);
    EXPECT_EQ(resultPages(), 1);
    EXPECT_EQ(gameOverLines(), 1);
}

// A refused move whose answer a later one replaces before the next frame: both answers are
// handled in order, so the board still follows the server and the game ends there.
TEST_F(OnlineGameTest, ARefusalOvertakenByTheNextAnswerIsStillHandled) {
    acceptGame();
    withGame([](ServiceGame& g) { g.moveStatus = 409; });
    play("e2e4");
    controller->update(shell, true);
    ASSERT_TRUE(logged("online: move posted at ply 1"));
    controller->apply({OnlineRequestKind::Resign, "", "", ""});
    // No frame runs until the resignation's answer has replaced the refusal.
    ASSERT_TRUE(eventually([&] { return online->snapshot().answer.kind == net::OnlineActionKind::Resign; }));

    ASSERT_TRUE(frames([&] { return session.board.gameEnd.has_value(); })) << logs.text();
    EXPECT_TRUE(logged("online: move refused 409: the board follows the server"));
    EXPECT_TRUE(logged("online: board rebuilt from the server (a move was refused): 0 moves"));
    EXPECT_TRUE(session.board.game.moves.empty());
    EXPECT_EQ(session.board.gameEnd, GameEnd::WhiteResigned);
    for (int i = 0; i < 5; ++i) controller->update(shell, true);
    EXPECT_EQ(resultPages(), 1);
    EXPECT_TRUE(logged("online: game over: White resigned"));
}

// The player's mating move that the server refuses ends nothing: no result page opens for it,
// and the end the server then records opens exactly one.
TEST_F(OnlineGameTest, ARefusedMateOpensNoResultAndTheRealEndOpensOne) {
    withGame([](ServiceGame& g) {
        g.moves = {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6"};
        g.moveStatus = 409;
    });
    acceptGame();
    play("h5f7");
    ASSERT_EQ(session.board.game.result, rules::GameResult::WhiteWinsByCheckmate);
    ASSERT_TRUE(frames([&] { return logged("online: board rebuilt from the server (a move was refused): 6 moves"); }))
        << logs.text();
    EXPECT_EQ(resultPages(), 0);
    EXPECT_EQ(gameOverLines(), 0);

    withGame([](ServiceGame& g) {
        g.status = "finished";
        g.result = "1-0";
        g.reason = "resignation";
    });
    ASSERT_TRUE(frames([&] { return session.board.gameEnd.has_value(); })) << logs.text();
    for (int i = 0; i < 5; ++i) controller->update(shell, true);
    EXPECT_EQ(resultPages(), 1);
    EXPECT_EQ(gameOverLines(), 1);
    EXPECT_TRUE(logged("online: game over: Black resigned"));
}

// A move that never reached the server jumps back with a notice that says so, until the player
// closes it; a move the server refused gets none.
TEST_F(OnlineGameTest, AMoveThatNeverReachedTheServerIsToldWhenItJumpsBack) {
    attachInbox(feedDown);
    acceptGame();
    withGame([](ServiceGame& g) { g.moveStatus = 0; });
    play("e2e4");
    ASSERT_TRUE(frames([&] { return shell.notice().has_value(); })) << logs.text();
    EXPECT_TRUE(logged("online: board rebuilt from the server (a move was refused): 0 moves"));
    EXPECT_TRUE(session.board.game.moves.empty());
    EXPECT_EQ(shell.notice()->kind, NoticeKind::MoveNotSent);
    EXPECT_EQ(noticeText(*shell.notice()),
              "Your move did not reach Zirn Chess. Check your connection and play it again.");
    EXPECT_TRUE(logged("online: notice move-not-sent shown"));
    controller->onNoticeButton(shell.notice()->id, NoticeButton::Close);
    EXPECT_TRUE(logged("online: notice move-not-sent: Close"));
    controller->update(shell, true);
    EXPECT_FALSE(shell.notice());

    withGame([](ServiceGame& g) { g.moveStatus = 409; });
    play("e2e4");
    ASSERT_TRUE(frames([&] {
        return logged("online: move refused 409: the board follows the server") && session.board.game.moves.empty();
    })) << logs.text();
    controller->update(shell, true);
    EXPECT_FALSE(shell.notice());
}

// Only the service's own verdict on a move (a client error with its error code) explains the
// jump back by itself; after any other answer the player is told the move did not reach it.
TEST_F(OnlineGameTest, AMoveJumpsBackWithANoticeUnlessTheServiceRefusedIt) {
    struct Answer {
        int status;
        const char* body;
        bool told;
    };
    const Answer answers[] = {
        {409, R"({"error":"refused"})", false},
        {400, R"({"error":"bad_request"})", false},
        {422, R"({"error":"illegal_move"})", false},
        {404, "<html>Not Found</html>", true},
        {400, "", true},
        {429, R"({"error":42})", true},
        {500, R"({"error":"internal"})", true},
        {502, "<html>502 Bad Gateway</html>", true},
        {503, "", true},
        {0, "", true},
    };
    attachInbox(feedDown);
    acceptGame();
    for (const Answer& a : answers) {
        SCOPED_TRACE(std::to_string(a.status) + " " + a.body);
        withGame([&](ServiceGame& g) {
            g.moveStatus = a.status;
            g.moveRefusal = a.body;
        });
        const std::size_t posts = posted().size();
        play("e2e4");
        ASSERT_TRUE(frames([&] { return posted().size() > posts && session.board.game.moves.empty(); })) << logs.text();
        controller->update(shell, true);
        EXPECT_EQ(shell.notice().has_value(), a.told);
        if (!shell.notice()) continue;
        EXPECT_EQ(noticeText(*shell.notice()),
                  "Your move did not reach Zirn Chess. Check your connection and play it again.");
        controller->onNoticeButton(shell.notice()->id, NoticeButton::Close);
        controller->update(shell, true);
    }
}

// The session ending under an online game takes the game off the board with a notice that says
// why, until the player signs in again; a log-out the player asked for takes it off quietly.
TEST_F(OnlineGameTest, ASessionEndingUnderAGameIsTold) {
    attachInbox(feedDown);
    shell.onAccount({AccountStatusKind::LoggedIn, "Alice", ""});
    acceptGame();
    shell.onAccount({AccountStatusKind::LoggedOut, "", net::kNoticeLoggedOut});
    controller->update(shell, false);
    EXPECT_FALSE(controller->boardGameId);
    ASSERT_TRUE(shell.notice());
    EXPECT_EQ(shell.notice()->kind, NoticeKind::LoggedOut);
    EXPECT_EQ(noticeText(*shell.notice()), "You were logged out. Log in again.");
    controller->update(shell, false);
    EXPECT_TRUE(shell.notice());

    shell.onAccount({AccountStatusKind::LoggedIn, "Alice", ""});
    acceptGame();
    EXPECT_FALSE(shell.notice());
    shell.onAccount({AccountStatusKind::Busy, "Alice", ""});  // logging out, as the player asked
    controller->update(shell, false);
    EXPECT_FALSE(controller->boardGameId);
    EXPECT_FALSE(shell.notice());
}

TEST_F(OnlineGameTest, ServerEndWithoutResignationAborts) {
    acceptGame();
    withGame([](ServiceGame& g) { g.status = "finished"; });
    ASSERT_TRUE(frames([&] { return session.board.gameEnd.has_value(); }));
    EXPECT_EQ(session.board.gameEnd, GameEnd::Aborted);
}

TEST_F(OnlineGameTest, UnreadableMovesLeaveTheBoardAlone) {
    withGame([](ServiceGame& g) { g.moves = {"e2e5"}; });
    controller->update(shell, true);
    controller->apply({OnlineRequestKind::OpenGame, "g1", "", ""});
    ASSERT_TRUE(frames([&] { return controller->wantedGameId.empty(); }));
    EXPECT_TRUE(logged("online: the game could not be read: a move the rules do not take"));
    EXPECT_FALSE(controller->boardGameId);
    EXPECT_FALSE(session.savedGame);
}

TEST_F(OnlineGameTest, RequestsThatQueueNothing) {
    controller->update(shell, true);
    const std::size_t before = posted().size();
    controller->apply({static_cast<OnlineRequestKind>(11), "x", "", ""});
    controller->apply({OnlineRequestKind::Resign, "g1", "", ""});  // no game on the board
    controller->wantedGameId = "g9";
    controller->apply({OnlineRequestKind::OpenGame, "", "", ""});
    EXPECT_EQ(controller->wantedGameId, "g9");
    controller->onNoticeButton(7, NoticeButton::Accept);  // no notice shown
    EXPECT_TRUE(logged("online: notice gone before its button was handled"));
    EXPECT_EQ(posted().size(), before);
    for (const net::testing::SeenRequest& r : client.requests()) EXPECT_EQ(r.method, "GET") << r.url;
}

TEST_F(OnlineGameTest, ResignSendsTheBoardsGame) {
    acceptGame();
    controller->apply({OnlineRequestKind::Resign, "other", "", ""});
    ASSERT_TRUE(eventually([&] {
        for (const std::string& line : client.lines())
            if (line == "POST /games/g1/resign") return true;
        return false;
    }));
}

TEST_F(OnlineGameTest, SignedOutTouchesNoNetworkAndLeaves) {
    acceptGame();
    ASSERT_TRUE(eventually([&] { return online->snapshot().gameState == net::OnlineListState::Ready; }));
    controller->apply({OnlineRequestKind::OpenGame, "g2", "", ""});
    EXPECT_TRUE(controller->update(shell, false));  // the game left the shell
    EXPECT_FALSE(controller->boardGameId);
    EXPECT_TRUE(controller->wantedGameId.empty());
    EXPECT_TRUE(logged("online: left the game; it stays on the server"));
    // The client's game period is 20 ms: while signed out not one more request goes out.
    const std::size_t seen = client.count();
    for (int i = 0; i < 20; ++i) controller->update(shell, false);
    EXPECT_EQ(client.count(), seen);
}

// The events feed's notices through the real Inbox: each button acts on the notice's own ids.
TEST_F(OnlineGameTest, NoticeButtons) {
    const net::Inbox& feed = attachInbox([](const HttpRequest& r) -> HttpResponse {
        if (r.url.find("/challenges") != std::string::npos) return {200, R"({"incoming":[],"outgoing":[]})", {}};
        if (r.url.find("after=0") != std::string::npos) return {200, R"({"events":[],"next":1})", {}};
        if (r.url.find("after=1&") != std::string::npos)
            return {
                200,
                R"({"events":[)"
                R"({"kind":"challenge_received","challenge":"c5","player":"p3","display_name":"Cy"},)"
                R"({"kind":"challenge_received","challenge":"c6","player":"p4","display_name":"Di"},)"
                R"({"kind":"challenge_received","challenge":"c7","player":"p5","display_name":"Ed"},)"
                R"({"kind":"game_started","challenge":"c9","game":"g1","you":"white","player":"p2","display_name":"Bob"},)"
                R"({"kind":"challenge_declined","challenge":"c4","player":"p6"}],"next":6})",
                {}};
        return {0, {}, "held"};
    });

    const auto shownNext = [&](NoticeKind kind) {
        return frames([&] { return controller->shownNotice && controller->shownNotice->kind == kind; });
    };
    const auto sent = [&](const std::string& line) {
        return eventually([&] {
            const std::vector<std::string> lines = client.lines();
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        });
    };
    ASSERT_TRUE(shownNext(NoticeKind::Challenge));
    EXPECT_TRUE(logged("online: notice challenge shown"));
    const std::uint32_t first = controller->shownNotice->id;
    controller->onNoticeButton(first, NoticeButton::Accept);
    EXPECT_TRUE(logged("online: notice challenge: Accept"));
    EXPECT_TRUE(sent("POST /challenges/c5/accept"));
    controller->onNoticeButton(first, NoticeButton::Decline);  // gone already
    EXPECT_TRUE(logged("online: notice gone before its button was handled"));

    ASSERT_TRUE(frames([&] { return controller->shownNotice && controller->shownNotice->challenge == "c6"; }));
    controller->onNoticeButton(controller->shownNotice->id, NoticeButton::Decline);
    EXPECT_TRUE(sent("POST /challenges/c6/decline"));
    ASSERT_TRUE(frames([&] { return controller->shownNotice && controller->shownNotice->challenge == "c7"; }));
    controller->onNoticeButton(controller->shownNotice->id, NoticeButton::DeclineAndBlock);
    EXPECT_TRUE(sent(R"(POST /challenges/c7/decline {"block":true})"));
    EXPECT_TRUE(feed.snapshot().incoming.empty());

    ASSERT_TRUE(shownNext(NoticeKind::Accepted));
    controller->onNoticeButton(controller->shownNotice->id, NoticeButton::Open);
    EXPECT_EQ(controller->wantedGameId, "g1");
    ASSERT_TRUE(shownNext(NoticeKind::Declined));
    EXPECT_TRUE(controller->shownNotice->displayName.empty());
    const std::size_t before = client.count();
    controller->onNoticeButton(controller->shownNotice->id, NoticeButton::Later);
    EXPECT_TRUE(logged("online: notice declined: Later"));
    ASSERT_TRUE(frames([&] { return !controller->shownNotice && controller->boardGameId == "g1"; }));
    for (std::size_t i = before; i < client.count(); ++i) EXPECT_EQ(client.requests()[i].method, "GET");
}

// Answers to the player's challenges: a conflict with an open game puts that game on the board;
// a challenge sent is noted for the Inbox, whose notice then names the player who declined it
// although the events feed names that player by id only.
TEST_F(OnlineGameTest, ChallengeAnswers) {
    std::atomic<bool> declined = false;
    attachInbox([&declined](const HttpRequest& r) -> HttpResponse {
        if (r.url.find("/challenges") != std::string::npos) return {200, R"({"incoming":[],"outgoing":[]})", {}};
        // The decline comes after the history that a sign-in replays, as news.
        if (r.url.find("after=0") != std::string::npos) return {200, R"({"events":[],"next":1})", {}};
        if (declined && r.url.find("after=1") != std::string::npos)
            return {200, R"({"events":[{"kind":"challenge_declined","challenge":"c8","player":"p4"}],"next":2})", {}};
        return {200, R"({"events":[],"next":)" + std::string(declined ? "2" : "1") + "}", {}};
    });

    controller->update(shell, true);
    online->setFocus(net::OnlineFocus::Players, "");
    ASSERT_TRUE(eventually([&] { return online->snapshot().players.size() == 2; }));
    controller->apply({OnlineRequestKind::Challenge, "p5", "", ""});
    ASSERT_TRUE(frames([&] { return controller->boardGameId == "g1"; }));
    EXPECT_EQ(controller->lastAnswerSeq, 1u);
    EXPECT_EQ(answerOutcome(online->snapshot().answer).outcome, AnswerOutcome::OpenGame);

    controller->apply({OnlineRequestKind::Challenge, "p4", "", ""});
    ASSERT_TRUE(frames([&] { return controller->lastAnswerSeq == 2; }));
    declined = true;
    ASSERT_TRUE(frames([&] { return controller->shownNotice.has_value(); }));
    EXPECT_EQ(controller->shownNotice->kind, NoticeKind::Declined);
    EXPECT_EQ(controller->shownNotice->displayName, "Di");
    ASSERT_TRUE(shell.notice());
    EXPECT_TRUE(shell.notice()->nameKnown);
}

// A controller with no board keeps working and never reaches for one.
TEST(OnlineGameWithoutBoard, SyncDoesNothing) {
    FakeClient client{kBase};
    net::OnlineDeps deps;
    deps.client = &client;
    deps.accessToken = [] { return net::SessionToken{}; };
    net::Online online(kBase, std::move(deps));
    OnlineGame controller(&online, BoardHooks{}, {});
    PlanePick pick;
    HotSeat board{&pick, 800, 600};
    MobileShell shell{&board, &ui::testing::generatedAtlas(), "1.0", ShellCallbacks{}, kDragThresholdPoints};
    net::OnlineView view;
    view.gameState = net::OnlineListState::Ready;
    view.game = net::GameDetail{"g1", rules::Color::White, "p2", "Bob", {"e2e4"}, "finished", "1-0", "resignation", 1};
    controller.wantedGameId = "g1";
    controller.loadGame(shell, view);
    ASSERT_EQ(controller.boardGameId, "g1");
    EXPECT_FALSE(controller.syncBoard(shell, view));
    controller.rebuildBoard(*view.game, "the board and the server disagree");
    EXPECT_TRUE(controller.leaveGame(shell));  // the shell had the game
    EXPECT_FALSE(controller.boardGameId);
    online.stop();
}

// What the board does when the server's moves no longer follow from it: a board game loaded
// from the server, then a server game that differs from it in one way. The board follows the
// server and posts nothing.
TEST(OnlineGameRebuild, TheBoardFollowsAServerItDisagreesWith) {
    struct Case {
        const char* what;
        rules::Color you;
        std::vector<std::string> loaded, server;
        std::string line;                // the controller's log line
        std::vector<std::string> board;  // the board's moves afterwards
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"a board move of the wrong colour", rules::Color::Black, {"e2e4"}, {},
         "online: board rebuilt from the server (the board and the server disagree): 0 moves", {}},
        {"other moves at equal counts", rules::Color::White, {"e2e4"}, {"d2d4"},
         "online: board rebuilt from the server (the board and the server disagree): 1 moves", {"d2d4"}},
        {"counts two apart", rules::Color::White, {}, {"e2e4", "e7e5"},
         "online: board rebuilt from the server (the board and the server disagree): 2 moves", {"e2e4", "e7e5"}},
        {"the server's new move is the player's own", rules::Color::White, {}, {"e2e4"},
         "online: board rebuilt from the server (their move does not fit the board): 1 moves", {"e2e4"}},
        {"the server's new move is not legal", rules::Color::White, {"e2e4"}, {"e2e4", "e7e4"},
         "online: the server's moves could not be read", {"e2e4"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeClient client{kBase};
        net::OnlineDeps deps;
        deps.client = &client;
        deps.accessToken = [] { return net::SessionToken{"token", 1}; };
        net::Online online(kBase, std::move(deps));
        online.setEnabled(true);  // so that a move the board posted would be sent
        testing::BoardSession session;
        LogLines logs;
        OnlineGame controller(&online, session.hooks(), logs.sink());
        MobileShell shell{&session.board, &ui::testing::generatedAtlas(), "1.0", ShellCallbacks{},
                          kDragThresholdPoints};
        net::OnlineView view;
        view.gameState = net::OnlineListState::Ready;
        view.game = net::GameDetail{"g1", c.you, "p2", "Bob", c.loaded, "open", "", "", 0};
        controller.wantedGameId = "g1";
        controller.loadGame(shell, view);
        ASSERT_EQ(movesToText(session.board.game), c.loaded);

        view.game->moves = c.server;
        ++view.gameRevision;
        controller.syncBoard(shell, view);
        EXPECT_TRUE(logs.has(c.line)) << logs.text();
        EXPECT_EQ(movesToText(session.board.game), c.board);
        // Actions go in queue order, so a move posted by the sync would go ahead of this one.
        online.resign("probe");
        ASSERT_TRUE(client.awaitCount(1));
        EXPECT_EQ(client.lines().front(), "POST /games/probe/resign");
        online.stop();
    }
}

}  // namespace
}  // namespace chess
