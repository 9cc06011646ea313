#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/menu/menu_item.h"
#include "ui/menu/menu_page.h"
#include "ui/shell/shell_requests.h"
#include "ui/shell/ui_rect.h"

namespace chess {

// Whom an online page is about.
struct MenuSubject {
    std::string challengeId;
    std::string playerId;
    std::string displayName;
};

// The menu as the shell keeps it. Closed means open false and page Main, with an empty
// page stack.
struct MenuState {
    bool open = false;
    MenuPage page = MenuPage::Main;
    std::vector<MenuPage> stack;  // the pages to return to

    float scroll = 0;  // points
    UiRect panel;      // window coordinates
    float contentHeight = 0;
    float largestScroll = 0;
    std::vector<MenuItem> items;  // rebuilt whole on every change

    // The open online page: its subject, its request and what came of it.
    MenuSubject subject;
    PageRequestState requestState = PageRequestState::Idle;
    std::string answerText;      // shown in state Failed
    std::string acceptedGameId;  // the game the challenged player opened
    bool challengeSeenOpen = false;
    OnlineRequestKind awaitedRequest = OnlineRequestKind::MorePlayers;
    bool awaitingAnswer = false;
    std::int32_t reportReason = -1;  // -1: none chosen
    std::string reportGameId;
    bool blockedAfterReport = false;
    // The page the report page was opened from returns to this subject and state.
    MenuSubject savedSubject;
    PageRequestState savedRequestState = PageRequestState::Idle;
};

}  // namespace chess
