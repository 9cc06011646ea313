// The text atlas JSON and the layout of text over an atlas that passed its checks. Input:
// the JSON, then optionally a NUL byte and UTF-8 text to lay out. Beyond not crashing: a
// layout and a measure of the same text agree on lines and missing glyphs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "ui/text/text_atlas.h"
#include "ui/text/text_layout.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view json = input.substr(0, split);
    const std::string_view text = split == std::string_view::npos
                                      ? std::string_view("Zirn Chess\nAVA Wa fi \xC3\xA9 \xE2\x99\x9E")
                                      : input.substr(split + 1);

    chess::ui::TextAtlas atlas;
    try {
        atlas = chess::ui::parseTextAtlas(json.size(), json.data());
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const float maxWidth : {0.0f, 120.0f}) {
        const chess::ui::LayoutOptions options;
        const chess::ui::TextLayout layout =
            chess::ui::layOutText(atlas, text.size(), text.data(), options, 18.0f, maxWidth);
        const chess::ui::TextMeasure measure =
            chess::ui::measureText(atlas, text.size(), text.data(), options, 18.0f, maxWidth);
        require(!layout.lines.empty());
        require(measure.lines == std::int32_t(layout.lines.size()) && measure.missing == layout.missing);
    }
    return 0;
}
