// Loading the token file on any content: one token line, a name that went through the text
// guard, and nothing from a file over the bound. The file is a real private file, as the game
// writes it, in a folder of this run's own that is removed when the run ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/guarded_text.h"
#include "net/token_store.h"

namespace {

constexpr std::size_t kTokenFileLimit = 64 * 1024;  // a larger file is refused as malformed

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
    const auto store = chess::net::makeTokenStoreAt(path);
    std::string error;
    const auto account = store->load(&error);
    if (account && (account->refreshToken.empty() || account->refreshToken.find('\n') != std::string::npos ||
                    !chess::fuzz::isGuardedText(account->userName) || size > kTokenFileLimit))
        std::abort();
    if (!account && error.empty()) std::abort();  // the file exists, so a refusal says why
    return 0;
}
