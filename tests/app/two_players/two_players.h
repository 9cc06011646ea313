#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "rules/game.h"

#include "tests/app/two_players/player.h"
#include "tests/app/two_players/service_control.h"
#include "tests/support/local_service.h"
#include "tests/support/temp_dir.h"

namespace chess::testing {

// Alice and Bob, each at a game window of their own, and the local service between them.
class TwoPlayers : public ::testing::Test {
protected:
    TwoPlayers();

    // Both sign in through a token file written beforehand (the login itself is proved once,
    // from the menu) and start; the session is restored at the start.
    void startSignedIn();
    // Ctrl+Q: the run ends within 3 s with its PASS line and exit status 0, and the player's
    // last request to the game service withdraws the presence. Gives the finished run.
    ProgramRun quitCleanly(Player& player);
    // Ctrl+Q while something is waiting on the network: the run ends with its PASS line and exit
    // status 0 within the teardown's own bounds (the events feed's 2 s, the presence sign-out's
    // 5 s) plus a second; the time goes out as a figure.
    void quitWithinTheExitBound(Player& player, const std::string& during);

    // Alice challenges Bob from the players page, Bob accepts from his notice and Alice opens
    // the game from hers: Alice plays White, seen from White's side, and Bob Black.
    void startGame();
    // One move by clicks on the mover's board (from-square, to-square, and for a promotion the
    // choice square of the piece): posted by the mover, arrived on the other board.
    void play(const std::string& move);
    // The Multiplayer control opens the players page; choosing a player there opens the
    // player's page, whose Challenge row challenges; the answer's status (and error) follows.
    static ::testing::AssertionResult challenge(Player& from, const std::string& name, const std::string& answer);
    // The Resign control and its confirmation: the player resigns the game on the board, and
    // the service takes it.
    static ::testing::AssertionResult resign(Player& player);
    // The player whose move it is in `game`, and the other.
    Player& mover() { return game.current.side == rules::Color::White ? alice : bob; }
    Player& waiter() { return game.current.side == rules::Color::White ? bob : alice; }
    // The game's id at the service, from the service's log of the accepted challenge.
    std::string gameId() const;

    // Prints a measured figure on its own line (measured, never asserted).
    static void figure(const std::string& what, double value, const std::string& unit);

    TempDir temp;
    LocalService service;
    ServiceControl control;
    Player alice;
    Player bob;
    rules::Game game;  // the online game as both boards should show it
    std::vector<double> moveMs;  // click on the mover's board to the move on the other board
};

}  // namespace chess::testing
