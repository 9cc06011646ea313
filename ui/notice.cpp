/*
 * Builds the text, buttons and card layout of an online-play notice. Each NoticeKind maps to a log
 * key, a sentence naming the other player and a fixed set of buttons. layOutNotice places the card
 * at the top of the menu area, chooses a grid for the buttons, and shortens the name until the
 * card fits the available height or nothing of the name is left.
 */
#include "ui/notice.h"

#include <algorithm>
#include <array>

#include "ui/text_measures.h"
#include "ui/ui_texts.h"

namespace chess {
namespace {

using B = NoticeButton;
constexpr std::array<B, 4> kChallengeButtons = {B::Accept, B::Decline, B::DeclineAndBlock, B::Later};
constexpr std::array<B, 2> kOpenButtons = {B::Open, B::Later};
constexpr std::array<B, 1> kCloseButton = {B::Close};
constexpr std::array<B, 2> kGameOverButtons = {B::Open, B::Close};

// A UTF-8 continuation byte has 10 as its top two bits.
bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string_view noticeKindKey(NoticeKind kind) {
    switch (kind) {
        case NoticeKind::Challenge: return "challenge";
        case NoticeKind::Accepted: return "accepted";
        case NoticeKind::Moved: return "moved";
        case NoticeKind::Declined: return "declined";
        case NoticeKind::GameOver: return "game-over";
    }
    return "?";
}

std::string noticeText(const NoticeView& notice) {
    switch (notice.kind) {
        case NoticeKind::Challenge: return displayName("{name} challenges you.", notice.name);
        case NoticeKind::Accepted: return displayName("{name} accepted your challenge.", notice.name);
        case NoticeKind::Moved: return displayName("{name} moved.", notice.name);
        case NoticeKind::Declined:
            return notice.nameKnown ? displayName("{name} declined your challenge.", notice.name)
                                    : "Your challenge was declined.";
        case NoticeKind::GameOver: return displayName("Game over against {name}.", notice.name);
    }
    return {};
}

std::span<const NoticeButton> noticeButtons(NoticeKind kind) {
    switch (kind) {
        case NoticeKind::Challenge: return kChallengeButtons;
        case NoticeKind::Accepted:
        case NoticeKind::Moved: return kOpenButtons;
        case NoticeKind::Declined: return kCloseButton;
        case NoticeKind::GameOver: return kGameOverButtons;
    }
    return {};
}

// With a space after the first byte, everything from the last space on is dropped, as in "Ann
// Marie Lee" to "Ann Marie". Otherwise the last UTF-8 character goes: in "Zoë", ë is two bytes, so
// lead stops at 3 and keep is 2, giving "Zo".
std::string shortenName(std::string_view name) {
    const std::size_t space = name.rfind(' ');
    if (space != std::string_view::npos && space > 0) return std::string(name.substr(0, space));
    std::size_t lead = name.size();
    while (lead > 0 && isContinuationByte(name[lead - 1])) --lead;
    // lead - 1 is the last lead byte; with none, only the last byte goes.
    const std::size_t keep = lead > 0 ? lead - 1 : (name.empty() ? 0 : name.size() - 1);
    return std::string(name.substr(0, keep));
}

NoticeLayout layOutNotice(const NoticeView& notice, const ShellLayout& layout, const Insets& insets,
                          const ShellMetrics& m, const ui::TextAtlas& atlas, float width, float height, float uiScale) {
    const UiRect area = layout.menuArea(insets, width, height);
    const float ts = uiScale * m.textSize;
    const float cardWidth = std::max(0.0f, std::min(m.panelMaxWidth, area.w - 2 * m.panelMargin));
    const float cardX = area.x + (area.w - cardWidth) / 2;
    const float cardY = area.y + m.panelMargin;
    const float available = std::max(0.0f, area.h - 2 * m.panelMargin);
    const float inner = std::max(0.0f, cardWidth - 2 * m.panelPadding);
    const float buttonHeight = std::max(1.25f * ts + 12, m.rowHeight);

    const std::span<const NoticeButton> buttons = noticeButtons(notice.kind);
    const std::size_t n = buttons.size();
    std::size_t columns = 0;
    if (n > 0) {
        // share is each button's width if all n stand in one row; they do when every label plus
        // padding fits it, else two columns are used, while a single button always stands alone.
        // Example: four buttons, inner 336, gap 8 give a share of 78.
        const float share = (inner - float(n - 1) * m.controlGap) / float(n);
        const bool allFit = std::all_of(buttons.begin(), buttons.end(), [&](NoticeButton button) {
            return share >= 2 * m.labelPadding + textWidth(atlas, noticeButtonName(button), ts);
        });
        columns = n == 1 || allFit ? n : 2;
    }
    // The number of rows is rounded up, so three buttons in two columns take two rows.
    const std::size_t rows = columns > 0 ? (n + columns - 1) / columns : 0;
    const float block = rows > 0 ? float(rows) * buttonHeight + float(rows - 1) * m.controlGap : 0;

    NoticeLayout out;
    out.text = noticeText(notice);
    float textHeight = wrappedHeight(atlas, out.text, ts, inner);
    std::string name = notice.name;
    // Each round shortens the already shortened name and adds an ellipsis only to the shown text;
    // once the name is empty the loop stops, and the text may still overflow.
    while (available < textHeight + 2 * m.panelPadding + m.controlGap + block && !name.empty()) {
        name = shortenName(name);
        NoticeView shortened = notice;
        shortened.name = name + "…";
        out.text = noticeText(shortened);
        textHeight = wrappedHeight(atlas, out.text, ts, inner);
    }

    const float left = cardX + m.panelPadding;
    const float top = cardY + m.panelPadding;
    out.textRect = {left, top, inner, textHeight};
    if (columns > 0) {
        const float buttonWidth = (inner - float(columns - 1) * m.controlGap) / float(columns);
        for (std::size_t i = 0; i < n; ++i) {
            // Buttons fill the grid row by row, left to right.
            const float column = float(i % columns), row = float(i / columns);
            out.buttons.push_back(
                {buttons[i],
                 {left + column * (buttonWidth + m.controlGap),
                  top + textHeight + m.controlGap + row * (m.controlGap + buttonHeight), buttonWidth, buttonHeight}});
        }
    }
    // The card is as tall as its padding, text, gap and button block, and is not clamped to the
    // available height.
    out.card = {cardX, cardY, cardWidth, 2 * m.panelPadding + textHeight + m.controlGap + block};
    out.textSize = ts;
    return out;
}

}  // namespace chess
