/*
 * Turns a menu page into positioned MenuItems and a panel rectangle. layOutMenuItems creates a
 * Placer from the content's metrics and board width, and picks a page builder: placeMain, the
 * how-to-play paragraphs, or placeEntries for the online pages. The Placer keeps one vertical
 * cursor y_ and the item list; each placing method adds items at the cursor and then moves it
 * down, adding a control gap when the previous item was a button so that buttons never touch.
 * finish must be the last call because it moves the item list out, and it sizes the panel and
 * centres it in the area.
 */
#include "ui/menu/menu_layout.h"

#include <algorithm>
#include <array>
#include <string>

#include "ui/menu/menu_texts.h"
#include "ui/shell/ui_texts.h"
#include "ui/text/text_layout.h"
#include "ui/text/text_measures.h"

namespace chess {
namespace {

// Adds elements at a cursor that moves down the panel; every element spans the content width.
class Placer {
public:
    // The panel is the board width less both margins, capped at panelMaxWidth; the content and
    // inner widths take padding off each side and are clamped at zero, so a narrow board gives
    // zero-width items, never negative ones. Example: board 400, margin 16, max 360, padding 12
    // gives a panel of 360 and content of 336.
    Placer(const ui::TextAtlas& atlas, const ShellMetrics& metrics, float uiScale, float boardWidth)
        : atlas_(atlas), m_(metrics), uiScale_(uiScale) {
        ts_ = uiScale * metrics.textSize;
        panelWidth_ = std::max(0.0f, std::min(metrics.panelMaxWidth, boardWidth - 2 * metrics.panelMargin));
        contentWidth_ = std::max(0.0f, panelWidth_ - 2 * metrics.panelPadding);
        // A Choice is one line of text plus 12 points, but never lower than rowHeight.
        choiceHeight_ = std::max(ui::kLineFactor * ts_ + 12, metrics.rowHeight);
        innerWidth_ = std::max(0.0f, contentWidth_ - 2 * metrics.labelPadding);
        y_ = metrics.panelPadding;
    }

    float textSize() const { return ts_; }
    float innerWidth() const { return innerWidth_; }

    // A Heading, Paragraph or Version line, as tall as its text wrapped to the content width.
    void text(MenuItemKind kind, std::string_view label) {
        // The gap comes only after a Row; a text line that follows text is already 6 points lower
        // because of the step after each text line.
        if (lastIs(MenuItemKind::Row)) y_ += m_.controlGap;
        const float size = kind == MenuItemKind::Version ? uiScale_ * m_.smallTextSize : ts_;
        const float height = wrappedHeight(atlas_, label, size, contentWidth_);
        add(kind, height, label, MenuAction::None, size);
        y_ += height + 6;
    }

    // Three choices side by side when each label fits its third, else one under another.
    void trio(MenuAction action, const std::array<std::string_view, 3>& labels, int current) {
        // A label fits its third when its unwrapped width plus label padding on both sides is
        // within the third, so one label that is too wide stacks all three. Example: content 336
        // and gap 8 give thirds of about 106.7.
        const float third = (contentWidth_ - 2 * m_.controlGap) / 3;
        bool sideBySide = third > 0;
        for (std::string_view label : labels)
            sideBySide = sideBySide && textWidth(atlas_, label, ts_) <= third - 2 * m_.labelPadding;
        for (int i = 0; i < 3; ++i) {
            MenuItem& item = add(MenuItemKind::Choice, choiceHeight_, labels[std::size_t(i)], action, ts_);
            item.index = i;
            item.chosen = i == current;
            // Side by side, the three share the cursor's y and only x and width change; stacked,
            // the cursor moves between choices, and the step after the loop covers the last one or
            // the shared line.
            if (sideBySide) {
                item.rect.x += float(i) * (third + m_.controlGap);
                item.rect.w = third;
            } else if (i < 2) {
                y_ += choiceHeight_ + m_.controlGap;
            }
        }
        y_ += choiceHeight_;
    }

    // A button across the panel. A score badge stands beside the label, or under it when a
    // word of the label would not fit beside the badge.
    MenuItem& row(std::string_view label, MenuAction action, std::string_view score = {}) {
        if (lastIs(MenuItemKind::Row)) y_ += m_.controlGap;
        float labelWidth = innerWidth_, extra = 0;
        bool below = false;
        if (!score.empty()) {
            // The badge is the score's text width plus 12; if the widest word of the label cannot
            // fit beside it, the badge moves under the label, the label takes the full inner
            // width, and one more line of height is kept for the badge.
            const float badge = textWidth(atlas_, score, ts_) + 12;
            labelWidth = std::max(0.0f, innerWidth_ - badge - m_.controlGap);
            if (widestWord(atlas_, label, ts_) > labelWidth) {
                below = true;
                labelWidth = innerWidth_;
                extra = ui::kLineFactor * ts_;
            }
        }
        // The height is the wrapped label, any badge line and 12 points of padding, at least
        // rowHeight; the returned item lets callers set index, offline and tone.
        const float height = std::max(wrappedHeight(atlas_, label, ts_, labelWidth) + extra + 12, m_.rowHeight);
        MenuItem& item = add(MenuItemKind::Row, height, label, action, ts_);
        item.score = score;
        item.scoreBelow = below;
        y_ += height;
        return item;
    }

    // A row whose label has a link under it, and a little more room after it.
    void linkRow(std::string_view label, MenuAction action, std::string link) {
        // The label and the link are each wrapped to the inner width and their heights added.
        const float height = std::max(
            wrappedHeight(atlas_, label, ts_, innerWidth_) + wrappedHeight(atlas_, link, ts_, innerWidth_) + 12,
            m_.rowHeight);
        add(MenuItemKind::Row, height, label, action, ts_).link = std::move(link);
        y_ += height + 8;
    }

    // One choice of a list, across the panel.
    void listChoice(std::string_view label, MenuAction action, std::int32_t index, bool chosen) {
        // Unlike row, a list choice also keeps a gap after a Choice, so stacked list choices stay
        // apart.
        if (lastIs(MenuItemKind::Choice) || lastIs(MenuItemKind::Row)) y_ += m_.controlGap;
        const float height = std::max(wrappedHeight(atlas_, label, ts_, innerWidth_) + 12, choiceHeight_);
        MenuItem& item = add(MenuItemKind::Choice, height, label, action, ts_);
        item.index = index;
        item.chosen = chosen;
        y_ += height;
    }

    void rule() {
        // The cursor moves 17 points in all, the rule's own 1 point included.
        y_ += 8;
        add(MenuItemKind::Rule, 1, {}, MenuAction::None, 0);
        y_ += 9;
    }

    void close(std::string_view label) {
        if (lastIs(MenuItemKind::Row) || lastIs(MenuItemKind::Choice)) y_ += m_.controlGap;
        add(MenuItemKind::Close, choiceHeight_, label, MenuAction::Close, ts_);
        y_ += choiceHeight_;
    }

    void skip(float height) { y_ += height; }

    // The panel is the content height capped at the area height less both margins, or 0 when that
    // is not positive; largestScroll is the overflow. Example: content 900, area 700, margin 16
    // gives a panel of 668 and a scroll of 232.
    MenuLayout finish(const UiRect& area) && {
        MenuLayout out;
        out.contentHeight = y_ + m_.panelPadding;
        const float largestHeight = area.h - 2 * m_.panelMargin;
        const float height = largestHeight > 0 ? std::min(largestHeight, out.contentHeight) : 0;
        out.largestScroll = std::max(0.0f, out.contentHeight - height);
        out.panel = {area.x + (area.w - panelWidth_) / 2, area.y + (area.h - height) / 2, panelWidth_, height};
        out.items = std::move(items_);
        return out;
    }

private:
    // An empty list means the first item never gets a gap above it.
    bool lastIs(MenuItemKind kind) const { return !items_.empty() && items_.back().kind == kind; }

    MenuItem& add(MenuItemKind kind, float height, std::string_view label, MenuAction action, float textSize) {
        MenuItem& item = items_.emplace_back();
        item.kind = kind;
        // Every item starts at the left padding and spans the content width; trio narrows Choices
        // afterwards.
        item.rect = {m_.panelPadding, y_, contentWidth_, height};
        item.label = label;
        item.action = action;
        item.textSize = textSize;
        return item;
    }

    const ui::TextAtlas& atlas_;
    const ShellMetrics& m_;
    float uiScale_;
    float ts_ = 0;
    float panelWidth_ = 0, contentWidth_ = 0, innerWidth_ = 0;
    float choiceHeight_ = 0;  // a Choice or the closing button
    float y_ = 0;
    std::vector<MenuItem> items_;
};

void placeEntries(Placer& placer, const MenuEntryList& list) {
    for (const MenuEntry& entry : list.entries) {
        switch (entry.kind) {
            case MenuEntryKind::Heading: placer.text(MenuItemKind::Heading, entry.text); break;
            case MenuEntryKind::Text: placer.text(MenuItemKind::Paragraph, entry.text); break;
            case MenuEntryKind::Row: {
                // row returns the item, so the entry's index, offline flag and tone are copied
                // onto it afterwards.
                MenuItem& item = placer.row(entry.text, entry.action, entry.score);
                item.index = entry.index;
                item.offline = entry.offline;
                item.scoreTone = entry.scoreTone;
                break;
            }
            case MenuEntryKind::Choice: placer.listChoice(entry.text, entry.action, entry.index, entry.chosen); break;
        }
    }
}

// Log in and out, the browser steps and the account's own rows.
void placeAccount(Placer& placer, const AccountStatus& status, std::int32_t multiplayerCount) {
    placer.text(MenuItemKind::Heading, "Account");
    switch (status.kind) {
        case AccountStatusKind::LoggedOut:
            if (!status.notice.empty()) placer.text(MenuItemKind::Paragraph, status.notice);
            placer.row("Log in", MenuAction::LogIn);
            placer.row("Create account", MenuAction::CreateAccount);
            break;
        case AccountStatusKind::Browser:
            placer.text(MenuItemKind::Paragraph, "Continue in your browser.");
            placer.row("Cancel", MenuAction::CancelLogin);
            break;
        case AccountStatusKind::Busy: placer.text(MenuItemKind::Paragraph, "One moment…"); break;
        case AccountStatusKind::LoggedIn:
            placer.text(MenuItemKind::Paragraph, accountText(status));
            // The badge shows the count only when it is positive; an empty score keeps the label
            // at full width.
            placer.row("Multiplayer", MenuAction::Multiplayer,
                       multiplayerCount > 0 ? std::to_string(multiplayerCount) : std::string());
            placer.row("Log out", MenuAction::LogOut);
            placer.row("Delete account", MenuAction::DeleteAccount);
            break;
        case AccountStatusKind::Deleting:
            placer.text(MenuItemKind::Paragraph, "Confirm in your browser to delete your account.");
            placer.row("Cancel", MenuAction::CancelLogin);
            break;
    }
    placer.rule();
}

void placeMain(Placer& placer, const MenuContent& content) {
    // With no online entries the main page shows the computer's settings; the enum values 0 to 2
    // pick the Choice that is marked chosen.
    if (content.entries.entries.empty()) {
        placer.text(MenuItemKind::Heading, "Play against");
        placer.trio(MenuAction::PlayAgainst, {"Nobody", "White", "Black"}, int(content.opponent));
        placer.skip(16);
        placer.text(MenuItemKind::Heading, "Strength");
        placer.trio(MenuAction::Strength, {"Gentle", "Steady", "Strong"}, int(content.strength));
    } else {
        placeEntries(placer, content.entries);
    }
    placer.rule();
    // The account section appears only once a status has arrived.
    if (content.account) placeAccount(placer, *content.account, content.multiplayerCount);
    placer.row("How to play", MenuAction::HowToPlay);
    placer.skip(content.metrics.controlGap);
    // The link is broken with the placer's own text size and inner width, so its lines match the
    // row it stands in.
    placer.linkRow("Privacy", MenuAction::Privacy,
                   privacyLinkText(content.atlas, kPrivacyAddress, placer.textSize(), placer.innerWidth()));
    placer.text(MenuItemKind::Version, titleLine(content.version));
    placer.close("Close");
}

}  // namespace

MenuLayout layOutMenuItems(const MenuContent& content) {
    Placer placer(content.atlas, content.metrics, content.uiScale, content.board.w);
    switch (content.page) {
        case MenuPage::Main: placeMain(placer, content); break;
        case MenuPage::HowToPlay:
            placer.text(MenuItemKind::Heading, "How to play");
            for (std::string_view paragraph : kHowToPlayText) placer.text(MenuItemKind::Paragraph, paragraph);
            placer.close("Close");
            break;
        // Every online page lists its entries, then 2 points of room and the closing button with
        // the page's own label.
        default:
            placeEntries(placer, content.entries);
            placer.skip(2);
            placer.close(content.entries.closeLabel);
            break;
    }
    // finish takes only an rvalue Placer, because it moves the items out.
    return std::move(placer).finish(content.area);
}

}  // namespace chess
