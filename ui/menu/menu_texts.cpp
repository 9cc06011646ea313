/*
 * Builds the menu's fixed texts: the title line, the logged-in line and the privacy address broken
 * into lines to fit a width.
 */
#include "ui/menu/menu_texts.h"

#include "ui/text/text_measures.h"

namespace chess {

std::string titleLine(std::string_view version) { return "Zirn Chess " + std::string(version); }

std::string accountText(const AccountStatus& status) {
    return status.userName.empty() ? "Logged in" : "Logged in as " + status.userName;
}

std::string privacyLinkText(const ui::TextAtlas& atlas, std::string_view address, float textSize, float width) {
    constexpr std::string_view kScheme = "https://";
    if (address.starts_with(kScheme)) address.remove_prefix(kScheme.size());
    std::string text;  // the finished lines, each ending in a line break
    std::string line;
    bool first = true;
    // Pieces run up to and including each '/', and the first piece always starts a line even when
    // it is too wide. Example: "host/legal/privacy" splits into "host/", "legal/" and "privacy";
    // if "host/legal/privacy" is too wide, the result is "host/legal/\nprivacy".
    while (!address.empty()) {
        const std::size_t slash = address.find('/');
        const std::size_t end = slash == std::string_view::npos ? address.size() : slash + 1;
        const std::string_view piece = address.substr(0, end);
        address.remove_prefix(end);
        if (first || textWidth(atlas, line + std::string(piece), textSize) <= width) {
            line += piece;
        } else {
            text += line + "\n";
            line = piece;
        }
        first = false;
    }
    // The last line gets no line break after it.
    return text + line;
}

}  // namespace chess
