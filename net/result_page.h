#pragma once

#include <string>

namespace chess::net {

// The HTML page around one message that the browser shows when it comes back to the game.
// The message goes in unescaped: every message is one of this program's fixed texts.
std::string resultPage(const char* message);

// The page after a login: whether the redirect passed the login's check.
std::string loginResultText(bool loggedIn);

// The page after the account-deletion page sent the browser back.
std::string notDeletedText();

}  // namespace chess::net
