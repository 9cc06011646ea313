#pragma once

// What the shell is told about the answer to one of the player's online actions.
#include "online/online_action.h"
#include "ui/shell/online_records.h"

namespace chess {

// The shell's answer for an action's result; the answer's id carries the result's game (the new
// game of an accepted challenge, or the open game of an "open_game" conflict). Move answers are
// not read here.
OnlineAnswer answerOutcome(const net::ActionResult& result);

// Whether the answer is the service's own verdict on the action: taken (2xx), or refused with a
// client error that carries the service's error code. No answer, a request never sent, a server
// or gateway error, and a client error without that code say nothing of the action itself.
bool serviceVerdict(const net::ActionResult& result);

}  // namespace chess
