/*
 * Checks the file that keeps the player's refresh token and display name between runs: how save
 * writes it, what load refuses, how erase removes it, and where the default path points. A saved
 * file has two lines, the token and then the name. Saving writes through a ".partial" file next to
 * the target and leaves none behind; it creates missing folders as 0700 and the file as 0600 under
 * any umask. load takes only a regular file that is not a link, belongs to the user, is closed to
 * group and others and is at most 65536 bytes, and it needs a non-empty token. Errors read as the
 * path, ": " and a reason, and the error string is left alone on success.
 */
#include "net/token_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "net/random_bytes.h"
#include "tests/support/temp_dir.h"

namespace chess::net {
namespace {

namespace fs = std::filesystem;
using chess::testing::TempDir;

// Returns the permission bits, including setuid, setgid and sticky, or 0 when stat fails, so a
// missing path fails a mode check instead of passing it.
unsigned modeOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// Reads the whole file as bytes; a missing file gives an empty string.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the file under the process umask, so callers that need an exact mode must chmod
// afterwards.
void writeFile(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// A token file as the game writes it: the player's own, for the player alone.
void writePrivateFile(const fs::path& path, const std::string& content) {
    // The write follows the umask, and the chmod after it forces 0600 whatever the umask left.
    writeFile(path, content);
    ::chmod(path.c_str(), 0600);
}

// Sets the umask, an environment variable or the working folder for one test and puts the old
// value back at its end.
class ScopedUmask {
public:
    // umask returns the previous mask, and the destructor puts that mask back.
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied because the pointer from getenv
    // may not survive setenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // A variable that was unset before is unset again, not set to an empty string.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // The name is not copied, so the caller's string must live as long as this object; the tests
    // pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

class ScopedWorkingFolder {
public:
    // The working folder belongs to the whole process. The destructor restores it even when an
    // ASSERT returns early.
    explicit ScopedWorkingFolder(const fs::path& path) : old_(fs::current_path()) { fs::current_path(path); }
    ~ScopedWorkingFolder() { fs::current_path(old_); }

private:
    fs::path old_;
};

TEST(TokenStore, SavesTwoLinesInAPrivateFileUnderEitherUmask) {
    // The file and folder modes must come out the same under both a loose mask and a strict one.
    for (const mode_t mask : {022, 077}) {
        ScopedUmask umask(mask);
        TempDir folder;
        // Two folder levels are missing, so save must create each of them.
        const fs::path path = folder.path / "new" / "deeper" / "account";
        const auto store = makeTokenStoreAt(path);
        // The sentinel text shows that save leaves the error string alone when it succeeds.
        std::string error = "untouched";
        ASSERT_TRUE(store->save({"RT", "Na\r\nme"}, &error)) << error;
        EXPECT_EQ(error, "untouched");
        // The CR and LF inside the name are dropped, so a name cannot add a line of its own.
        EXPECT_EQ(contentOf(path), "RT\nName\n");
        EXPECT_EQ(modeOf(path), 0600u) << "umask " << mask;
        // Folders the save made are private.
        EXPECT_EQ(modeOf(folder.path / "new"), 0700u);
        EXPECT_EQ(modeOf(folder.path / "new" / "deeper"), 0700u);
        EXPECT_FALSE(fs::exists(path.string() + ".partial"));

        const auto loaded = store->load(&error);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->refreshToken, "RT");
        EXPECT_EQ(loaded->userName, "Name");
        EXPECT_EQ(store->location(), path);
    }
}

// Folders that already exist keep their mode, even a world-writable sticky one. Only folders that
// save creates are made private.
TEST(TokenStore, FolderTheUserNamedKeepsItsMode) {
    TempDir folder;
    fs::create_directory(folder.path / "home");
    ::chmod((folder.path / "home").c_str(), 0755);
    ::chmod(folder.path.c_str(), 01777);  // like /tmp
    ASSERT_TRUE(makeTokenStoreAt(folder.path / "home" / "acct")->save({"RT", ""}, nullptr));
    EXPECT_EQ(modeOf(folder.path / "home"), 0755u);
    ASSERT_TRUE(makeTokenStoreAt(folder.path / "acct")->save({"RT", ""}, nullptr));
    EXPECT_EQ(modeOf(folder.path), 01777u);
}

// Unlike a folder the caller named, the default folder is set to 0700 even when it already exists
// with 0755.
TEST(TokenStore, DefaultFolderIsMadePrivateAtEverySave) {
    TempDir folder;
    ScopedEnv config("XDG_CONFIG_HOME", folder.path.c_str());
    const auto store = makeTokenStore();
    EXPECT_EQ(store->location(), folder.path / "zirn-chess" / "account");
    fs::create_directory(folder.path / "zirn-chess");
    ::chmod((folder.path / "zirn-chess").c_str(), 0755);
    ASSERT_TRUE(store->save({"RT", "N"}, nullptr));
    EXPECT_EQ(modeOf(folder.path / "zirn-chess"), 0700u);
    EXPECT_EQ(contentOf(folder.path / "zirn-chess" / "account"), "RT\nN\n");
}

// A relative name with no folder part resolves against the working folder for both save and load.
TEST(TokenStore, BareFileNameIsSavedInTheWorkingFolder) {
    TempDir folder;
    ScopedWorkingFolder here(folder.path);
    const auto store = makeTokenStoreAt("acct");
    std::string error;
    ASSERT_TRUE(store->save({"RT", "N"}, &error)) << error;
    EXPECT_EQ(contentOf(folder.path / "acct"), "RT\nN\n");
    EXPECT_TRUE(store->load(nullptr));
}

// A leftover partial file, even one with no permission bits, does not stop the save. The target
// gets the new content and no partial file remains.
TEST(TokenStore, StalePartialFileDoesNotBlockASave) {
    TempDir folder;
    const fs::path path = folder.path / "account";
    writeFile(path.string() + ".partial", "half a token");
    ::chmod((path.string() + ".partial").c_str(), 0);
    writeFile(path, "OLD\nname\n");
    ASSERT_TRUE(makeTokenStoreAt(path)->save({"NEW", "x"}, nullptr));
    EXPECT_EQ(contentOf(path), "NEW\nx\n");
    EXPECT_FALSE(fs::exists(path.string() + ".partial"));
}

TEST(TokenStore, SaveFailuresNameWhatFailed) {
    TempDir folder;
    writeFile(folder.path / "file", "x");
    std::string error;
    EXPECT_FALSE(makeTokenStoreAt(folder.path / "file" / "account")->save({"RT", ""}, &error));
    // The error names the first path component that is not a folder, followed by the system's
    // error text.
    EXPECT_EQ(error, (folder.path / "file").string() + ": Not a directory");
    EXPECT_FALSE(makeTokenStoreAt(folder.path / "file" / "sub" / "account")->save({"RT", ""}, &error));
    EXPECT_EQ(error, (folder.path / "file" / "sub").string() + ": Not a directory");

    // A failed rename leaves what was there and no temporary file.
    fs::create_directories(folder.path / "taken" / "inside");
    // The target is an existing, non-empty folder, so the final rename fails. The folder and its
    // content stay, and the partial file is removed.
    EXPECT_FALSE(makeTokenStoreAt(folder.path / "taken")->save({"RT", ""}, &error));
    EXPECT_EQ(error, (folder.path / "taken").string() + ": Is a directory");
    EXPECT_TRUE(fs::is_directory(folder.path / "taken" / "inside"));
    EXPECT_FALSE(fs::exists((folder.path / "taken").string() + ".partial"));
}

// Only the first two lines are read and the rest are ignored. A missing file gives no account and
// leaves the error untouched, while an empty file or an empty token line is an error. In the CRLF
// case the token keeps its CR and the name loses it.
TEST(TokenStore, LoadEdgeCases) {
    const struct {
        const char* content;  // nullptr: no file
        std::optional<SavedAccount> account;
        const char* error;  // after the path and ": "; nullptr: untouched
    } cases[] = {
        {nullptr, std::nullopt, nullptr},
        {"RT", SavedAccount{"RT", ""}, nullptr},
        {"RT\n", SavedAccount{"RT", ""}, nullptr},
        {"RT\nName", SavedAccount{"RT", "Name"}, nullptr},
        {"RT\r\nName\r\n", SavedAccount{"RT\r", "Name"}, nullptr},  // the token as it is, the name guarded
        {"RT\nName\nthird\nfourth\n", SavedAccount{"RT", "Name"}, nullptr},
        {"", std::nullopt, "empty"},
        {"\nName\n", std::nullopt, "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(no file)");
        TempDir folder;
        const fs::path path = folder.path / "account";
        if (c.content) writePrivateFile(path, c.content);
        std::string error = "untouched";
        const auto loaded = makeTokenStoreAt(path)->load(&error);
        // The expected error is built from the path, so each case checks against its own folder.
        EXPECT_EQ(error, c.error ? path.string() + ": " + c.error : "untouched");
        ASSERT_EQ(loaded.has_value(), c.account.has_value());
        if (loaded) {
            EXPECT_EQ(loaded->refreshToken, c.account->refreshToken);
            EXPECT_EQ(loaded->userName, c.account->userName);
        }
    }
}

// Whoever wrote the file, its name reaches the screen and the log only through the text guard.
TEST(TokenStore, TheLoadedNameHoldsNoControlCharacters) {
    // The cases cover ESC and NUL, C1 and bidirectional characters, a cut-off UTF-8 sequence, good
    // non-ASCII letters and an oversized name. Each result matches what displayNameText gives for
    // the same name.
    const struct {
        std::string written, loaded;
    } cases[] = {
        {std::string("\x1B[31mMal") + '\0' + "lory\a", "[31mMallory"},
        {"Eve\u009B2J\u202Eevil\u2066", "Eve2Jevil"},
        {"Bad\xC3", "Bad"},
        {"Zo\u00EB \u0141ukasz \u6771\u4EAC", "Zo\u00EB \u0141ukasz \u6771\u4EAC"},
        {std::string(60000, 'n'), std::string(64, 'n')},  // a display name's length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loaded);
        TempDir folder;
        // The file is private, so load gets as far as guarding the name instead of refusing the
        // file.
        writePrivateFile(folder.path / "account", "RT\n" + c.written + "\n");
        const auto loaded = makeTokenStoreAt(folder.path / "account")->load(nullptr);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->refreshToken, "RT");
        EXPECT_EQ(loaded->userName, c.loaded);
    }
}

TEST(TokenStore, EmptyTokenIsSavedButNotLoaded) {
    TempDir folder;
    const auto store = makeTokenStoreAt(folder.path / "account");
    // save accepts an empty token, but load then reports the file as empty and returns no account.
    ASSERT_TRUE(store->save({"", "Name"}, nullptr));
    std::string error;
    EXPECT_FALSE(store->load(&error));
    EXPECT_EQ(error, (folder.path / "account").string() + ": empty");
}

// Like ssh with a private key: a token file that another user could have planted or changed,
// or may read, is refused, and left where it is for its owner to see to.
TEST(TokenStore, RefusesAFileThatIsNotThePlayersPrivateOwn) {
    // Builds a planter that writes a valid private file and then sets the given mode on it.
    const auto withMode = [](unsigned mode) {
        return [mode](const fs::path& p) {
            writePrivateFile(p, "RT\nName\n");
            ::chmod(p.c_str(), mode);
        };
    };
    // Any group or other bit, whether read, write or execute, is refused, and the error shows the
    // mode in octal. 0610 shows that group execute alone is enough. An ownership or link problem
    // is reported instead of the mode.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> plant;  // puts something at the path
        std::string error;                           // after the path and ": "
    } cases[] = {
        {"mode 0644", withMode(0644), "open to other users (mode 0644)"},
        {"mode 0640", withMode(0640), "open to other users (mode 0640)"},
        {"mode 0602", withMode(0602), "open to other users (mode 0602)"},
        {"mode 0610", withMode(0610), "open to other users (mode 0610)"},
        {"another user's",
         [](const fs::path& p) {
             writePrivateFile(p, "THEIRS\nThem\n");
             ::chown(p.c_str(), 65534, 65534);  // the tests run as root
         },
         "owned by another user (uid 65534)"},
        {"a link to a private file",
         [](const fs::path& p) {
             writePrivateFile(p.string() + ".real", "RT\nName\n");
             fs::create_symlink(p.string() + ".real", p);
         },
         "a symbolic link, not the file itself"},
        {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, "not a regular file"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        const fs::path path = folder.path / "account";
        c.plant(path);
        struct stat before {};
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        // Only regular files are read, since opening a FIFO for reading would block without a
        // writer.
        const std::string content = S_ISREG(before.st_mode) ? contentOf(path) : "";
        std::string error;
        EXPECT_FALSE(makeTokenStoreAt(path)->load(&error));
        EXPECT_EQ(error, path.string() + ": " + c.error);
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        // The file type, mode and owner, and for regular files the content, are compared before
        // and after, so a refused file is neither changed nor removed.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        if (S_ISREG(after.st_mode)) {
            EXPECT_EQ(contentOf(path), content);
        }
    }
}

TEST(TokenStore, AFileOnlyItsOwnerMayUseLoads) {
    // Modes that grant bits only to the owner load whatever those bits are, including read-only
    // and owner execute.
    for (const unsigned mode : {0600u, 0400u, 0700u}) {
        TempDir folder;
        const fs::path path = folder.path / "account";
        writePrivateFile(path, "RT\nName\n");
        ::chmod(path.c_str(), mode);
        std::string error;
        const auto loaded = makeTokenStoreAt(path)->load(&error);
        ASSERT_TRUE(loaded) << std::oct << mode << " " << error;
        EXPECT_EQ(loaded->refreshToken, "RT");
    }
}

// A real token file holds a few hundred bytes; a huge one is neither read whole nor taken.
TEST(TokenStore, AFileOverTheBoundIsMalformed) {
    TempDir folder;
    const fs::path path = folder.path / "account";
    const std::string lines = "RT\nName\n";
    // The file is exactly 65536 bytes: the two lines plus filler. Lines after the second are
    // ignored, so it loads.
    writePrivateFile(path, lines + std::string(65536 - lines.size(), 'x'));
    EXPECT_TRUE(makeTokenStoreAt(path)->load(nullptr)) << "64 KiB is still a token file";
    // One byte more gives a malformed error, and the file keeps its 65537 bytes.
    writePrivateFile(path, lines + std::string(65537 - lines.size(), 'x'));
    std::string error;
    EXPECT_FALSE(makeTokenStoreAt(path)->load(&error));
    EXPECT_EQ(error, path.string() + ": malformed: over 65536 bytes");
    EXPECT_EQ(fs::file_size(path), 65537u);
}

// What the store writes, it loads again: a record whose file would be over the load's bound is
// not written, and an older file stays as it was.
TEST(TokenStore, AFileTheLoadWouldRefuseIsNotWritten) {
    std::string widest;  // the longest name in bytes: 64 four-byte characters
    for (std::size_t i = 0; i < kDisplayNameCharacters; ++i) widest += "\U0001F600";
    TempDir folder;
    const fs::path path = folder.path / "account";
    const auto store = makeTokenStoreAt(path);
    // A token at its limit plus the widest name fills the file exactly: the token, a newline, 256
    // name bytes and a newline, so kTokenFileLimit equals kRefreshTokenLimit plus 258.
    const SavedAccount largest{std::string(kRefreshTokenLimit, 'r'), widest};
    std::string error;
    ASSERT_TRUE(store->save(largest, &error)) << error;
    EXPECT_EQ(fs::file_size(path), kTokenFileLimit);
    const std::optional<SavedAccount> loaded = store->load(&error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->refreshToken, largest.refreshToken);
    EXPECT_EQ(loaded->userName, widest);

    // Each oversized record is refused with the load's bound in the error, and the earlier largest
    // file keeps its size. A 70000-byte name is refused outright, even though load would keep only
    // 64 characters of it. The third record is just one token byte over.
    for (const SavedAccount& tooLarge :
         {SavedAccount{std::string(70000, 'r'), "Alice"}, SavedAccount{"RT", std::string(70000, 'n')},
          SavedAccount{largest.refreshToken + "r", widest}}) {
        SCOPED_TRACE(tooLarge.refreshToken.size());
        EXPECT_FALSE(store->save(tooLarge, &error));
        EXPECT_EQ(error, path.string() + ": over 65536 bytes");
        EXPECT_EQ(fs::file_size(path), kTokenFileLimit);
        EXPECT_FALSE(fs::exists(path.string() + ".partial"));
    }
}

TEST(TokenStore, Erase) {
    TempDir folder;
    const auto store = makeTokenStoreAt(folder.path / "account");
    std::string error = "untouched";
    // Erasing a file that does not exist counts as success.
    EXPECT_TRUE(store->erase(&error));  // nothing to erase
    ASSERT_TRUE(store->save({"RT", ""}, nullptr));
    EXPECT_TRUE(store->erase(&error));
    EXPECT_FALSE(fs::exists(folder.path / "account"));
    EXPECT_EQ(error, "untouched");

    writeFile(folder.path / "file", "x");
    // The error names the account path itself, whereas save names the folder that failed.
    EXPECT_FALSE(makeTokenStoreAt(folder.path / "file" / "account")->erase(&error));
    EXPECT_EQ(error, (folder.path / "file" / "account").string() + ": Not a directory");
}

TEST(TokenStore, DefaultPathFollowsTheEnvironment) {
    // XDG_CONFIG_HOME is used only when it is set, non-empty and absolute. Otherwise the path
    // falls back to HOME/.config, and with no HOME to the relative ./.config.
    const struct {
        const char* xdg;
        const char* home;
        fs::path expected;
    } cases[] = {
        {"/cfg", "/home/p", "/cfg/zirn-chess/account"},
        {"relative/cfg", "/home/p", "/home/p/.config/zirn-chess/account"},
        {"", "/home/p", "/home/p/.config/zirn-chess/account"},
        {nullptr, "/home/p", "/home/p/.config/zirn-chess/account"},
        {nullptr, nullptr, fs::path(".") / ".config" / "zirn-chess" / "account"},
        {"relative", nullptr, fs::path(".") / ".config" / "zirn-chess" / "account"},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(tokenFilePath(), c.expected) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
        EXPECT_EQ(makeTokenStore()->location(), c.expected);
    }
}

// Zero bytes gives an empty string. Two 32-byte draws are expected to differ, and a 100000-byte
// request must come back at full length.
TEST(RandomBytes, GivesExactlyTheCount) {
    EXPECT_EQ(randomBytes(0), "");
    const std::string a = randomBytes(32), b = randomBytes(32);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
    EXPECT_EQ(randomBytes(100000).size(), 100000u);
}

}  // namespace
}  // namespace chess::net
