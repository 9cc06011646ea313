#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/camera.h"
#include "rules/piece.h"
#include "tests/app/program_run.h"
#include "tests/app/two_players/square_points.h"
#include "tests/app/x_server.h"
#include "tests/support/local_service.h"

namespace chess::testing {

using Clock = std::chrono::steady_clock;

// How long a wait for a line of the game may take before the test fails: generous, since two
// windows rasterise on the CPU beside each other.
inline constexpr std::chrono::milliseconds kPatience{30000};

// One person at one game window: an X server of its own, the game on it (restarted as often
// as a test wants), signed in to the local service, and input only through xdotool at the
// places the game's report lines name.
class Player {
public:
    // `user` is the user name at the login provider, `displayName` what the game shows.
    Player(std::string user, std::string displayName, const LocalService& service, std::filesystem::path folder);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const std::string& user() const { return user_; }
    const std::string& displayName() const { return displayName_; }
    const std::filesystem::path& tokenFile() const { return tokenFile_; }

    // Starts the game (phone size, the local service's realm and API, printed browser
    // addresses, its own token file) and waits for its first layout; `extra` arguments follow.
    ::testing::AssertionResult start(const std::vector<std::string>& extra = {});
    bool running() const { return game_ != nullptr; }
    // Logs the user in at the provider the way the game does and writes the token file, so
    // that the next start restores the session.
    ::testing::AssertionResult writeSession();

    // The game's standard output so far, and a mark in it: waits from a mark look only at
    // lines that began after it.
    std::string out() const;
    std::size_t mark() const { return out().size(); }
    // Waits for a line holding the text after the mark; the time it was seen goes to `seen`.
    ::testing::AssertionResult await(std::string_view text, std::size_t from = 0,
                                     std::chrono::milliseconds patience = kPatience, Clock::time_point* seen = nullptr);
    // Whether a line after the mark holds the text, now.
    bool saw(std::string_view text, std::size_t from = 0) const;
    // The whole line that holds the text, the last one after the mark; empty when none does.
    std::string lineWith(std::string_view text, std::size_t from = 0) const;

    // Input. Points are the report lines' units; the window gets pixels (points x scale).
    void clickAt(PixelPoint points);
    // A control by the name the controls line gives it (Undo, Resign, Flip, Reset, Menu,
    // Multiplayer).
    ::testing::AssertionResult clickControl(const std::string& name);
    // Opens the menu on its main page.
    ::testing::AssertionResult openMenu();
    // Waits for a menu row with this label printed after the mark, wheels it into the panel
    // when it is scrolled out, and clicks it.
    ::testing::AssertionResult chooseRow(const std::string& label, std::size_t from = 0);
    // Esc: the menu closes.
    ::testing::AssertionResult closeMenu();
    // Waits for a notice button printed after the mark and presses it.
    ::testing::AssertionResult pressNoticeButton(const std::string& label, std::size_t from = 0);
    // Clicks a square of the board as it shows the position, seen from `viewSide`.
    ::testing::AssertionResult clickSquare(const rules::Position& position, std::string_view square);
    void key(const std::string& keys);
    rules::Color viewSide = rules::Color::White;

    // Logs in from the menu with the scripted browser and closes the menu.
    ::testing::AssertionResult logInFromTheMenu();

    // Ctrl+Q, then waits for the end; `took` gets the time from the key to the exit.
    ProgramRun quit(std::chrono::milliseconds* took = nullptr);
    // The mean time of a frame in a finished run: from its first layout to the Ctrl+Q, over
    // the frames its PASS line counts (the frames after the key are few).
    double frameMs(const ProgramRun& run) const;

private:
    void xdotool(const std::vector<std::string>& args) const;
    std::string environmentDisplay() const { return server_.environment(); }
    float scale() const;

    std::string user_;
    std::string displayName_;
    const LocalService& service_;
    std::filesystem::path folder_;
    std::filesystem::path tokenFile_;
    XServer server_;
    std::unique_ptr<ProgramProcess> game_;
    std::string window_;
    SquarePoints squares_;
    Clock::time_point firstLayoutAt_, quitAt_;
};

}  // namespace chess::testing
