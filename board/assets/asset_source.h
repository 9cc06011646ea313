#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace chess {

// The whole contents of one asset file.
class AssetBytes {
public:
    virtual ~AssetBytes() = default;
    virtual const char* data() const = 0;
    virtual std::size_t size() const = 0;
};

class OwnedAssetBytes final : public AssetBytes {
public:
    explicit OwnedAssetBytes(std::vector<char> bytes) : bytes_(std::move(bytes)) {}
    const char* data() const override { return bytes_.empty() ? nullptr : bytes_.data(); }
    std::size_t size() const override { return bytes_.size(); }

private:
    std::vector<char> bytes_;
};

// Run-time data files by relative name with "/" separators ("board/board.glb").
class AssetSource {
public:
    virtual ~AssetSource() = default;
    // The whole file; throws std::runtime_error when it is missing or unreadable.
    virtual std::unique_ptr<AssetBytes> read(const std::string& name) = 0;
    // The path on disk the name stands for, as named in messages.
    virtual std::string pathOf(const std::string& name) = 0;
};

// Assets as files under a root directory.
class DirectoryAssetSource final : public AssetSource {
public:
    explicit DirectoryAssetSource(std::filesystem::path root) : root_(std::move(root)) {}
    std::unique_ptr<AssetBytes> read(const std::string& name) override;
    std::string pathOf(const std::string& name) override;

private:
    std::filesystem::path root_;
};

// True for an executable inside X.app/Contents/MacOS.
bool isAppBundle(const std::filesystem::path& executable);

// "assets" beside the executable, or X.app/Contents/Resources/assets inside an app bundle.
std::filesystem::path defaultAssetDirectoryFor(const std::filesystem::path& executable);

// What to tell the user when the start failed for lack of assets.
std::string missingAssetsMessage(const std::filesystem::path& executable);

}  // namespace chess
