/*
 * Wraps one fixed message in a small HTML page for the browser tab that comes back to the game.
 * The two helpers only choose which message it holds.
 */
#include "net/result_page.h"

namespace chess::net {

std::string resultPage(const char* message) {
    static constexpr char kHead[] =
        "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Zirn Chess</title>"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"></head>"
        "<body style=\"font-family:sans-serif;max-width:32em;margin:4em auto;padding:0 1em\">"
        "<h1>Zirn Chess</h1><p>";
    // The message sits between <p> and </p> as given, so any markup in it would be rendered.
    return std::string(kHead) + message + "</p></body></html>";
}

std::string loginResultText(bool loggedIn) {
    return resultPage(loggedIn ? "You are logged in. You can close this tab and go back to Zirn Chess."
                               : "Logging in did not finish. You can close this tab and try again in Zirn Chess.");
}

std::string notDeletedText() {
    return resultPage("Your account was not deleted. You can close this tab and go back to Zirn Chess.");
}

}  // namespace chess::net
