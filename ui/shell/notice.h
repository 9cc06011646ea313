#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/shell/online_records.h"
#include "ui/shell/shell_layout.h"
#include "ui/shell/shell_metrics.h"
#include "ui/shell/shell_requests.h"
#include "ui/shell/ui_rect.h"

namespace chess {

namespace ui {
struct TextAtlas;
}

// "challenge", "accepted", "moved", "declined", "game-over", "move-not-sent", "logged-out"; "?"
// for other values.
std::string_view noticeKindKey(NoticeKind kind);

// The notice's sentence with the name filled in; a Declined notice without a known name says
// "Your challenge was declined.". Empty for other kinds.
std::string noticeText(const NoticeView& notice);

// The buttons of a kind, in the order shown; none for other values.
std::span<const NoticeButton> noticeButtons(NoticeKind kind);

// The lengths a name that does not fit is cut to, one shortening step after another, down to
// none: first at its spaces, the last first (a space at the first byte excepted), then one
// UTF-8 sequence at a time, never splitting one. A name without any lead byte (continuation
// bytes alone, as a peer may send) loses one byte a step.
std::vector<std::size_t> nameCuts(std::string_view name);

struct NoticeButtonBox {
    NoticeButton button = NoticeButton::Accept;
    UiRect rect;
};

// The card of the shown notice in window coordinates; all empty when none is shown.
struct NoticeLayout {
    UiRect card;
    UiRect textRect;
    std::string text;  // the sentence, its name shortened when the card would not fit
    float textSize = 0;
    std::vector<NoticeButtonBox> buttons;
};

// Lays the card out at the top of the menu area: the wrapped sentence over its buttons, in
// one row when every label fits its share of the width, else in two columns.
NoticeLayout layOutNotice(const NoticeView& notice, const ShellLayout& layout, const Insets& insets,
                          const ShellMetrics& metrics, const ui::TextAtlas& atlas, float width, float height,
                          float uiScale);

}  // namespace chess
