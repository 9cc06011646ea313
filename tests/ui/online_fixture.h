#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/ui/shell_fixture.h"
#include "ui/shell/layout_report.h"

namespace chess::testing {

inline PlayerRow player(std::string name, std::string id, bool online, bool you = false) {
    PlayerRow row;
    row.displayName = std::move(name);
    row.playerId = std::move(id);
    row.online = online;
    row.you = you;
    return row;
}

inline PlayerRow withRecord(PlayerRow row, std::int32_t wins, std::int32_t losses) {
    row.wins = wins;
    row.losses = losses;
    row.hasRecord = true;
    return row;
}

// The user "me", then ann (online, 3 won and 1 lost against her), Bob (offline, no record) and
// Cy (online again, 0/2).
inline PlayerRows playersList() {
    PlayerRows players;
    players.state = ListState::Loaded;
    players.rows = {player("me", "p-me", true, true), withRecord(player("ann", "p-ann", true), 3, 1),
                    player("Bob", "p-bob", false), withRecord(player("Cy", "p-cy", true), 0, 2)};
    return players;
}

inline GameRow gameRow(std::string id, std::string opponentId, std::string name, bool yourMove,
                       std::uint8_t result = GameRow::kInPlay) {
    return {std::move(id), std::move(opponentId), std::move(name), yourMove, result};
}

// Bob challenges the user, the user challenges Cy; two open games, four finished ones, a record
// and Fay blocked.
inline OnlinePanel yourGames() {
    OnlinePanel panel;
    panel.state = ListState::Loaded;
    panel.incoming = {{"c-bob", "p-bob", "Bob"}};
    panel.outgoing = {{"c-cy", "p-cy", "Cy"}};
    panel.openGames = {gameRow("g-dee", "p-dee", "dee", true), gameRow("g-eve", "p-eve", "Eve", false)};
    panel.finishedGames = {
        gameRow("g-1", "p-ann", "ann", false, GameRow::kWon), gameRow("g-2", "p-ann", "ann", false, GameRow::kLost),
        gameRow("g-3", "p-bob", "Bob", false, GameRow::kDrawn), gameRow("g-4", "p-bob", "Bob", false, GameRow::kEnded)};
    panel.record = {4, 2, 1, true};
    panel.blocked = {player("Fay", "p-fay", false)};
    return panel;
}

inline OnlineGameView annGame() { return {"g-ann", "ann", true, "", "You 3 – 1 Ann", "p-ann"}; }

// A shell whose user is logged in as "me", on a screen with room for every page.
struct OnlineShellTest : ShellTest {
    static constexpr std::int64_t kResignSlot = 0, kMenuSlot = 3, kMultiplayerSlot = 4;

    void SetUp() override {
        shell.configure(screenMetricsFor(1280, 960, 1280));
        shell.onAccount({AccountStatusKind::LoggedIn, "me", ""});
    }

    // The Multiplayer page with the players list fetched.
    void openPlayers() {
        clickSlot(kMultiplayerSlot);
        shell.setPlayerRows(playersList());
    }
    // The your-games page, from the Multiplayer page, with its data fetched.
    void openYourGames() {
        openPlayers();
        clickItem("Your games");
        shell.setOnlinePanel(yourGames());
    }

    // The open page as the layout report tells it, without where things lie: its paragraphs,
    // headings and rows with their labels.
    Lines page() const {
        const Lines lines = describeMenu(shell, "1.6.2");
        Lines out;
        for (std::size_t i = 2; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (line.starts_with("menu: row "))
                out.push_back(line.substr(0, line.rfind(" at ")));
            else if (line.starts_with("menu: heading "))
                out.push_back(line.substr(0, line.rfind(" centre ")));
            else
                out.push_back(line);
        }
        return out;
    }

    const MenuItem& item(std::string_view label) const {
        for (const MenuItem& candidate : shell.menu().items)
            if (candidate.label == label) return candidate;
        throw std::runtime_error("no menu item " + std::string(label));
    }
};

}  // namespace chess::testing
