/*
 * Runs two game windows, Alice and Bob, against one local service, and checks them through their
 * output lines and the service's request log via control. A test typically calls startSignedIn,
 * then startGame, then play for each move. game holds the expected position, so mover() and
 * waiter() pick sides from it and the square clicks follow it. Each step takes a player's mark()
 * first, so its awaits only match output printed after that point. figure prints measured times
 * without asserting them.
 */
#include "tests/app/two_players/two_players.h"

#include <algorithm>
#include <cstdio>

#include "board/hot_seat.h"
#include "rules/notation.h"

namespace chess::testing {

using namespace std::chrono_literals;

// Members are built in declaration order: temp, service, control, alice, bob. The players' folders
// under temp.path and the service they share therefore already exist when the players are built.
TwoPlayers::TwoPlayers()
    : control(service), alice("alice", "Alice", service, temp.path / "alice"), bob("bob", "Bob", service, temp.path / "bob") {}

void TwoPlayers::startSignedIn() {
    // The session file must be written before start for the restore to find it. Both windows are
    // started before either is awaited.
    for (Player* player : {&alice, &bob}) {
        ASSERT_TRUE(player->writeSession());
        ASSERT_TRUE(player->start());
    }
    for (Player* player : {&alice, &bob})
        ASSERT_TRUE(player->await("account: restore signed in as " + player->displayName() + "\n"));
}

ProgramRun TwoPlayers::quitCleanly(Player& player) {
    std::chrono::milliseconds took{};
    const ProgramRun run = player.quit(&took);
    EXPECT_EQ(run.exitCode, 0) << player.user() << ":\n" << run.out << run.err;
    EXPECT_TRUE(run.lastLine(run.out).starts_with("zirn-chess: PASS window 400x720 frames ")) << run.out;
    EXPECT_LT(took, 3s) << player.user();
    figure(player.user() + " exit after Ctrl+Q", double(took.count()), "ms");
    figure(player.user() + " frame time over the run", player.frameMs(run), "ms");
    // The log is in request order, so the loop leaves last pointing at this player's final
    // request.
    const std::vector<LoggedRequest> log = control.log();
    const LoggedRequest* last = nullptr;
    for (const LoggedRequest& request : log)
        if (request.player == player.user()) last = &request;
    EXPECT_NE(last, nullptr) << player.user() << " sent the game service nothing";
    if (last) {
        EXPECT_EQ(last->method + " " + last->path + " " + std::to_string(last->status), "DELETE /api/v1/presence 204")
            << player.user();
    }
    return run;
}

void TwoPlayers::quitWithinTheExitBound(Player& player, const std::string& during) {
    std::chrono::milliseconds took{};
    const ProgramRun run = player.quit(&took);
    EXPECT_EQ(run.exitCode, 0) << during << ":\n" << run.out << run.err;
    EXPECT_TRUE(run.lastLine(run.out).starts_with("zirn-chess: PASS window 400x720 frames ")) << run.out;
    // The bound is the events feed's 2 s, plus the presence sign-out's 5 s, plus one second of
    // slack.
    EXPECT_LT(took, 2s + 5s + 1s) << during;
    figure("exit after Ctrl+Q with the realm silent during " + during, double(took.count()), "ms");
}

void TwoPlayers::startGame() {
    // Both marks are taken before Alice's first click. Bob's notice can then only match output
    // that follows the challenge.
    const std::size_t a = alice.mark(), b = bob.mark();
    ASSERT_TRUE(alice.clickControl("Multiplayer"));
    ASSERT_TRUE(alice.await("ui control Multiplayer opens players\n", a));
    ASSERT_TRUE(alice.chooseRow("Bob", a));
    ASSERT_TRUE(alice.await("ui menu player\n", a));
    ASSERT_TRUE(alice.chooseRow("Challenge", a));
    ASSERT_TRUE(alice.await("online: challenge 201\n", a));

    ASSERT_TRUE(bob.await("ui notice challenge shown\n", b));
    ASSERT_TRUE(bob.pressNoticeButton("Accept", b));
    ASSERT_TRUE(bob.await("ui notice challenge Accept\n", b));
    ASSERT_TRUE(bob.await("online: accept 201\n", b));
    ASSERT_TRUE(bob.await("online: game on the board: 0 moves, you play black\n", b));
    bob.viewSide = rules::Color::Black;

    ASSERT_TRUE(alice.await("ui notice accepted shown\n", a));
    ASSERT_TRUE(alice.pressNoticeButton("Open", a));
    ASSERT_TRUE(alice.await("online: game on the board: 0 moves, you play white\n", a));
    alice.viewSide = rules::Color::White;  // the game on the board closed the menu
    // Both boards start a fresh game, so the expected game is reset to match.
    game = rules::Game();
}

::testing::AssertionResult TwoPlayers::challenge(Player& from, const std::string& name, const std::string& answer) {
    const std::size_t m = from.mark();
    // Each step returns the first failing result, so the caller sees where the challenge stopped.
    if (auto r = from.clickControl("Multiplayer"); !r) return r;
    if (auto r = from.chooseRow(name, m); !r) return r;
    if (auto r = from.await("ui menu player\n", m); !r) return r;
    if (auto r = from.chooseRow("Challenge", m); !r) return r;
    return from.await("online: challenge " + answer + "\n", m);
}

::testing::AssertionResult TwoPlayers::resign(Player& player) {
    const std::size_t m = player.mark();
    if (auto r = player.clickControl("Resign"); !r) return r;
    if (auto r = player.chooseRow("Resign", m); !r) return r;
    if (auto r = player.await("ui menu resign confirmed\n", m); !r) return r;
    return player.await("online: resign 200\n", m);
}

void TwoPlayers::play(const std::string& move) {
    Player& from = mover();
    Player& to = waiter();
    const std::size_t m = from.mark(), w = to.mark();
    // The ply counts this move: with 0 moves played it is 1.
    const int ply = int(game.moves.size()) + 1;
    ASSERT_TRUE(from.clickSquare(game.current, move.substr(0, 2)));
    ASSERT_TRUE(from.await("hot-seat: select " + move.substr(0, 2) + " ", m));
    // Timing starts at the to-square click. For a promotion it restarts at the choice click, so
    // moveMs measures from the mover's last click.
    Clock::time_point clicked = Clock::now();
    ASSERT_TRUE(from.clickSquare(game.current, move.substr(2, 2)));
    if (move.size() == 5) {
        // The choice squares run from the promotion square toward the mover's own side, in the
        // order of the choice's pieces.
        ASSERT_TRUE(from.await("hot-seat: promotion " + move.substr(2, 2) + " open\n", m));
        const rules::PieceType piece = rules::parsePieceLetter(move[4])->type;
        // The piece's index in kChoicePieces selects the matching entry of choiceSquares. For
        // "e7e8q", the letter 'q' is looked up and the squares start from e8.
        const auto choice = std::find(kChoicePieces.begin(), kChoicePieces.end(), piece) - kChoicePieces.begin();
        // The flag is true when Black moves, so the squares run toward Black's side of the board.
        const int square = choiceSquares(*rules::parseSquare(move.substr(2, 2)),
                                         game.current.side == rules::Color::Black)[std::size_t(choice)];
        clicked = Clock::now();
        ASSERT_TRUE(from.clickSquare(game.current, rules::squareName(square)));
        ASSERT_TRUE(from.await("hot-seat: promotion " + move.substr(2, 2) + " " + move.substr(4, 1) + "\n", m));
    }
    ASSERT_TRUE(from.await("hot-seat: move " + move + " ", m));
    ASSERT_TRUE(from.await("online: move posted at ply " + std::to_string(ply) + "\n", m));
    Clock::time_point arrived;
    // arrived is set to when the waiter printed its line, within kPatience.
    ASSERT_TRUE(to.await("online: their move at ply " + std::to_string(ply) + "\n", w, kPatience, &arrived));
    moveMs.push_back(std::chrono::duration<double, std::milli>(arrived - clicked).count());
    ASSERT_TRUE(from.await("online: move accepted\n", m));
    // The next click on that board waits for the move to land.
    ASSERT_TRUE(to.await("hot-seat: arrive " + move + "\n", w));
    // The expected game advances only after both boards confirm the move. That also swaps mover()
    // and waiter() for the next call.
    ASSERT_TRUE(game.playText(move));
}

std::string TwoPlayers::gameId() const {
    // The first successful GET under this prefix gives the id as the rest of the path, so
    // "/api/v1/games/g-4" yields "g-4".
    static const std::string games = "/api/v1/games/";
    for (const LoggedRequest& request : control.log())
        if (request.method == "GET" && request.path.starts_with(games) && request.status == 200)
            return request.path.substr(games.size());
    ADD_FAILURE() << "no game was read from the service";
    return {};
}

void TwoPlayers::figure(const std::string& what, double value, const std::string& unit) {
    std::printf("figure: %s: %.1f %s\n", what.c_str(), value, unit.c_str());
    // The flush keeps each figure line in order with output written by other means.
    std::fflush(stdout);
}

}  // namespace chess::testing
