// The shell's draw list: the status line, the controls, the Multiplayer button, the open menu
// and the notice, in drawing order, every item named by an element id.
#include <algorithm>
#include <string>

#include "board/palette.h"
#include "ui/shell/mobile_shell.h"
#include "ui/shell/ui_texts.h"
#include "ui/text/text_layout.h"
#include "ui/text/text_measures.h"

namespace chess {
namespace {

using ui::DrawItem;
using ui::DrawKind;

// A ring drawn under an element the pointer hovers: the element's rectangle grown by 2 points
// on every side, its corner radius + 2, id "hover".
void pushHoverRing(std::vector<DrawItem>& out, const UiRect& rect, float radius, std::uint32_t colour) {
    DrawItem ring;
    ring.rect = {rect.x - 2, rect.y - 2, rect.w + 4, rect.h + 4};
    ring.radius = radius + 2;
    ring.colour = colour;
    ring.id = "hover";
    out.push_back(std::move(ring));
}

// Adds a RoundedRect item; alpha is fully opaque by default, and only the scrim and the menu rules
// pass a lower value.
void pushRect(std::vector<DrawItem>& out, const UiRect& rect, float radius, std::uint32_t colour, std::string id,
              float alpha = 1) {
    DrawItem item;
    item.rect = rect;
    item.radius = radius;
    item.colour = colour;
    item.alpha = alpha;
    item.id = std::move(id);
    out.push_back(std::move(item));
}

// The colour has no default, so every label names one; centred and underline are off unless set.
struct LabelStyle {
    std::uint32_t colour;
    bool centred = false;
    bool underline = false;
};

void pushLabel(std::vector<DrawItem>& out, const UiRect& rect, std::string_view text, float size, LabelStyle style,
               std::string id) {
    DrawItem item;
    item.kind = DrawKind::Label;
    item.rect = rect;
    item.colour = style.colour;
    item.text = text;
    item.textSize = size;
    item.centred = style.centred;
    item.underline = style.underline;
    item.id = std::move(id);
    out.push_back(std::move(item));
}

// Clip items carry only a kind and a rectangle; both the push and the pop are given the panel and
// the id "panel".
void pushClip(std::vector<DrawItem>& out, DrawKind kind, const UiRect& rect) {
    DrawItem item;
    item.kind = kind;
    item.rect = rect;
    item.id = "panel";
    out.push_back(std::move(item));
}

// Any tone other than Ahead or Behind reads as "even", and toneColour maps it to brown in the same
// way, so a badge's id and colour agree.
std::string_view toneWord(ScoreTone tone) {
    switch (tone) {
        case ScoreTone::Ahead: return "ahead";
        case ScoreTone::Behind: return "behind";
        default: return "even";
    }
}

std::uint32_t toneColour(ScoreTone tone) {
    switch (tone) {
        case ScoreTone::Ahead: return kAhead;
        case ScoreTone::Behind: return kBehind;
        default: return kBrown;
    }
}

}  // namespace

// Items are appended in painting order, so later ones cover earlier ones: the notice, pushed last,
// lies over the menu and its scrim, which lie over the controls.
std::vector<DrawItem> MobileShell::draw() const {
    std::vector<DrawItem> out;
    const float pad = metrics_.statusPadding;
    const UiRect& s = layout_.status;
    // The label sits inside the status box, minus the padding on every side; padding wider than
    // half the box gives zero, not a negative size: width 10 with padding 8 gives 0.
    const UiRect status{s.x + pad, s.y + pad, std::max(0.0f, s.w - 2 * pad), std::max(0.0f, s.h - 2 * pad)};
    // Text size is the UI scale times the metric size, as everywhere in this file: scale 1.5 with
    // 14 pt text gives 21 pt.
    pushLabel(out, status, statusText(*board_, onlineGame_.has_value()), screen_.uiScale * metrics_.textSize,
              {kCream, true}, "status");
    drawControls(out);
    if (layout_.multiplayerShown) drawMultiplayer(out);
    if (menu_.open) drawMenu(out);
    drawNotice(out);
    return out;
}

void MobileShell::drawControls(std::vector<DrawItem>& out) const {
    const float ts = screen_.uiScale * metrics_.textSize;
    const float cr = metrics_.cornerRadius;
    // One label size for all four, so that a long name does not stand out.
    float labelSize = ts;
    for (Control control : slotControls())
        labelSize = std::min(labelSize,
                             fitTextSize(*atlas_, controlName(control), ts, layout_.slotWidth, metrics_.labelPadding));
    // pressed is compared with the control and hovered with the slot index.
    const std::optional<Control> pressed = pressedControl();
    const std::optional<std::int64_t> hovered = hoveredControl();
    for (std::size_t slot = 0; slot < 4; ++slot) {
        const Control control = slotControls()[slot];
        const std::string name(controlName(control));
        const UiRect& rect = layout_.slots[slot];
        const bool available = controlAvailable(*board_, control);
        const bool isHovered = hovered == std::int64_t(slot);
        // The order gives pressed priority over disabled, and disabled priority over hover, so
        // each id names exactly one state, such as "control:Undo:disabled".
        const char* state = pressed == control ? "pressed" : !available ? "disabled" : isHovered ? "hover" : "normal";
        // The ring is pushed before the body, so the body covers its middle and only the 2-point
        // border shows.
        if (isHovered) pushHoverRing(out, rect, cr, kCream);
        const std::uint32_t body = pressed == control ? kPressed : available ? kSand : kDisabled;
        pushRect(out, rect, cr, body, "control:" + name + ":" + state);
        // The label id carries the name but not the state, so it stays the same across presses and
        // hovers.
        pushLabel(out, rect, name, labelSize, {available ? kInk : kDisabledInk, true}, "label:" + name);
    }
}

void MobileShell::drawMultiplayer(std::vector<DrawItem>& out) const {
    const float ts = screen_.uiScale * metrics_.textSize;
    const float cr = metrics_.cornerRadius, pad = metrics_.labelPadding;
    const UiRect& button = layout_.multiplayer;
    const bool pressed = pressedControl() == Control::Multiplayer;
    // In the hover and press numbering, slot 4 is the Multiplayer button, which has no disabled
    // state.
    const bool hovered = hoveredControl() == 4;
    if (hovered) pushHoverRing(out, button, cr, kCream);
    const char* state = pressed ? "pressed" : hovered ? "hover" : "normal";
    pushRect(out, button, cr, pressed ? kPressed : kSand, std::string("control:Multiplayer:") + state);

    // A count of zero or less shows no badge.
    const std::string count = multiplayerCount_ > 0 ? std::to_string(multiplayerCount_) : std::string();
    const float badgeWidth = count.empty() ? 0 : labelExtent(*atlas_, count, ts).width;
    // The badge takes its width off the label's room, once: with the control's padding on both
    // sides the text ends where the badge begins. Centred on the whole button instead, the
    // label would have to shrink to stay clear of the badge.
    const UiRect labelRect{button.x, button.y, std::max(0.0f, button.w - badgeWidth), button.h};
    pushLabel(out, labelRect, "Multiplayer", fitTextSize(*atlas_, "Multiplayer", ts, labelRect.w, pad), {kInk, true},
              "label:Multiplayer");
    if (count.empty()) return;
    const float lineHeight = ui::kLineFactor * ts;
    // The badge ends one padding inside the right edge and is centred on one line of text: a
    // 120-wide button at x 0, with padding 8 and a 14-wide count, puts the badge at x 98.
    const UiRect badge{button.x + button.w - pad - badgeWidth, button.y + (button.h - lineHeight) * 0.5f, badgeWidth,
                       lineHeight};
    // A radius of half the line height rounds the badge's ends fully.
    pushRect(out, badge, lineHeight * 0.5f, kBrown, "control:Multiplayer:count");
    pushLabel(out, badge, count, ts, {kCream, true}, "control:Multiplayer:count:" + count);
}

void MobileShell::drawMenu(std::vector<DrawItem>& out) const {
    const float cr = metrics_.cornerRadius;
    const UiRect& panel = menu_.panel;
    // While the menu is open, the scrim covers the whole screen at half opacity behind the panel.
    pushRect(out, {0, 0, screen_.width, screen_.height}, 0, kScrim, "scrim", 0.5f);
    pushRect(out, panel, metrics_.panelCornerRadius, kCream, "panel");
    // Everything up to the PopClip at the end is clipped to the panel, which hides rows scrolled
    // past its edges.
    pushClip(out, DrawKind::PushClip, panel);
    const MenuItem* pressed = pressedMenuRow();
    const MenuItem* hovered = hoveredMenuItem();
    // Items scrolled out of the panel stay in the list; the clip hides them.
    for (const MenuItem& item : menu_.items) {
        // Placed the same way as in describeMenu, so the reported and the drawn positions agree.
        const UiRect r{panel.x + item.rect.x, panel.y - menu_.scroll + item.rect.y, item.rect.w, item.rect.h};
        // Hover and press are decided by the item's address, not its label, so two items with the
        // same label are told apart.
        if (&item == hovered) pushHoverRing(out, r, cr, kBrown);
        const bool isPressed = &item == pressed;
        switch (item.kind) {
            case MenuItemKind::Heading: pushLabel(out, r, item.label, item.textSize, {kBrown}, "menu:heading"); break;
            case MenuItemKind::Paragraph: pushLabel(out, r, item.label, item.textSize, {kInk}, "menu:paragraph"); break;
            case MenuItemKind::Version:
                pushLabel(out, r, item.label, item.textSize, {kInk, true}, "menu:version");
                break;
            case MenuItemKind::Rule: pushRect(out, r, 0, kBrown, "menu:rule", 0.35f); break;
            case MenuItemKind::Choice:
            case MenuItemKind::Close: {
                // Close takes priority over chosen; a chosen choice has a brown face with cream
                // text until it is pressed, when it takes the pressed face with ink.
                const std::string base = item.kind == MenuItemKind::Close ? "menu:close"
                                         : item.chosen                    ? "menu:chosen"
                                                                          : "menu:choice";
                const std::uint32_t face = isPressed ? kPressed : item.chosen ? kBrown : kSand;
                pushRect(out, r, cr, face, base + (isPressed ? ":pressed" : ""));
                pushLabel(out, r, item.label, item.textSize, {item.chosen && !isPressed ? kCream : kInk, true},
                          base + ":" + item.label);
                break;
            }
            case MenuItemKind::Row: drawRow(out, item, r, isPressed); break;
        }
    }
    pushClip(out, DrawKind::PopClip, panel);
}

void MobileShell::drawRow(std::vector<DrawItem>& out, const MenuItem& item, const UiRect& r, bool pressed) const {
    const float cr = metrics_.cornerRadius, pad = metrics_.labelPadding;
    // The row of a player who is not online is an outline: an edge around a light face.
    const bool outlined = item.offline && !pressed;
    UiRect face = r;
    float faceRadius = cr;
    if (outlined) {
        pushRect(out, r, cr, kBrown, "menu:button:edge");
        // The face is inset 1.5 points on each side, leaving a 1.5-point brown outline; its radius
        // shrinks by as much, but not below 0.
        face = {r.x + 1.5f, r.y + 1.5f, r.w - 3, r.h - 3};
        faceRadius = std::max(0.0f, cr - 1.5f);
    }
    // Pressing takes priority over the outline, so an offline row looks like any other pressed row
    // while it is held.
    const std::uint32_t faceColour = pressed ? kPressed : outlined ? kCream : kSand;
    const char* state = pressed ? ":pressed" : outlined ? ":outline" : "";
    pushRect(out, face, faceRadius, faceColour, std::string("menu:button") + state + ":" + item.label);

    // The text room is the row minus the label padding on the left and right, at the row's full
    // height.
    const UiRect inner{r.x + pad, r.y, std::max(0.0f, r.w - 2 * pad), r.h};
    const LabelStyle labelStyle{item.offline && !pressed ? kOfflineInk : kInk};
    const float size = item.textSize;
    if (!item.score.empty()) {
        const float scoreWidth = labelExtent(*atlas_, item.score, size).width;
        const float lineHeight = ui::kLineFactor * size;
        UiRect label = inner, badge;
        // With the score below, the label gives up one line plus a 6-point bottom margin, and the
        // badge sits right-aligned on that line, above the margin.
        if (item.scoreBelow) {
            label.h = std::max(0.0f, inner.h - lineHeight - 6);
            badge = {inner.x + inner.w - scoreWidth, inner.y + inner.h - 6 - lineHeight, scoreWidth, lineHeight};
        } else {
            // Beside the label, the badge takes its width plus one control gap from the label's
            // right side and sits after that gap, centred on one line.
            label.w = std::max(0.0f, inner.w - scoreWidth - metrics_.controlGap);
            badge = {inner.x + label.w + metrics_.controlGap, inner.y + (inner.h - lineHeight) * 0.5f, scoreWidth,
                     lineHeight};
        }
        pushLabel(out, label, item.label, size, labelStyle,
                  (item.offline ? "menu:row:offline:" : "menu:row:") + item.label);
        const std::string tone(toneWord(item.scoreTone));
        pushRect(out, badge, lineHeight * 0.5f, toneColour(item.scoreTone), "menu:score:" + tone);
        pushLabel(out, badge, item.score, size, {kCream, true}, "menu:score:" + tone + ":" + item.score);
    } else if (!item.link.empty()) {
        // The label and an underlined link are stacked and centred as a pair: in a 60-point row
        // with a 20-point label and a 20-point link, the label starts 10 points down.
        const float labelHeight = wrappedHeight(*atlas_, item.label, size, inner.w);
        const float linkHeight = wrappedHeight(*atlas_, item.link, size, inner.w);
        const float top = inner.y + (inner.h - labelHeight - linkHeight) * 0.5f;
        pushLabel(out, {inner.x, top, inner.w, labelHeight}, item.label, size, {kInk}, "menu:row:" + item.label);
        pushLabel(out, {inner.x, top + labelHeight, inner.w, linkHeight}, item.link, size, {kInk, false, true},
                  "menu:link");
    } else {
        pushLabel(out, inner, item.label, size, labelStyle, "menu:row:" + item.label);
    }
}

void MobileShell::drawNotice(std::vector<DrawItem>& out) const {
    if (!notice_) return;
    const float cr = metrics_.cornerRadius, pcr = metrics_.panelCornerRadius;
    const NoticeLayout& n = noticeLayout_;
    // The brown edge is 2 points larger on every side and is drawn first, so the cream card leaves
    // only its border showing.
    pushRect(out, {n.card.x - 2, n.card.y - 2, n.card.w + 4, n.card.h + 4}, pcr + 2, kBrown, "notice:edge");
    pushRect(out, n.card, pcr, kCream, "notice:" + std::string(noticeKindKey(notice_->kind)));
    pushLabel(out, n.textRect, n.text, n.textSize, {kInk}, "notice:text");
    // All buttons share the smallest fitted size, and it never exceeds the notice's text size.
    float labelSize = n.textSize;
    for (const NoticeButtonBox& box : n.buttons)
        labelSize = std::min(labelSize, fitTextSize(*atlas_, noticeButtonName(box.button), n.textSize, box.rect.w,
                                                    metrics_.labelPadding));
    const std::optional<NoticeButton> hovered = hoveredNoticeButton();
    for (const NoticeButtonBox& box : n.buttons) {
        const std::string name(noticeButtonName(box.button));
        // A button shows as pressed only while the press that began on it is still inside it;
        // dragging off brings back its normal face.
        const bool pressed = noticePress_.pressed && noticePress_.stillInside && noticePress_.button == box.button;
        // Accept and Open are the buttons that take the player somewhere: they stand out.
        const bool strong = box.button == NoticeButton::Accept || box.button == NoticeButton::Open;
        if (hovered == box.button) pushHoverRing(out, box.rect, cr, kBrown);
        const std::uint32_t body = pressed ? kPressed : strong ? kBrown : kSand;
        pushRect(out, box.rect, cr, body, "notice:button:" + name + (pressed ? ":pressed" : ""));
        // Strong buttons have cream text on brown, and take ink like the others while pressed.
        pushLabel(out, box.rect, name, labelSize, {strong && !pressed ? kCream : kInk, true}, "notice:label:" + name);
    }
}

}  // namespace chess
