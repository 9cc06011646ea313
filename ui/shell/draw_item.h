#pragma once

#include <cstdint>
#include <string>

#include "ui/shell/ui_rect.h"

namespace chess::ui {

// PushClip switches one clip rectangle on (a later PushClip replaces it; clips do not
// nest); PopClip switches clipping off.
enum class DrawKind : std::uint8_t { RoundedRect = 0, Label = 1, PushClip = 2, PopClip = 3 };

// One item of the shell's draw list, in points. Fields that do not apply to the
// item's kind keep their defaults.
struct DrawItem {
    DrawKind kind = DrawKind::RoundedRect;
    UiRect rect;
    float radius = 0;          // corner radius of a RoundedRect
    std::uint32_t colour = 0;  // 0xRRGGBB, display values
    float alpha = 1;
    std::string text;      // UTF-8 text of a Label
    float textSize = 0;    // of a Label
    bool centred = false;  // a Label's lines are centred in its rectangle
    bool underline = false;
    std::string id;  // names the element and its state
};

}  // namespace chess::ui
