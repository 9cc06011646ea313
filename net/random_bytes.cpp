/*
 * Fills n bytes from the kernel's getrandom, looping because one call may return fewer bytes than
 * asked; zero asks for nothing.
 */
#include "net/random_bytes.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace chess::net {

std::string randomBytes(std::size_t n) {
    if (n == 0) return {};
    std::string bytes(n, '\0');
    std::size_t filled = 0;
    while (filled < n) {
        const ssize_t got = getrandom(bytes.data() + filled, n - filled, 0);
        if (got < 0) {
            // An interrupted call is retried. Any other error throws with the system's text.
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("getrandom: ") + std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

}  // namespace chess::net
