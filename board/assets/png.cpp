#include "board/assets/png.h"

#include <fcntl.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace chess {
namespace {

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// A new file beside the target that no other writer can have opened: the name holds
// the process id and a counter, and O_EXCL refuses a name that exists.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix = std::to_string(::getpid());
        suffix.append("-").append(std::to_string(counter++)).append(".tmp");
        temporary = target;
        temporary += ".";
        temporary += suffix;
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Only a regular file, or no file, may be replaced by renaming a new one over it. A device
// must stay a device, a FIFO a FIFO, and a symbolic link must lead the image to its target.
bool replaceable(const std::filesystem::path& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT;
    return S_ISREG(status.st_mode);
}

// Writes through the path itself, following a link and creating a missing link target.
bool writeInPlace(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = writeAll(fd, bytes);
    return ::close(fd) == 0 && written;
}

Image imageFrom(unsigned char* decoded, int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(decoded, decoded + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(decoded);
    return image;
}

}  // namespace

void writePng(const std::filesystem::path& path, const Image& image) {
    if (!image.wellFormed()) throw std::invalid_argument("writePng: image size and pixel data disagree");
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());

    std::vector<std::uint8_t> encoded;
    const std::runtime_error failure("cannot write PNG " + path.string());
    if (stbi_write_png_to_func(appendBytes, &encoded, image.width, image.height, 4, image.pixels.data(),
                               image.width * 4) == 0)
        throw failure;

    if (!replaceable(path)) {
        if (!writeInPlace(path, encoded)) throw failure;
        return;
    }
    std::filesystem::path temporary;
    int fd = createTemporary(path, temporary);
    if (fd < 0) throw failure;
    bool written = writeAll(fd, encoded);
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw failure;
    }
}

Image readPng(const std::filesystem::path& path) {
    int width = 0, height = 0, channels = 0;
    unsigned char* decoded = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!decoded) throw std::runtime_error("cannot read PNG " + path.string() + ": " + stbi_failure_reason());
    return imageFrom(decoded, width, height);
}

Image decodePng(const void* data, std::size_t size, const std::string& name) {
    if (size > std::size_t(INT_MAX))
        throw std::runtime_error("cannot read PNG " + name + ": " + std::to_string(size) + " bytes is too large");
    int width = 0, height = 0, channels = 0;
    unsigned char* decoded =
        stbi_load_from_memory(static_cast<const stbi_uc*>(data), int(size), &width, &height, &channels, 4);
    if (!decoded) throw std::runtime_error("cannot read PNG " + name + ": " + stbi_failure_reason());
    return imageFrom(decoded, width, height);
}

}  // namespace chess
