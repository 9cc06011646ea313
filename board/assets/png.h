#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "board/image.h"

namespace chess {

// Writes the image as an RGBA PNG. A regular file appears under its name only once it is
// complete: it is written beside the target under a temporary name and renamed. Anything
// else at the path (a device, a FIFO, a symbolic link) is written through, so that it stays
// what it is. Missing parent directories are created.
void writePng(const std::filesystem::path& path, const Image& image);

// PNG to RGBA8 whatever the source's channels. The name is used only in messages.
Image readPng(const std::filesystem::path& path);
Image decodePng(const void* data, std::size_t size, const std::string& name);

}  // namespace chess
