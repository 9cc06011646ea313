/*
 * Tests the shell's draw list: `shell.draw()` returns `DrawItem`s in a fixed order, each with an
 * id, a kind, a rect, a colour, text, a text size, a radius and an alpha. Tests compare whole id
 * sequences through `ids` and pick single items with `byId` to check colours and geometry. The
 * `ShellTest` fixture supplies `shell` and the helpers `clickSlot`, `centre`, `itemRect` and
 * `screenMetricsFor`. Input calls (`cursorMoved`, `pointer`, `configure`, `onAccount`,
 * `setMultiplayerCount`, `onNotice`) change what the next `draw` lists, so each test sets its
 * state first and then draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/ui/shell_fixture.h"
#include "ui/text/text_measures.h"

namespace chess::testing {
namespace {

using ui::DrawItem;
using ui::DrawKind;

// Flattens the items to their ids so one `EXPECT_EQ` checks the order and shows the whole list
// when it fails.
Lines ids(const std::vector<DrawItem>& items) {
    Lines out;
    for (const DrawItem& item : items) out.push_back(item.id);
    return out;
}

// Returns the first item with that id, so for ids that repeat, such as "panel" or "menu:heading",
// this is the earliest one. It throws when the id is absent, so the test fails instead of reading
// past the end.
const DrawItem& byId(const std::vector<DrawItem>& items, std::string_view id) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const DrawItem& item) { return item.id == id; });
    if (found == items.end()) throw std::runtime_error("no draw item " + std::string(id));
    return *found;
}

// The idle list at the fixture's default size with no account: the status label, then a body and a
// label for each slot in slot order (Undo 0, Flip 1, Reset 2, Menu 3). Undo is disabled because no
// move has been played, and there is no Multiplayer entry.
const Lines kIdle = {"status",     "control:Undo:disabled", "label:Undo",  "control:Flip:normal",
                     "label:Flip", "control:Reset:normal",  "label:Reset", "control:Menu:normal",
                     "label:Menu"};

TEST_F(ShellTest, IdleScreen) {
    const std::vector<DrawItem> items = shell.draw();
    EXPECT_EQ(ids(items), kIdle);

    const DrawItem& status = items[0];
    EXPECT_EQ(status.kind, DrawKind::Label);
    EXPECT_EQ(status.text, "White to play");
    EXPECT_EQ(status.colour, 0xE6D3B0u);
    EXPECT_TRUE(status.centred);
    EXPECT_EQ(status.textSize, 16);
    // The status text is inset 6 on each side: x moves right by 6 and the width loses 12.
    EXPECT_EQ(status.rect.x, shell.layout().status.x + 6);
    EXPECT_EQ(status.rect.w, shell.layout().status.w - 12);

    // Undo has nothing to take back: its body and label are the disabled colours.
    EXPECT_EQ(items[1].colour, 0x706557u);
    EXPECT_EQ(items[1].radius, 6);
    EXPECT_EQ(items[2].colour, 0x312C2Cu);
    EXPECT_EQ(items[3].colour, 0xD8BA8Cu);
    EXPECT_EQ(items[4].colour, 0x3B2B22u);
    // The odd places 2, 4, 6 and 8 hold the labels, one after each control body.
    for (int i : {2, 4, 6, 8}) {
        EXPECT_EQ(items[std::size_t(i)].textSize, 16);  // the names fit their 85.5 pt slots
        EXPECT_TRUE(items[std::size_t(i)].centred);
    }
}

TEST_F(ShellTest, LabelsShareTheSizeOfTheTightestName) {
    // At 200 px wide the controls are 48 pt, so the widest name needs less than 16. The other
    // labels take that same size instead of each fitting its own.
    shell.configure(screenMetricsFor(200, 600, 200));  // 48 pt controls
    const std::vector<DrawItem> items = shell.draw();
    const float size = items[2].textSize;
    EXPECT_LT(size, 16);
    for (int i : {4, 6, 8}) EXPECT_EQ(items[std::size_t(i)].textSize, size);
}

TEST_F(ShellTest, HoverRingsPressedStatesAndTheMultiplayerBadge) {
    shell.onAccount({AccountStatusKind::LoggedIn, "ann", ""});
    shell.setMultiplayerCount(3);
    // Slot 1 is Flip; moving the cursor to its centre gives it the hover state.
    const UiPoint flip = centre(shell.slotRect(1));
    shell.cursorMoved(flip.x, flip.y);
    std::vector<DrawItem> items = shell.draw();
    EXPECT_EQ(ids(items), (Lines{"status", "control:Undo:disabled", "label:Undo", "hover", "control:Flip:hover",
                                 "label:Flip", "control:Reset:normal", "label:Reset", "control:Menu:normal",
                                 "label:Menu", "control:Multiplayer:normal", "label:Multiplayer",
                                 "control:Multiplayer:count", "control:Multiplayer:count:3"}));
    // The "hover" ring is listed just before the control it surrounds, which puts it at index 3.
    // It reaches 2 past the slot on each side: x - 2 and w + 4.
    const DrawItem& ring = items[3];
    const UiRect& slot = shell.layout().slots[1];
    EXPECT_EQ(ring.rect.x, slot.x - 2);
    EXPECT_EQ(ring.rect.w, slot.w + 4);
    EXPECT_EQ(ring.radius, 8);
    EXPECT_EQ(ring.colour, 0xE6D3B0u);

    // The count badge at the right end; the label's room, padding included, ends where the
    // badge begins.
    const UiRect& button = shell.layout().multiplayer;
    const DrawItem& badge = byId(items, "control:Multiplayer:count");
    const DrawItem& label = byId(items, "label:Multiplayer");
    EXPECT_EQ(badge.rect.x + badge.rect.w, button.x + button.w - 6);
    EXPECT_EQ(badge.rect.h, 20);
    EXPECT_EQ(badge.radius, 10);
    EXPECT_EQ(badge.colour, 0x6B4A32u);
    EXPECT_EQ(label.rect.x, button.x);
    // The label's rect, less its 6 of padding, ends exactly at the badge's left edge, which sits 6
    // in from the button's right edge.
    EXPECT_FLOAT_EQ(label.rect.x + label.rect.w - 6, badge.rect.x);
    EXPECT_EQ(label.textSize, 16);
    EXPECT_EQ(byId(items, "control:Multiplayer:count:3").text, "3");

    // A pressed control shows it whatever the hover; no ring while the press lasts.
    shell.pointer(PointerPhase::Down, 0, flip.x, flip.y);
    items = shell.draw();
    EXPECT_EQ(items[3].id, "control:Flip:pressed");
    EXPECT_EQ(items[3].colour, 0xB99A6Bu);
    const Lines pressed = ids(items);
    EXPECT_EQ(std::count(pressed.begin(), pressed.end(), "hover"), 0);
    shell.pointer(PointerPhase::Up, 0, flip.x, flip.y);

    // With a count of 0 both badge items drop out, so the label is listed last and gets the
    // button's full width.
    shell.setMultiplayerCount(0);
    items = shell.draw();
    EXPECT_EQ(items.back().id, "label:Multiplayer");
    EXPECT_EQ(items.back().rect.w, button.w);
}

// A tablet in landscape gives the button two controls' width: room for the label at its full
// size beside a one-digit badge, and never a label that runs into the badge.
TEST_F(ShellTest, TheMultiplayerLabelKeepsItsSizeBesideTheBadge) {
    // The landscape tablet gives a 140-wide Multiplayer button, and the label without a badge is
    // 17.6.
    shell.configure(screenMetricsFor(1024, 768, 1024));
    shell.onAccount({AccountStatusKind::LoggedIn, "ann", ""});
    ASSERT_EQ(shell.layout().multiplayer.w, 140);
    const float full = byId(shell.draw(), "label:Multiplayer").textSize;
    EXPECT_FLOAT_EQ(full, 17.6f);
    // One-digit counts must keep the full size, while 12 and 345 may shrink it. For every count
    // the centred text runs from x + (w - text)/2 to x + (w + text)/2, and that right end must not
    // pass the badge's left edge, allowing 0.01 for float rounding.
    for (const int count : {1, 7, 12, 345}) {
        SCOPED_TRACE(count);
        shell.setMultiplayerCount(count);
        const std::vector<DrawItem> items = shell.draw();
        const DrawItem& label = byId(items, "label:Multiplayer");
        const DrawItem& badge = byId(items, "control:Multiplayer:count");
        if (count < 10) {
            EXPECT_FLOAT_EQ(label.textSize, full);
        }
        const float text = textWidth(ui::testing::generatedAtlas(), "Multiplayer", label.textSize);
        EXPECT_LE(label.rect.x + (label.rect.w + text) / 2, badge.rect.x + 0.01f);
    }
}

TEST_F(ShellTest, OpenMenu) {
    // Slot 3 is Menu; clicking it opens the menu, whose items follow the whole idle list.
    clickSlot(3);
    const std::vector<DrawItem> items = shell.draw();
    Lines expected = kIdle;
    // clang-format off
    expected.insert(expected.end(), {
        "scrim", "panel", "panel",
        "menu:heading", "menu:chosen", "menu:chosen:Nobody", "menu:choice", "menu:choice:White",
        "menu:choice", "menu:choice:Black",
        "menu:heading", "menu:choice", "menu:choice:Gentle", "menu:chosen", "menu:chosen:Steady",
        "menu:choice", "menu:choice:Strong",
        "menu:rule", "menu:button:How to play", "menu:row:How to play",
        "menu:button:Privacy", "menu:row:Privacy", "menu:link",
        "menu:version", "menu:close", "menu:close:Close", "panel"});
    // clang-format on
    EXPECT_EQ(ids(items), expected);

    // The scrim's index equals the idle list's length because the menu items come right after it.
    // It is black at alpha 0.5 and covers the fixture's 390 by 844 screen.
    const std::size_t scrim = kIdle.size();
    EXPECT_EQ(items[scrim].colour, 0u);
    EXPECT_EQ(items[scrim].alpha, 0.5f);
    EXPECT_EQ(items[scrim].rect.w, 390);
    EXPECT_EQ(items[scrim].rect.h, 844);
    EXPECT_EQ(items[scrim + 1].kind, DrawKind::RoundedRect);
    EXPECT_EQ(items[scrim + 1].radius, 8);
    // The clip opened at the panel's top is closed by the last item, so every menu row between
    // them is listed inside that clip.
    EXPECT_EQ(items[scrim + 2].kind, DrawKind::PushClip);
    EXPECT_EQ(items.back().kind, DrawKind::PopClip);
    EXPECT_EQ(items[scrim + 2].rect.y, shell.menu().panel.y);

    EXPECT_EQ(byId(items, "menu:chosen").colour, 0x6B4A32u);
    EXPECT_EQ(byId(items, "menu:chosen:Nobody").colour, 0xE6D3B0u);
    EXPECT_EQ(byId(items, "menu:choice:White").colour, 0x3B2B22u);
    EXPECT_EQ(byId(items, "menu:heading").colour, 0x6B4A32u);
    EXPECT_EQ(byId(items, "menu:rule").alpha, 0.35f);
    const DrawItem& link = byId(items, "menu:link");
    EXPECT_TRUE(link.underline);
    EXPECT_EQ(link.text, "zirn-chess.org/legal/privacy");
    EXPECT_FALSE(byId(items, "menu:row:Privacy").centred);
    EXPECT_TRUE(byId(items, "menu:version").centred);
}

TEST_F(ShellTest, MenuRowsPressedHoveredAndScrolledOut) {
    // Logging in adds rows that make the page taller than the panel, which the positive
    // `largestScroll` confirms.
    shell.onAccount({AccountStatusKind::LoggedIn, "ann", ""});  // a page taller than the panel
    clickSlot(3);
    ASSERT_GT(shell.menu().largestScroll, 0);
    const UiPoint logOut = centre(itemRect("Log out"));
    shell.cursorMoved(logOut.x, logOut.y);
    std::vector<DrawItem> items = shell.draw();
    const Lines hovered = ids(items);
    // The hover ring is found by its id; the item after it is the ring's target. Here the ring
    // takes the dark colour, unlike the light ring around a control.
    const auto ring = std::find(hovered.begin(), hovered.end(), "hover") - hovered.begin();
    ASSERT_LT(std::size_t(ring), items.size());
    EXPECT_EQ(items[std::size_t(ring) + 1].id, "menu:button:Log out");
    EXPECT_EQ(items[std::size_t(ring)].colour, 0x6B4A32u);

    shell.pointer(PointerPhase::Down, 0, logOut.x, logOut.y);
    items = shell.draw();
    // A pressed menu button puts "pressed:" before the row name, while its row text keeps its dark
    // colour; the Cancel that follows ends the press.
    EXPECT_EQ(byId(items, "menu:button:pressed:Log out").colour, 0xB99A6Bu);
    EXPECT_EQ(byId(items, "menu:row:Log out").colour, 0x3B2B22u);
    shell.pointer(PointerPhase::Cancel, 0, logOut.x, logOut.y);

    // The closing button lies below the panel, and is in the list all the same.
    items = shell.draw();
    const DrawItem& close = byId(items, "menu:close");
    EXPECT_GT(close.rect.y, shell.menu().panel.y + shell.menu().panel.h);
}

TEST_F(ShellTest, NoticeComesLast) {
    shell.onNotice(NoticeView{NoticeKind::Challenge, "Ann", true, 3});
    const std::vector<DrawItem> items = shell.draw();
    Lines expected = kIdle;
    // The notice's items follow the idle list: its edge, its icon, its text, and then a button and
    // a label for each choice.
    expected.insert(expected.end(),
                    {"notice:edge", "notice:challenge", "notice:text", "notice:button:Accept", "notice:label:Accept",
                     "notice:button:Decline", "notice:label:Decline", "notice:button:Decline and block",
                     "notice:label:Decline and block", "notice:button:Later", "notice:label:Later"});
    EXPECT_EQ(ids(items), expected);
    EXPECT_EQ(byId(items, "notice:edge").radius, 10);
    EXPECT_EQ(byId(items, "notice:button:Accept").colour, 0x6B4A32u);
    EXPECT_EQ(byId(items, "notice:label:Accept").colour, 0xE6D3B0u);
    EXPECT_EQ(byId(items, "notice:button:Later").colour, 0xD8BA8Cu);
    EXPECT_EQ(byId(items, "notice:text").text, "Ann challenges you.");
    // One label size for all buttons: the long one is shrunk to fit and the others follow.
    const float size = byId(items, "notice:label:Accept").textSize;
    EXPECT_EQ(byId(items, "notice:label:Decline and block").textSize, size);

    const UiRect accept = shell.noticeLayout().buttons[0].rect;
    shell.pointer(PointerPhase::Down, 0, accept.x + 1, accept.y + 1);
    // A pressed notice button puts ":pressed" after its name, unlike the menu's id form.
    EXPECT_EQ(byId(shell.draw(), "notice:button:Accept:pressed").colour, 0xB99A6Bu);
    shell.pointer(PointerPhase::Cancel, 0, accept.x + 1, accept.y + 1);
    // After the press is cancelled, moving the cursor over Accept logs the hover and places the
    // ring at offset 3 after the idle list, after the edge, icon and text and just before Accept's
    // button.
    shell.cursorMoved(accept.x + 1, accept.y + 1);
    EXPECT_EQ(shell.uiLog().back(), "ui hover notice:Accept");
    EXPECT_EQ(shell.draw()[kIdle.size() + 3].id, "hover");
}

}  // namespace
}  // namespace chess::testing
