#pragma once

// The account's fixed texts, shared by its flows: the notices the player reads, and the
// values every request to the login realm carries.
namespace chess::net {

inline constexpr char kClientId[] = "zirn-chess-app";

inline constexpr char kNoticeLoggedOut[] = "You were logged out. Log in again.";
inline constexpr char kNoticeDeleted[] = "Your account was deleted.";
inline constexpr char kNoticeUnfinished[] = "Logging in did not finish. Try again.";
inline constexpr char kNoticeDeletionUnfinished[] = "Deleting your account did not finish. Try again.";
inline constexpr char kNoticeNoBrowser[] = "Your browser could not be opened.";
inline constexpr char kNoticeNoLibcurl[] = "Logging in needs libcurl, which this computer does not have.";
inline constexpr char kNoticeUnreachable[] = "The login server could not be reached. Try again later.";
inline constexpr char kNoticeNotChecked[] = "Whether your account was deleted could not be checked. Try again later.";

}  // namespace chess::net
