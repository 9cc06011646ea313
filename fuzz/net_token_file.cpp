// Loading the token file on any content: one token line, and a name that went through the text
// guard. The file is an anonymous memory file reached through /proc, so runs leave nothing
// behind.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/guarded_text.h"
#include "net/token_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = memfd_create("account", 0);
    if (fd < 0) std::abort();
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
    const auto store = chess::net::makeTokenStoreAt("/proc/self/fd/" + std::to_string(fd));
    std::string error;
    const auto account = store->load(&error);
    close(fd);
    if (account && (account->refreshToken.empty() || account->refreshToken.find('\n') != std::string::npos ||
                    !chess::fuzz::isGuardedText(account->userName)))
        std::abort();
    if (!account && error.empty()) std::abort();  // the file exists, so a refusal says why
    return 0;
}
