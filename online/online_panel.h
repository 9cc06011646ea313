#pragma once

// The shell's multiplayer pages, built from the online client's snapshot once per frame.
#include "online/online_view.h"
#include "ui/shell/online_records.h"

namespace chess {

// Challenges, games, the player's record and blocked players, in the server's order. A list the
// client never managed to read makes the whole panel Failed rather than showing it as empty.
OnlinePanel makeOnlinePanel(const net::OnlineView& view);

// The players page: every page loaded so far, in the server's order.
PlayerRows makePlayerRows(const net::OnlineView& view);

}  // namespace chess
