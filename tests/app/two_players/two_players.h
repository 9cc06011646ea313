#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/app/two_players/player.h"
#include "tests/app/two_players/service_control.h"
#include "tests/support/local_service.h"
#include "tests/support/temp_dir.h"

namespace chess::testing {

// Alice and Bob, each at a game window of their own, and the local service between them.
class TwoPlayers : public ::testing::Test {
protected:
    TwoPlayers();
    void SetUp() override;

    // Both sign in through a token file written beforehand (the login itself is proved once,
    // from the menu) and start; the session is restored at the start.
    void startSignedIn();
    // Ctrl+Q: the run ends within 3 s with its PASS line and exit status 0, and the player's
    // last request to the game service withdraws the presence.
    void quitCleanly(Player& player);

    // Prints a measured figure on its own line (measured, never asserted).
    static void figure(const std::string& what, double value, const std::string& unit);

    TempDir temp;
    LocalService service;
    ServiceControl control;
    Player alice;
    Player bob;
};

}  // namespace chess::testing
