#pragma once

// What the shell is told about the answer to one of the player's online actions.
#include "online/online_action.h"
#include "ui/shell/online_records.h"

namespace chess {

// The shell's answer for an action's result; the answer's id carries the result's game (the new
// game of an accepted challenge, or the open game of an "open_game" conflict). Move answers are
// not read here.
OnlineAnswer answerOutcome(const net::ActionResult& result);

}  // namespace chess
