#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "board/camera.h"
#include "ui/shell/controls.h"
#include "ui/shell/shell_layout.h"
#include "ui/shell/shell_metrics.h"
#include "ui/shell/ui_rect.h"

namespace chess {

class MobileShell;

// The layout as text lines, for automated checks that read positions without pixels.
// Numbers go through a 96-byte buffer: a longer result is cut to 95 characters. "%.0f"
// rounds halves to even and writes "-0" for small negative values, as printf does.

// "x,y wxh pt", each rounded to whole points.
std::string formatRect(float x, float y, float w, float h);
inline std::string formatRect(const UiRect& r) { return formatRect(r.x, r.y, r.w, r.h); }
// "centre cx,cy", the centre taken in single precision.
std::string formatCentre(float x, float y, float w, float h);
inline std::string formatCentre(const UiRect& r) { return formatCentre(r.x, r.y, r.w, r.h); }
// A printf format of the program's own (never outside text) applied to up to four numbers.
std::string formatNumbers(const char* format, double a, double b = 0, double c = 0, double d = 0);

// Three lines: the screen, the layout with the board in pixels, and the controls.
std::vector<std::string> describeLayout(const MobileShell& shell);
std::vector<std::string> describeLayout(const ScreenMetrics& screen, const ShellLayout& layout, const PixelRect& board,
                                        const std::array<Control, 4>& slotControls);

// "notice: none", or the notice's card and then one line per button with its centre.
std::vector<std::string> describeNotice(const MobileShell& shell);

// The open menu: the title line, the panel with its content height and scroll, on the online
// pages their texts and headings, and every element with an action, where it lies on the
// screen and whether it is scrolled out of the panel. It does not look at the open flag.
std::vector<std::string> describeMenu(const MobileShell& shell, std::string_view version);

}  // namespace chess
