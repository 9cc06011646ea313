#include "net/token_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/text_guard.h"

namespace chess::net {
namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;

constexpr mode_t kOthersAccess = 077;  // any right of the group or of other users

std::string systemText(int error) { return std::strerror(error); }

std::string overLimit() { return "over " + std::to_string(kTokenFileLimit) + " bytes"; }

std::string octalMode(mode_t mode) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04o", unsigned(mode & 07777));
    return digits;
}

struct FileCloser {
    int fd;
    ~FileCloser() { close(fd); }
};

// Reads until the end of the file or until `limit` bytes came; false when a read fails.
bool readAtMost(int fd, std::size_t limit, std::string& content) {
    char chunk[4096];
    while (content.size() < limit) {
        const ssize_t got = read(fd, chunk, std::min(sizeof chunk, limit - content.size()));
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.append(chunk, std::size_t(got));
    }
    return true;
}

// The text from `at` up to the next LF or the end (nothing is trimmed), and `at` past that LF.
std::string nextLine(const std::string& content, std::size_t& at) {
    const std::size_t end = std::min(content.find('\n', at), content.size());
    std::string line = content.substr(at, end - at);
    at = std::min(end + 1, content.size());
    return line;
}

// Creates the missing folders of dir, top first, each private. Folders that exist already are
// left as they are: a path the user named may sit in their home folder or in /tmp.
bool createFolders(const std::filesystem::path& dir, std::string* errorText) {
    std::vector<std::filesystem::path> missing;
    std::filesystem::path p = dir;
    std::error_code ec;
    while (!p.empty() && !std::filesystem::exists(p, ec)) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
        p = p.parent_path();
    }
    int failure = 0;
    if (!p.empty() && std::filesystem::exists(p, ec) && !std::filesystem::is_directory(p, ec)) failure = ENOTDIR;
    for (auto it = missing.rbegin(); failure == 0 && it != missing.rend(); ++it) {
        if (mkdir(it->c_str(), kPrivateFolder) == 0) {
            chmod(it->c_str(), kPrivateFolder);  // the umask may have taken bits the owner needs
            continue;
        }
        const int error = errno;
        // Made by someone else meanwhile: fine when it is a folder.
        if (error != EEXIST)
            failure = error;
        else if (!std::filesystem::is_directory(*it, ec))
            failure = ENOTDIR;
    }
    if (failure == 0) return true;
    if (errorText) *errorText = dir.string() + ": " + systemText(failure);
    return false;
}

class FileStore final : public TokenStore {
public:
    FileStore(std::filesystem::path path, bool ownsFolder) : path_(std::move(path)), ownsFolder_(ownsFolder) {}
    ~FileStore() override {}

    std::optional<SavedAccount> load(std::string* error) override {
        std::error_code ec;
        if (!std::filesystem::exists(path_, ec)) return std::nullopt;
        // Not following a link, and not waiting on a FIFO, that someone put in the file's place.
        const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) return fail(error, errno == ELOOP ? "a symbolic link, not the file itself" : "cannot be read");
        const FileCloser closer{fd};
        struct stat info {};
        if (fstat(fd, &info) != 0) return fail(error, "cannot be read");
        // Like a private key: a file another user could have written, or may read, is not
        // this player's session.
        if (!S_ISREG(info.st_mode)) return fail(error, "not a regular file");
        if (info.st_uid != geteuid())
            return fail(error, "owned by another user (uid " + std::to_string(info.st_uid) + ")");
        if ((info.st_mode & kOthersAccess) != 0)
            return fail(error, "open to other users (mode " + octalMode(info.st_mode) + ")");

        std::string content;
        if (!readAtMost(fd, kTokenFileLimit + 1, content)) return fail(error, "cannot be read");
        if (content.size() > kTokenFileLimit) return fail(error, "malformed: " + overLimit());
        std::size_t at = 0;
        SavedAccount account;
        account.refreshToken = nextLine(content, at);
        // The file is outside text like any other: its name goes on screen and into the log.
        account.userName = displayNameText(nextLine(content, at));
        if (account.refreshToken.empty()) return fail(error, "empty");
        return account;
    }

    bool save(const SavedAccount& account, std::string* error) override {
        std::string content = account.refreshToken + '\n';
        for (const char c : account.userName)
            if (c != '\r' && c != '\n') content += c;
        content += '\n';
        // The next start would refuse it: better no file than one that loses the session then.
        if (content.size() > kTokenFileLimit) {
            if (error) *error = path_.string() + ": " + overLimit();
            return false;
        }

        // A bare file name has no parent: it lives in the working folder, which exists.
        const std::filesystem::path dir = path_.parent_path();
        if (!dir.empty() && !createFolders(dir, error)) return false;
        if (ownsFolder_) chmod(dir.c_str(), kPrivateFolder);

        const std::string temp = path_.string() + ".partial";
        unlink(temp.c_str());  // left by an interrupted save; it must not block this one
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFile);
        if (fd < 0) {
            if (error) *error = temp + ": " + systemText(errno);
            return false;
        }
        const ssize_t written = write(fd, content.data(), content.size());
        int failure = 0;
        if (written != static_cast<ssize_t>(content.size()))
            failure = written < 0 ? errno : EIO;
        else if (fsync(fd) != 0)
            failure = errno;
        close(fd);
        if (failure == 0 && std::rename(temp.c_str(), path_.c_str()) != 0) failure = errno;
        if (failure == 0) return true;
        unlink(temp.c_str());
        if (error) *error = path_.string() + ": " + systemText(failure);
        return false;
    }

    bool erase(std::string* error) override {
        if (unlink(path_.c_str()) == 0 || errno == ENOENT) return true;
        if (error) *error = path_.string() + ": " + systemText(errno);
        return false;
    }

    std::filesystem::path location() override { return path_; }

private:
    std::nullopt_t fail(std::string* error, const std::string& reason) const {
        if (error) *error = path_.string() + ": " + reason;
        return std::nullopt;
    }

    std::filesystem::path path_;
    bool ownsFolder_;  // the default "zirn-chess" folder is the game's own, kept private
};

}  // namespace

std::filesystem::path tokenFilePath() {
    std::filesystem::path base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home ? home : ".") / ".config";
    }
    return base / "zirn-chess" / "account";
}

std::unique_ptr<TokenStore> makeTokenStore() { return std::make_unique<FileStore>(tokenFilePath(), true); }

std::unique_ptr<TokenStore> makeTokenStoreAt(const std::filesystem::path& path) {
    return std::make_unique<FileStore>(path, false);
}

}  // namespace chess::net
