#pragma once

// A notice of the inbox: something the events feed told the player that the shell shows.
#include <string>

#include "ui/shell/online_records.h"

namespace chess::net {

struct InboxNotice {
    NoticeKind kind = NoticeKind::Challenge;
    std::string challenge;  // empty for Accepted, Moved and GameOver
    std::string game;       // empty for Challenge and Declined
    std::string player;     // the other player
    std::string displayName;
    int id = 0;  // unique for the inbox's whole life: 1 for its first notice, then rising by 1
};

// The shell's key of the kind ("challenge", "accepted" …); "?" for any other value.
const char* noticeKindName(NoticeKind kind);

}  // namespace chess::net
