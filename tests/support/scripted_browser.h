#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/node_script.h"

namespace chess::testing {

// One run of the scripted browser (tests/service/browser.js).
struct BrowserRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    // The URL the provider sent the browser back to (the game's /callback), empty when none.
    std::string callbackUrl;
    // The status the game's listener answered the callback with; 0 when it was not delivered.
    int callbackStatus = 0;
};

struct BrowserOptions {
    std::string user = "alice";
    std::string displayName;  // for an account-creation page; empty keeps the user name
    bool cancel = false;      // press Cancel on the provider's page instead
    bool deliver = true;      // false: stop before the callback and only report its URL
};

namespace detail {
inline std::string afterPrefix(const std::string& text, const std::string& prefix) {
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, prefix.size(), prefix) == 0) return text.substr(start + prefix.size(), end - start - prefix.size());
        start = end + 1;
    }
    return {};
}
}  // namespace detail

// Opens the authorization URL, logs in on the provider's page and follows the redirects to
// the game's loopback listener.
inline BrowserRun runScriptedBrowser(const std::string& authorizeUrl, const BrowserOptions& options = {},
                                     std::chrono::milliseconds patience = std::chrono::seconds(60)) {
    std::vector<std::string> args = {authorizeUrl, "--user", options.user};
    if (!options.displayName.empty()) args.insert(args.end(), {"--display-name", options.displayName});
    if (options.cancel) args.push_back("--cancel");
    if (!options.deliver) args.push_back("--no-callback");
    NodeScript browser(serviceScript("browser.js"), args, true);
    BrowserRun run;
    run.exitCode = browser.finish(patience, run.out, run.err);
    run.callbackUrl = detail::afterPrefix(run.out, "browser: callback http");
    if (!run.callbackUrl.empty()) run.callbackUrl = "http" + run.callbackUrl;
    const std::string answered = detail::afterPrefix(run.out, "browser: callback answered ");
    if (!answered.empty()) run.callbackStatus = std::stoi(answered);
    return run;
}

// Logs the user in at the realm the way the game does (code flow with PKCE, done by the
// script) and returns the token answer's JSON text; empty on failure, with the reason in error.
inline std::string loginTokens(const std::string& issuer, const std::string& user, std::string* error = nullptr,
                               bool createAccount = false) {
    std::vector<std::string> args = {"--tokens", issuer, "--user", user};
    if (createAccount) args.push_back("--create");
    NodeScript script(serviceScript("browser.js"), args, true);
    std::string out, err;
    const int code = script.finish(std::chrono::seconds(60), out, err);
    if (code == 0) return out.substr(0, out.find('\n'));
    if (error) *error = err.empty() ? "browser.js exited with " + std::to_string(code) : err;
    return {};
}

}  // namespace chess::testing
