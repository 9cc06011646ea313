#pragma once

#include <string>

namespace chess {

// The online game on the board, as online play hands it to the shell.
struct OnlineGameView {
    std::string gameId;
    std::string opponentName;  // display name
    bool youPlayWhite = true;
    std::string resultText;  // empty while the game goes on
    std::string recordText;
    std::string opponentId;  // empty when online play has none

    friend bool operator==(const OnlineGameView&, const OnlineGameView&) = default;
};

}  // namespace chess
