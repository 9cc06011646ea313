#include "board/assets/gltf_container.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "board/assets/gltf_failure.h"

namespace chess::gltf {
namespace {

// ---- The binary container -------------------------------------------------------------

constexpr std::uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;
constexpr std::uint32_t kBinChunk = 0x004E4942;
constexpr std::size_t kGlbHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;

std::uint32_t readU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void appendU32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

std::size_t padded(std::size_t size) { return (size + 3) & ~std::size_t(3); }

void appendChunk(std::vector<unsigned char>& out, std::uint32_t type, const unsigned char* data, std::size_t size,
                 unsigned char padding) {
    appendU32(out, std::uint32_t(padded(size)));
    appendU32(out, type);
    out.insert(out.end(), data, data + size);
    out.resize(out.size() + padded(size) - size, padding);
}

// Checks a .glb container and returns it rebuilt with its chunks padded to four bytes:
// tinygltf insists on the padding, which some writers leave out.
std::vector<unsigned char> canonicalGlb(const unsigned char* data, std::size_t size) {
    const std::uint32_t version = readU32(data + 4);
    if (version != 2) fail(kParse, version < 2 ? kLegacyGltf : kUnknownFormat);
    require(readU32(data + 8) <= size, kParse, kDataTooShort);
    require(kGlbHeaderSize + kChunkHeaderSize <= size, kParse, kDataTooShort);
    const std::uint64_t jsonSize = readU32(data + kGlbHeaderSize);
    const std::uint64_t jsonEnd = kGlbHeaderSize + kChunkHeaderSize + jsonSize;
    require(jsonEnd <= size, kParse, kDataTooShort);
    require(readU32(data + kGlbHeaderSize + 4) == kJsonChunk, kParse, kUnknownFormat);
    require(jsonSize > 0, kParse, kInvalidJson);

    const unsigned char* bin = nullptr;
    std::uint64_t binSize = 0;
    if (jsonEnd + kChunkHeaderSize <= size) {
        binSize = readU32(data + jsonEnd);
        require(jsonEnd + kChunkHeaderSize + binSize <= size, kParse, kDataTooShort);
        require(readU32(data + jsonEnd + 4) == kBinChunk, kParse, kUnknownFormat);
        bin = data + jsonEnd + kChunkHeaderSize;
    }

    const std::uint64_t total = kGlbHeaderSize + kChunkHeaderSize + padded(std::size_t(jsonSize)) +
                                (binSize > 0 ? kChunkHeaderSize + padded(std::size_t(binSize)) : 0);
    require(total <= std::numeric_limits<std::uint32_t>::max(), kParse, kDataTooShort);  // tinygltf's limit
    std::vector<unsigned char> glb;
    glb.reserve(std::size_t(total));
    appendU32(glb, kGlbMagic);
    appendU32(glb, 2);
    appendU32(glb, std::uint32_t(total));
    appendChunk(glb, kJsonChunk, data + kGlbHeaderSize + kChunkHeaderSize, std::size_t(jsonSize), ' ');
    if (binSize > 0) appendChunk(glb, kBinChunk, bin, std::size_t(binSize), 0);
    return glb;
}

// The JSON text of a .glb whose container canonicalGlb has checked.
std::string_view glbJson(const std::vector<unsigned char>& glb) {
    return {reinterpret_cast<const char*>(glb.data()) + kGlbHeaderSize + kChunkHeaderSize,
            readU32(glb.data() + kGlbHeaderSize)};
}

// ---- Parsing and buffer loading through tinygltf --------------------------------------

// Models are read from memory only: a buffer that names another file must fail, never
// open something relative to the working directory.
bool noFileExists(const std::string&, void*) { return false; }
std::string keepPath(const std::string& path, void*) { return path; }
bool noFileRead(std::vector<unsigned char>*, std::string* error, const std::string&, void*) {
    if (error) *error = "models are read from memory only";
    return false;
}
bool noFileWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// Nothing here draws the textures of a model.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// tinygltf parses and loads the buffers in one pass; its message (as tinygltf 2.7 words it,
// which the loader tests pin down) tells which step failed.
StepFailure classify(const std::string& error) {
    if (error.starts_with("[json.exception.parse_error")) return {kParse, kInvalidJson};
    // A buffer without a uri outside a .glb, or a .glb buffer without a binary chunk: its
    // data is missing, which the flattening would otherwise trip over.
    if (contains(error, "'uri' is missing") || contains(error, "GLB with empty BIN chunk"))
        return {kValidate, kInvalidGltf};
    if (contains(error, "File not found : ")) return {kLoadBuffers, kUnknownFormat};  // a buffer in another file
    if (contains(error, "in Buffer")) return {kLoadBuffers, kIoError};                // a data URI that does not decode
    if (contains(error, "binary size")) return {kLoadBuffers, kDataTooShort};         // a buffer longer than the chunk
    return {kParse, kInvalidGltf};
}

// tinygltf 2.7 takes the data of a .glb buffer without a uri from the binary chunk by indexing
// its first byte, which throws past its own frames when the buffer is empty (the program ends).
// Only the buffers are kept while the JSON is read for this.
bool hasEmptyEmbeddedBuffer(std::string_view json) {
    using Json = nlohmann::json;
    const Json root = Json::parse(
        json,
        [](int depth, Json::parse_event_t event, Json& parsed) {
            return depth != 1 || event != Json::parse_event_t::key || parsed == "buffers";
        },
        false);
    const auto buffers = root.is_object() ? root.find("buffers") : root.end();
    if (buffers == root.end() || !buffers->is_array()) return false;
    return std::any_of(buffers->begin(), buffers->end(), [](const Json& buffer) {
        if (!buffer.is_object() || buffer.contains("uri")) return false;
        const auto length = buffer.find("byteLength");
        return length != buffer.end() && length->is_number() && *length == 0;
    });
}

// tinygltf keeps only the values of a pbrMetallicRoughness block, so an empty block looks
// like none; the JSON, which tinygltf has accepted, is read again only in that case.
std::vector<bool> pbrBlocks(const tinygltf::Model& model, std::string_view json) {
    std::vector<bool> present(model.materials.size());
    for (std::size_t i = 0; i < present.size(); ++i) present[i] = !model.materials[i].values.empty();
    if (std::all_of(present.begin(), present.end(), [](bool p) { return p; })) return present;

    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    const auto materials = root.is_object() ? root.find("materials") : root.end();
    if (materials == root.end() || !materials->is_array()) return present;
    for (std::size_t i = 0; i < present.size() && i < materials->size(); ++i) {
        const nlohmann::json& material = (*materials)[i];
        const auto block = material.is_object() ? material.find("pbrMetallicRoughness") : material.end();
        present[i] = present[i] || (block != material.end() && block->is_object());
    }
    return present;
}

}  // namespace

ParsedGltf parseGltf(const char* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    require(size >= kGlbHeaderSize, kParse, kDataTooShort);

    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&noFileExists, &keepPath, &noFileRead, &noFileWrite, nullptr});
    loader.SetImageLoader(&skipImage, nullptr);

    ParsedGltf parsed;
    std::string error, warning;
    bool loaded;
    std::vector<unsigned char> glb;
    std::string_view json;
    if (readU32(bytes) == kGlbMagic) {
        glb = canonicalGlb(bytes, size);
        json = glbJson(glb);
        require(!hasEmptyEmbeddedBuffer(json), kValidate, kInvalidGltf);
        loaded = loader.LoadBinaryFromMemory(&parsed.model, &error, &warning, glb.data(), unsigned(glb.size()), "",
                                             tinygltf::NO_REQUIRE);
    } else {
        require(size <= std::numeric_limits<unsigned>::max(), kParse, kDataTooShort);
        json = std::string_view(data, size);
        loaded =
            loader.LoadASCIIFromString(&parsed.model, &error, &warning, data, unsigned(size), "", tinygltf::NO_REQUIRE);
    }
    if (!loaded) throw classify(error);
    const std::string& version = parsed.model.asset.version;
    if (!version.empty() && std::atof(version.c_str()) < 2) fail(kParse, kLegacyGltf);
    parsed.hasPbrBlock = pbrBlocks(parsed.model, json);
    return parsed;
}

}  // namespace chess::gltf
