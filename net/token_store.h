#pragma once

// The token file: the refresh token and display name of the logged-in account, kept across
// runs in a private file.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "net/text_guard.h"

namespace chess::net {

// Real token files hold a few hundred bytes; a file larger than this is not one, and must not be
// read whole nor posted to the realm.
inline constexpr std::size_t kTokenFileLimit = 64 * 1024;
// The longest refresh token whose file loads whatever display name goes with it: the file is the
// token, a line feed, the name (at most four bytes a character) and a line feed.
inline constexpr std::size_t kRefreshTokenLimit = kTokenFileLimit - 2 - 4 * kDisplayNameCharacters;

struct SavedAccount {
    std::string refreshToken;  // never empty in a loaded record
    std::string userName;      // may be empty
};

// Error texts go only into a non-null error argument, and only on failure.
class TokenStore {
public:
    virtual ~TokenStore() {}
    // Nothing, without an error, when there is no file. Like a private key, a file that is
    // not a regular file of this user's with no rights for anyone else (a link in its place,
    // mode 0644, another user's file) is refused and left as it is, and so is one far larger
    // than a token file.
    virtual std::optional<SavedAccount> load(std::string* error) = 0;
    // A record whose file load would refuse is not written.
    virtual bool save(const SavedAccount& account, std::string* error) = 0;
    // A missing file counts as erased.
    virtual bool erase(std::string* error) = 0;
    virtual std::filesystem::path location() = 0;
};

// "zirn-chess/account" under XDG_CONFIG_HOME when that is absolute, else under HOME/.config
// (or ./.config without HOME).
std::filesystem::path tokenFilePath();

// The store on tokenFilePath(), read from the environment now. It keeps its own "zirn-chess"
// folder private (0700) at every save.
std::unique_ptr<TokenStore> makeTokenStore();

// The store on a path the user named, taken unchanged (a relative path stays relative to the
// working folder). Folders that already exist keep their modes; folders a save creates are 0700.
std::unique_ptr<TokenStore> makeTokenStoreAt(const std::filesystem::path& path);

}  // namespace chess::net
