#include "ui/shell/notice.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "net/account_texts.h"
#include "ui/shell/ui_texts.h"
#include "ui/text/text_layout.h"
#include "ui/text/text_measures.h"

namespace chess {
namespace {

using B = NoticeButton;
constexpr std::array<B, 4> kChallengeButtons = {B::Accept, B::Decline, B::DeclineAndBlock, B::Later};
constexpr std::array<B, 2> kOpenButtons = {B::Open, B::Later};
constexpr std::array<B, 1> kCloseButton = {B::Close};
constexpr std::array<B, 2> kGameOverButtons = {B::Open, B::Close};

bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The sentence of a notice, with "{name}" where the name goes; a Declined notice without a
// known name has none.
std::string_view noticeTemplate(const NoticeView& notice) {
    switch (notice.kind) {
        case NoticeKind::Challenge: return "{name} challenges you.";
        case NoticeKind::Accepted: return "{name} accepted your challenge.";
        case NoticeKind::Moved: return "{name} moved.";
        case NoticeKind::Declined:
            return notice.nameKnown ? "{name} declined your challenge." : "Your challenge was declined.";
        case NoticeKind::GameOver: return "Game over against {name}.";
        case NoticeKind::MoveNotSent:
            return "Your move did not reach Zirn Chess. Check your connection and play it again.";
        case NoticeKind::LoggedOut: return net::kNoticeLoggedOut;
    }
    return {};
}

// The notice's text with its name cut short, by the fewest steps of nameCuts, until it fits,
// each cut name followed by "…"; with every cut too long, the ellipsis alone. Each measure
// takes time in proportion to the text, so rather than trying every cut of a long name from a
// peer this finds the same cut with a number of measures that grows with the logarithm.
template <typename Fits>
std::string fittedText(const NoticeView& notice, const Fits& fits) {
    std::string text = noticeText(notice);
    const std::string_view sentence = noticeTemplate(notice);
    const std::size_t at = sentence.find("{name}");
    if (notice.name.empty() || at == std::string_view::npos || fits(text)) return text;
    const std::string_view name = notice.name;
    const std::vector<std::size_t> cuts = nameCuts(name);
    const auto textCutTo = [&](std::size_t length) {
        return displayName(sentence, std::string(name.substr(0, length)) + "…");
    };

    // Cuts at a space. The text before the cut opens the cut's text, ending in a whole word, so
    // every line it takes is a line of that text too: while it is too tall itself, the cut
    // cannot fit. It grows with the cut, so halving finds where it starts to fit; from there
    // on the cuts are tried in turn, a few lines' worth of words at most.
    const auto wordCutsEnd = std::partition_point(
        cuts.begin(), cuts.end(), [&](std::size_t length) { return length > 0 && name[length] == ' '; });
    const std::string leading = std::string(sentence.substr(0, at)) + "{name}";
    auto word = std::partition_point(cuts.begin(), wordCutsEnd, [&](std::size_t length) {
        return !fits(displayName(leading, name.substr(0, length)));
    });
    for (; word != wordCutsEnd; ++word)
        if (std::string cut = textCutTo(*word); fits(cut)) return cut;

    // Cuts inside the first word. Text wraps only at spaces and line breaks (display names come
    // without control characters), so a shorter word never makes the text taller: halving finds
    // the longest cut that fits. The last cut, to nothing, stands whether it fits or not.
    const auto last = std::prev(cuts.end());
    const auto fitting =
        std::partition_point(wordCutsEnd, last, [&](std::size_t length) { return !fits(textCutTo(length)); });
    return textCutTo(*fitting);
}

}  // namespace

std::string_view noticeKindKey(NoticeKind kind) {
    switch (kind) {
        case NoticeKind::Challenge: return "challenge";
        case NoticeKind::Accepted: return "accepted";
        case NoticeKind::Moved: return "moved";
        case NoticeKind::Declined: return "declined";
        case NoticeKind::GameOver: return "game-over";
        case NoticeKind::MoveNotSent: return "move-not-sent";
        case NoticeKind::LoggedOut: return "logged-out";
    }
    return "?";
}

std::string noticeText(const NoticeView& notice) { return displayName(noticeTemplate(notice), notice.name); }

std::span<const NoticeButton> noticeButtons(NoticeKind kind) {
    switch (kind) {
        case NoticeKind::Challenge: return kChallengeButtons;
        case NoticeKind::Accepted:
        case NoticeKind::Moved: return kOpenButtons;
        case NoticeKind::Declined:
        case NoticeKind::MoveNotSent:
        case NoticeKind::LoggedOut: return kCloseButton;
        case NoticeKind::GameOver: return kGameOverButtons;
    }
    return {};
}

std::vector<std::size_t> nameCuts(std::string_view name) {
    std::vector<std::size_t> cuts;
    std::size_t length = name.size();
    for (;;) {
        const std::size_t space = name.substr(0, length).rfind(' ');
        if (space == std::string_view::npos || space == 0) break;
        cuts.push_back(length = space);
    }
    while (length > 0) {
        std::size_t lead = length;
        while (lead > 0 && isContinuationByte(name[lead - 1])) --lead;
        if (lead == 0) {
            // No lead byte left to cut at, nor in any shorter name.
            while (length > 0) cuts.push_back(--length);
            break;
        }
        cuts.push_back(length = lead - 1);
    }
    return cuts;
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
    const float buttonHeight = std::max(ui::kLineFactor * ts + 12, m.rowHeight);

    const std::span<const NoticeButton> buttons = noticeButtons(notice.kind);
    const std::size_t n = buttons.size();
    std::size_t columns = 0;
    if (n > 0) {
        const float share = (inner - float(n - 1) * m.controlGap) / float(n);
        const bool allFit = std::all_of(buttons.begin(), buttons.end(), [&](NoticeButton button) {
            return share >= 2 * m.labelPadding + textWidth(atlas, noticeButtonName(button), ts);
        });
        columns = n == 1 || allFit ? n : 2;
    }
    const std::size_t rows = columns > 0 ? (n + columns - 1) / columns : 0;
    const float block = rows > 0 ? float(rows) * buttonHeight + float(rows - 1) * m.controlGap : 0;

    NoticeLayout out;
    out.text = fittedText(notice, [&](std::string_view text) {
        return available >= wrappedHeight(atlas, text, ts, inner) + 2 * m.panelPadding + m.controlGap + block;
    });
    const float textHeight = wrappedHeight(atlas, out.text, ts, inner);

    const float left = cardX + m.panelPadding;
    const float top = cardY + m.panelPadding;
    out.textRect = {left, top, inner, textHeight};
    if (columns > 0) {
        const float buttonWidth = (inner - float(columns - 1) * m.controlGap) / float(columns);
        for (std::size_t i = 0; i < n; ++i) {
            const float column = float(i % columns), row = float(i / columns);
            out.buttons.push_back(
                {buttons[i],
                 {left + column * (buttonWidth + m.controlGap),
                  top + textHeight + m.controlGap + row * (m.controlGap + buttonHeight), buttonWidth, buttonHeight}});
        }
    }
    out.card = {cardX, cardY, cardWidth, 2 * m.panelPadding + textHeight + m.controlGap + block};
    out.textSize = ts;
    return out;
}

}  // namespace chess
