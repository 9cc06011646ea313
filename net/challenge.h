#pragma once

#include <string>

namespace chess::net {

// One open challenge. In the lists of incoming and outgoing challenges the player and the
// display name name the other party.
struct Challenge {
    std::string challenge;    // the challenge id, never empty
    std::string player;       // the other player's id; may be empty
    std::string displayName;  // the other player's name; may be empty
};

}  // namespace chess::net
