// Loading the token file on any content: one token line, a name that went through the text
// guard and is no longer than a display name, nothing from a file over the bound, and what
// loads, saved again, loads the same. The file is a real private file, as the game writes it,
// in a folder of this run's own that is removed when the run ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/guarded_text.h"
#include "net/token_store.h"

namespace {

// A folder of this run's own, removed when the run ends.
struct RunFolder {
    std::filesystem::path path;
    RunFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "zirn-fuzz-XXXXXX").string();
        if (!mkdtemp(name.data())) std::abort();
        path = name;
    }
    ~RunFolder() { std::filesystem::remove_all(path); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const RunFolder folder;
    const std::filesystem::path path = folder.path / "account";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
    close(fd);
    using namespace chess::net;
    const auto store = makeTokenStoreAt(path);
    std::string error;
    const auto account = store->load(&error);
    if (account && (account->refreshToken.empty() || account->refreshToken.find('\n') != std::string::npos ||
                    !chess::fuzz::isGuardedText(account->userName) ||
                    chess::fuzz::characterCount(account->userName) > kDisplayNameCharacters || size > kTokenFileLimit))
        std::abort();
    if (!account && error.empty()) std::abort();  // the file exists, so a refusal says why
    if (!account) return 0;
    if (!store->save(*account, &error)) std::abort();
    const auto again = store->load(&error);
    if (!again || again->refreshToken != account->refreshToken || again->userName != account->userName) std::abort();
    return 0;
}
