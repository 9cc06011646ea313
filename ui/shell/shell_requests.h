#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "rules/piece.h"
#include "rules/search.h"
#include "ui/shell/online_records.h"

namespace chess {

// An account action the player asked for.
enum class AccountRequest : std::uint8_t {
    LogIn = 0,
    CreateAccount = 1,
    CancelLogin = 2,
    LogOut = 3,
    DeleteAccount = 4
};

enum class NoticeButton : std::uint8_t { Accept = 0, Decline = 1, DeclineAndBlock = 2, Open = 3, Later = 4, Close = 5 };

// "Accept", "Decline", "Decline and block", "Open", "Later", "Close"; empty for other values.
std::string_view noticeButtonName(NoticeButton button);

enum class AccountStatusKind : std::uint8_t { LoggedOut = 0, Browser = 1, Busy = 2, LoggedIn = 3, Deleting = 4 };

// The account as the shell shows it.
struct AccountStatus {
    AccountStatusKind kind = AccountStatusKind::LoggedOut;
    std::string userName;
    std::string notice;

    friend bool operator==(const AccountStatus&, const AccountStatus&) = default;
};

// The actions the shell asks its owner for; it never touches the opponent, the account or
// online play itself. Any member may be empty: the shell checks before each call, and calls
// at most once per user action, on the main thread.
struct ShellCallbacks {
    std::function<void(std::optional<rules::Color>)> setOpponent;  // empty: two players at the board
    std::function<void(const rules::SearchLimits&)> setLimits;
    std::function<void(const std::string&)> openLink;
    std::function<void(AccountRequest)> requestAccount;
    std::function<void(const OnlineRequest&)> requestOnline;
    std::function<void(unsigned, NoticeButton)> pressNoticeButton;  // notice id, button
};

}  // namespace chess
