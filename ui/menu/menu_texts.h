#pragma once

#include <string>
#include <string_view>

#include "ui/shell/shell_requests.h"

namespace chess {

namespace ui {
struct TextAtlas;
}

// The maker's privacy page, opened from the main menu page.
inline constexpr std::string_view kPrivacyAddress = "https://zirn-chess.org/legal/privacy";

// "Zirn Chess " + the version.
std::string titleLine(std::string_view version);

// "Logged in as " + the user name, or "Logged in" without a name.
std::string accountText(const AccountStatus& status);

// The address without its "https://", broken into lines only after a '/': each piece that
// ends after a '/' joins the line while the line stays within the width, unwrapped at the
// text size; a piece too wide stands alone.
std::string privacyLinkText(const ui::TextAtlas& atlas, std::string_view address, float textSize, float width);

}  // namespace chess
