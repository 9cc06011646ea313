/*
 * Measures the shell's texts by sending each one through a single helper that calls measureText
 * with the game's line factor and kerning on. Unwrapped widths pass a wrap width of 0. Wrapped
 * heights turn a non-positive width into a tiny one so that every space breaks. The status-text
 * measures loop over statusTexts() and keep the largest result.
 */
#include "ui/text/text_measures.h"

#include <algorithm>

#include "ui/shell/ui_texts.h"
#include "ui/text/text_atlas.h"
#include "ui/text/text_layout.h"

namespace chess {
namespace {

ui::TextMeasure measure(const ui::TextAtlas& atlas, std::string_view text, float textSize, float wrapWidth) {
    return ui::measureText(atlas, text.size(), text.data(), ui::LayoutOptions{ui::kLineFactor, true}, textSize,
                           wrapWidth);
}

// The narrowest width that text layout still wraps at: every word stands alone.
constexpr float kEveryWord = 0.01f;

}  // namespace

float textWidth(const ui::TextAtlas& atlas, std::string_view text, float textSize) {
    return measure(atlas, text, textSize, 0).width;
}

float wrappedHeight(const ui::TextAtlas& atlas, std::string_view text, float textSize, float width) {
    // Layout treats a width of 0 or less as no wrapping, so such a width becomes kEveryWord
    // instead, which puts each word on its own line.
    return measure(atlas, text, textSize, width > 0 ? width : kEveryWord).height;
}

std::function<float(float)> measuredStatusTextHeight(const ui::TextAtlas& atlas, float textSize) {
    // The atlas is captured by address, so each call of the returned function reads the atlas as
    // it is at that moment.
    return [atlas = &atlas, textSize](float wrapWidth) {
        float tallest = 0;
        for (std::string_view text : statusTexts())
            tallest = std::max(tallest, measure(*atlas, text, textSize, wrapWidth).height);
        return tallest;
    };
}

float widestStatusWord(const ui::TextAtlas& atlas, float textSize) {
    float widest = 0;
    for (std::string_view text : statusTexts()) widest = std::max(widest, widestWord(atlas, text, textSize));
    return widest;
}

float widestWord(const ui::TextAtlas& atlas, std::string_view text, float textSize) {
    float widest = 0;
    while (!text.empty()) {
        // find gives npos when no space is left, and min turns that into the text's length, so the
        // last word is measured whole; a leading or doubled space gives end 0, which is skipped.
        const std::size_t end = std::min(text.find(' '), text.size());
        if (end > 0) widest = std::max(widest, textWidth(atlas, text.substr(0, end), textSize));
        // Dropping end + 1 characters also removes the space; the clamp keeps the count within the
        // text after the last word.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return widest;
}

float fitTextSize(const ui::TextAtlas& atlas, std::string_view text, float textSize, float boxWidth, float padding) {
    const float available = boxWidth - 2 * padding;
    const float measured = textWidth(atlas, text, textSize);
    // A measured width of 0 or less returns early, which also keeps the division below from
    // dividing by it.
    if (measured <= available || measured <= 0) return textSize;
    // For example, size 20 with 100 available and 125 measured gives 16. Padding wider than the
    // box makes available negative, and the result is then clamped to 0.
    const float fitted = textSize * available / measured;
    return fitted > 0 ? fitted : 0;
}

TextExtent labelExtent(const ui::TextAtlas& atlas, std::string_view text, float textSize) {
    if (text.empty()) return {};
    const ui::TextMeasure measured = measure(atlas, text, textSize, 0);
    return {measured.width + 12, measured.height};
}

}  // namespace chess
