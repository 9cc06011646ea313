#pragma once

#include <functional>
#include <string_view>

namespace chess {

namespace ui {
struct TextAtlas;
}

// The shell's measures of its texts, in points: every one lays the text out at the text
// size with the game's line factor and kerning on.

// Wrap width to the height of the tallest of the sixteen status texts. Holds the atlas
// pointer: it must not outlive the atlas.
std::function<float(float)> measuredStatusTextHeight(const ui::TextAtlas& atlas, float textSize);

// The width of a text laid out without wrapping.
float textWidth(const ui::TextAtlas& atlas, std::string_view text, float textSize);

// The height of a text wrapped to a width. A width of 0 or less wraps at every space, as the
// overlay renderer draws a label that has no width.
float wrappedHeight(const ui::TextAtlas& atlas, std::string_view text, float textSize, float width);

// The widest single word of the sixteen status texts, unwrapped.
float widestStatusWord(const ui::TextAtlas& atlas, float textSize);

// The widest space-separated word of one text, unwrapped; 0 for a text without words.
float widestWord(const ui::TextAtlas& atlas, std::string_view text, float textSize);

// The text size at which a one-line label fits a box with the padding on both sides: the
// given size when it fits, else shrunk in proportion, never below 0.
float fitTextSize(const ui::TextAtlas& atlas, std::string_view text, float textSize, float boxWidth, float padding);

struct TextExtent {
    float width = 0, height = 0;
};

// The unwrapped width plus 12 and the height; nothing for an empty text.
TextExtent labelExtent(const ui::TextAtlas& atlas, std::string_view text, float textSize);

}  // namespace chess
