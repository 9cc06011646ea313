#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/menu/menu_item.h"
#include "ui/menu/score_tone.h"

namespace chess {

// An element of an online page, described before layout.
enum class MenuEntryKind : std::uint8_t { Heading = 0, Text = 1, Row = 2, Choice = 3 };

struct MenuEntry {
    MenuEntryKind kind = MenuEntryKind::Heading;
    std::string text;
    MenuAction action = MenuAction::None;
    std::int32_t index = 0;
    bool chosen = false;
    bool offline = false;
    std::string score;
    ScoreTone scoreTone = ScoreTone::Even;
};

// The entries of a page in order, and the label of its closing button.
struct MenuEntryList {
    std::vector<MenuEntry> entries;
    std::string closeLabel = "Close";
};

// Appends an entry (not chosen, not offline, no score, tone Even) and returns it for the caller
// to set the rest. The reference lasts until the next append.
MenuEntry& addMenuEntry(MenuEntryList& list, MenuEntryKind kind, std::string_view text,
                        MenuAction action = MenuAction::None, std::int32_t index = 0);

}  // namespace chess
