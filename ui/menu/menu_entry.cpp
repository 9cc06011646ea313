/*
 * Appends an entry with the given kind, text, action and index to the list and returns it for the
 * caller to complete.
 */
#include "ui/menu/menu_entry.h"

namespace chess {

MenuEntry& addMenuEntry(MenuEntryList& list, MenuEntryKind kind, std::string_view text, MenuAction action,
                        std::int32_t index) {
    MenuEntry& entry = list.entries.emplace_back();
    entry.kind = kind;
    entry.text = text;
    entry.action = action;
    entry.index = index;
    return entry;
}

}  // namespace chess
