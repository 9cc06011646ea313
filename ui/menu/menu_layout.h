#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/menu/menu_entry.h"
#include "ui/menu/menu_item.h"
#include "ui/menu/menu_page.h"
#include "ui/menu/opponent_choice.h"
#include "ui/shell/shell_metrics.h"
#include "ui/shell/shell_requests.h"
#include "ui/shell/ui_rect.h"

namespace chess {

namespace ui {
struct TextAtlas;
}

// What a menu page is laid out from.
struct MenuContent {
    MenuPage page;
    const ShellMetrics& metrics;
    float uiScale;
    UiRect board;  // the panel is as wide as the board allows
    UiRect area;   // where the panel may lie
    const ui::TextAtlas& atlas;
    OpponentChoice opponent;
    Strength strength;
    const std::optional<AccountStatus>& account;
    std::string_view version;
    std::int32_t multiplayerCount;
    const MenuEntryList& entries;  // the online entries of the page
};

struct MenuLayout {
    std::vector<MenuItem> items;  // relative to the panel's top-left corner
    UiRect panel;                 // centred in the menu area
    float contentHeight = 0;
    float largestScroll = 0;
};

// Places the page's elements one under another inside the panel, and sizes the panel to
// its content within the menu area.
MenuLayout layOutMenuItems(const MenuContent& content);

}  // namespace chess
