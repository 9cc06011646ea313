/*
 * Turns glTF or .glb bytes held in memory into one flat ModelData. tinygltf parses them (a .glb is
 * first rebuilt with padded chunks), then checkReferences proves every index names an existing
 * object and builds the node parent table, and validate proves every read later stays inside its
 * buffer. Only after both does the flattener walk each node with a mesh, move positions and
 * normals into model space, and group triangle indices by material into parts. Step failures
 * travel as StepFailure and leave loadGltf as a runtime_error naming the step and result;
 * flattening errors are thrown as they are.
 */
#include "board/gltf_loader.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace chess {
namespace {

// Failures are reported in cgltf's terms, a step name and a cgltf_result number, which
// users and scripts match on: parsing (container and JSON), loading the buffers, and the
// structural validation that follows.
constexpr const char* kParse = "cgltf_parse";
constexpr const char* kLoadBuffers = "cgltf_load_buffers";
constexpr const char* kValidate = "cgltf_validate";

// The numbers shown in messages; only these six are ever reported.
enum Result : int {
    kDataTooShort = 1,
    kUnknownFormat = 2,
    kInvalidJson = 3,
    kInvalidGltf = 4,
    kIoError = 7,
    kLegacyGltf = 9,
};

// Thrown inside this file only and caught in loadGltf, so it never reaches a caller.
struct StepFailure {
    const char* step;
    Result result;
};

[[noreturn]] void fail(const char* step, Result result) { throw StepFailure{step, result}; }

void require(bool condition, const char* step, Result result) {
    if (!condition) fail(step, result);
}

// ---- The binary container -------------------------------------------------------------

constexpr std::uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;
constexpr std::uint32_t kBinChunk = 0x004E4942;
constexpr std::size_t kGlbHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;

// Little-endian: the bytes 01 00 00 00 read as 1.
std::uint32_t readU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The inverse of readU32: the lowest byte goes first.
void appendU32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// Rounds up to a multiple of four: 5 gives 8, 8 stays 8.
std::size_t padded(std::size_t size) { return (size + 3) & ~std::size_t(3); }

// The length field holds the padded size, so the chunk's data and padding together fill exactly
// that many bytes.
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
    // parse has already required at least 12 bytes, so the header fields can be read; version 1
    // reports legacy, version 3 an unknown format.
    const std::uint32_t version = readU32(data + 4);
    if (version != 2) fail(kParse, version < 2 ? kLegacyGltf : kUnknownFormat);
    // The declared total may not exceed the bytes present; extra bytes after it are allowed.
    require(readU32(data + 8) <= size, kParse, kDataTooShort);
    require(kGlbHeaderSize + kChunkHeaderSize <= size, kParse, kDataTooShort);
    // 64-bit sums keep a 32-bit length plus the headers from wrapping.
    const std::uint64_t jsonSize = readU32(data + kGlbHeaderSize);
    const std::uint64_t jsonEnd = kGlbHeaderSize + kChunkHeaderSize + jsonSize;
    require(jsonEnd <= size, kParse, kDataTooShort);
    require(readU32(data + kGlbHeaderSize + 4) == kJsonChunk, kParse, kUnknownFormat);
    // An empty JSON chunk is refused before tinygltf sees it.
    require(jsonSize > 0, kParse, kInvalidJson);

    const unsigned char* bin = nullptr;
    std::uint64_t binSize = 0;
    // The binary chunk is read only when a full chunk header follows the JSON; any fewer remaining
    // bytes, and anything after the binary chunk, are dropped.
    if (jsonEnd + kChunkHeaderSize <= size) {
        binSize = readU32(data + jsonEnd);
        require(jsonEnd + kChunkHeaderSize + binSize <= size, kParse, kDataTooShort);
        require(readU32(data + jsonEnd + 4) == kBinChunk, kParse, kUnknownFormat);
        bin = data + jsonEnd + kChunkHeaderSize;
    }

    // With a 5-byte JSON chunk and a 10-byte binary chunk: 12 + 8 + 8 + 8 + 12 = 48 bytes.
    const std::uint64_t total = kGlbHeaderSize + kChunkHeaderSize + padded(std::size_t(jsonSize)) +
                                (binSize > 0 ? kChunkHeaderSize + padded(std::size_t(binSize)) : 0);
    require(total <= std::numeric_limits<std::uint32_t>::max(), kParse, kDataTooShort);  // tinygltf's limit
    std::vector<unsigned char> glb;
    glb.reserve(std::size_t(total));
    appendU32(glb, kGlbMagic);
    appendU32(glb, 2);
    appendU32(glb, std::uint32_t(total));
    // JSON is padded with spaces, which keep it valid JSON, and binary data with zero bytes.
    appendChunk(glb, kJsonChunk, data + kGlbHeaderSize + kChunkHeaderSize, std::size_t(jsonSize), ' ');
    // A zero-length binary chunk is left out of the rebuilt container.
    if (binSize > 0) appendChunk(glb, kBinChunk, bin, std::size_t(binSize), 0);
    return glb;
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
    // Reporting success lets image entries load without decoding any pixels.
    return true;
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// tinygltf parses and loads the buffers in one pass; its message (as tinygltf 2.7 words it,
// which the loader tests pin down) tells which step failed.
StepFailure classify(const std::string& error) {
    // The first matching message wins, so the more specific cases come before the broader ones.
    if (error.starts_with("[json.exception.parse_error")) return {kParse, kInvalidJson};
    // A buffer without a uri outside a .glb, or a .glb buffer without a binary chunk: its
    // data is missing, which the reads below would otherwise trip over.
    if (contains(error, "'uri' is missing") || contains(error, "GLB with empty BIN chunk"))
        return {kValidate, kInvalidGltf};
    if (contains(error, "File not found : ")) return {kLoadBuffers, kUnknownFormat};  // a buffer in another file
    if (contains(error, "in Buffer")) return {kLoadBuffers, kIoError};                // a data URI that does not decode
    if (contains(error, "binary size")) return {kLoadBuffers, kDataTooShort};         // a buffer longer than the chunk
    // Any other message counts as an invalid file found while parsing.
    return {kParse, kInvalidGltf};
}

tinygltf::Model parse(const char* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // Both formats need at least 12 bytes, so even a short JSON text fails here.
    require(size >= kGlbHeaderSize, kParse, kDataTooShort);

    tinygltf::TinyGLTF loader;
    // With these callbacks any buffer that names a file fails instead of touching the disk.
    loader.SetFsCallbacks({&noFileExists, &keepPath, &noFileRead, &noFileWrite, nullptr});
    loader.SetImageLoader(&skipImage, nullptr);

    tinygltf::Model model;
    std::string error, warning;
    bool loaded;
    // The first four bytes choose between the binary container and JSON text.
    if (readU32(bytes) == kGlbMagic) {
        const std::vector<unsigned char> glb = canonicalGlb(bytes, size);
        // The size fits in unsigned because canonicalGlb capped the total at the 32-bit maximum.
        loaded = loader.LoadBinaryFromMemory(&model, &error, &warning, glb.data(), unsigned(glb.size()), "",
                                             tinygltf::NO_REQUIRE);
    } else {
        require(size <= std::numeric_limits<unsigned>::max(), kParse, kDataTooShort);
        loaded = loader.LoadASCIIFromString(&model, &error, &warning, data, unsigned(size), "", tinygltf::NO_REQUIRE);
    }
    // The classified failure is thrown as a StepFailure, which loadGltf turns into its message.
    if (!loaded) throw classify(error);
    // A version such as "1.0" reads as 1 and counts as legacy; a missing version passes.
    if (!model.asset.version.empty() && std::atof(model.asset.version.c_str()) < 2) fail(kParse, kLegacyGltf);
    return model;
}

// ---- References -----------------------------------------------------------------------

// tinygltf keeps indices as they were written; -1 stands for "none".
bool optionalRef(int index, std::size_t count) { return index == -1 || (index >= 0 && std::size_t(index) < count); }
// Unlike optionalRef, -1 is refused here as well.
bool requiredRef(int index, std::size_t count) { return index >= 0 && std::size_t(index) < count; }

// Every reference error reports the parse step with an invalid-file result.
void checkRef(bool valid) { require(valid, kParse, kInvalidGltf); }

// Every index in the file names an existing object, and every node has at most one parent.
// Returns each node's parent (-1 for roots).
std::vector<int> checkReferences(const tinygltf::Model& m) {
    const std::size_t accessors = m.accessors.size(), views = m.bufferViews.size(), nodes = m.nodes.size();

    // Each buffer view must name an existing buffer; validate later indexes buffers by this number
    // unchecked.
    for (const tinygltf::BufferView& view : m.bufferViews) checkRef(requiredRef(view.buffer, m.buffers.size()));
    for (const tinygltf::Accessor& accessor : m.accessors) {
        checkRef(optionalRef(accessor.bufferView, views));
        if (accessor.sparse.isSparse) {
            checkRef(requiredRef(accessor.sparse.indices.bufferView, views));
            checkRef(requiredRef(accessor.sparse.values.bufferView, views));
            // Negative counts and offsets are refused because they are later cast to size_t.
            checkRef(accessor.sparse.count >= 0 && accessor.sparse.indices.byteOffset >= 0 &&
                     accessor.sparse.values.byteOffset >= 0);
        }
    }
    for (const tinygltf::Mesh& mesh : m.meshes) {
        for (const tinygltf::Primitive& primitive : mesh.primitives) {
            checkRef(optionalRef(primitive.indices, accessors));
            checkRef(optionalRef(primitive.material, m.materials.size()));
            // Each attribute and morph target accessor must exist; checkMeshes and the flattener
            // look them up unchecked.
            for (const auto& [name, accessor] : primitive.attributes) checkRef(requiredRef(accessor, accessors));
            for (const auto& target : primitive.targets)
                for (const auto& [name, accessor] : target) checkRef(requiredRef(accessor, accessors));
        }
    }
    for (const tinygltf::Material& material : m.materials) {
        const std::size_t textures = m.textures.size();
        checkRef(optionalRef(material.pbrMetallicRoughness.baseColorTexture.index, textures));
        checkRef(optionalRef(material.pbrMetallicRoughness.metallicRoughnessTexture.index, textures));
        checkRef(optionalRef(material.normalTexture.index, textures));
        checkRef(optionalRef(material.occlusionTexture.index, textures));
        checkRef(optionalRef(material.emissiveTexture.index, textures));
        // tinygltf keeps the default colour when the factor has the wrong length.
        const auto factor = material.values.find("baseColorFactor");
        // Without this, a wrong-length factor would leave tinygltf's default colour while albedoOf
        // reads three entries.
        checkRef(factor == material.values.end() || factor->second.number_array.size() == 4);
    }
    for (const tinygltf::Texture& texture : m.textures) {
        checkRef(optionalRef(texture.source, m.images.size()));
        checkRef(optionalRef(texture.sampler, m.samplers.size()));
    }
    for (const tinygltf::Skin& skin : m.skins) {
        checkRef(optionalRef(skin.inverseBindMatrices, accessors));
        checkRef(optionalRef(skin.skeleton, nodes));
        // Joints must name nodes; unlike the skeleton, none may be -1.
        for (int joint : skin.joints) checkRef(requiredRef(joint, nodes));
    }
    for (const tinygltf::Animation& animation : m.animations) {
        for (const tinygltf::AnimationSampler& sampler : animation.samplers) {
            checkRef(requiredRef(sampler.input, accessors));
            checkRef(requiredRef(sampler.output, accessors));
        }
        for (const tinygltf::AnimationChannel& channel : animation.channels) {
            // A channel's sampler index counts within its own animation, not across the file.
            checkRef(requiredRef(channel.sampler, animation.samplers.size()));
            checkRef(optionalRef(channel.target_node, nodes));
        }
    }
    for (const tinygltf::Scene& scene : m.scenes)
        for (int node : scene.nodes) checkRef(requiredRef(node, nodes));
    // defaultScene may be -1 when the file names none.
    checkRef(optionalRef(m.defaultScene, m.scenes.size()));

    // Every node starts as a root; a child entry then records its one parent.
    std::vector<int> parents(nodes, -1);
    for (std::size_t i = 0; i < nodes; ++i) {
        const tinygltf::Node& node = m.nodes[i];
        checkRef(optionalRef(node.mesh, m.meshes.size()));
        checkRef(optionalRef(node.skin, m.skins.size()));
        checkRef(optionalRef(node.camera, m.cameras.size()));
        // These lengths let localMatrix copy a matrix or TRS values without reading past their
        // end.
        checkRef(node.matrix.empty() || node.matrix.size() == 16);
        checkRef(node.translation.empty() || node.translation.size() == 3);
        checkRef(node.rotation.empty() || node.rotation.size() == 4);
        checkRef(node.scale.empty() || node.scale.size() == 3);
        for (int child : node.children) {
            // A node listed as a child twice, by two parents or by one, fails here.
            checkRef(requiredRef(child, nodes) && parents[std::size_t(child)] == -1);
            parents[std::size_t(child)] = int(i);
        }
    }
    return parents;
}

// ---- Validation -----------------------------------------------------------------------

std::size_t componentSize(int componentType) {
    // Unknown component types give 0, which makes the element size 0 too.
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

// Bytes of one element, with the column padding that matrices of small components carry.
std::size_t elementSize(int type, int componentType) {
    // Columns of 1- and 2-byte components are padded to four bytes: a byte MAT2 takes 8, a byte
    // MAT3 12 and a short MAT3 24.
    const std::size_t size = componentSize(componentType);
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return size;
        case TINYGLTF_TYPE_VEC2: return 2 * size;
        case TINYGLTF_TYPE_VEC3: return 3 * size;
        case TINYGLTF_TYPE_VEC4: return 4 * size;
        case TINYGLTF_TYPE_MAT2: return size == 1 ? 8 : 4 * size;
        case TINYGLTF_TYPE_MAT3: return size <= 2 ? 12 * size : 9 * size;
        case TINYGLTF_TYPE_MAT4: return 16 * size;
        default: return size;
    }
}

// Only unsigned types can serve as indices; readIndexAt reads nothing else correctly.
bool isIndexType(int componentType) {
    return componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
           componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
           componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
}

// count elements of `element` bytes, `stride` apart from `offset`, end within `available`
// bytes; computed without overflow.
bool fits(std::size_t offset, std::size_t stride, std::size_t count, std::size_t element, std::size_t available) {
    // No elements need no room, only an offset that does not lie past the end.
    if (count == 0) return offset <= available;
    // The checks come in an order where each subtraction is proven non-negative before it is made.
    if (offset > available || element > available - offset) return false;
    const std::size_t room = available - offset - element;
    // Offset 4, stride 12, count 3, element 12 in 40 bytes: room = 24 and 2 <= 24 / 12, so the
    // last element ends exactly at 40.
    return stride == 0 || count - 1 <= room / stride;
}

// Where an accessor's elements lie in their buffer; `data` is null for an accessor without a
// buffer view, whose elements are all zero.
struct Elements {
    const unsigned char* data = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
};

// Assumes validate has passed, since the pointer is formed from offsets without further checks.
Elements elementsOf(const tinygltf::Model& m, const tinygltf::Accessor& accessor) {
    Elements elements;
    elements.count = accessor.count;
    if (accessor.bufferView < 0) return elements;
    const tinygltf::BufferView& view = m.bufferViews[std::size_t(accessor.bufferView)];
    elements.data = m.buffers[std::size_t(view.buffer)].data.data() + view.byteOffset + accessor.byteOffset;
    // A view without a stride packs elements back to back.
    elements.stride = view.byteStride ? view.byteStride : elementSize(accessor.type, accessor.componentType);
    return elements;
}

// memcpy allows reads at any alignment; callers have already required an unsigned index type.
std::uint32_t readIndexAt(const unsigned char* p, int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t value;
            std::memcpy(&value, p, 2);
            return value;
        }
        default: {
            std::uint32_t value;
            std::memcpy(&value, p, 4);
            return value;
        }
    }
}

// An accessor without data reads as all zero indices.
std::uint32_t indexAt(const Elements& elements, std::size_t i, int componentType) {
    return elements.data ? readIndexAt(elements.data + i * elements.stride, componentType) : 0;
}

// The largest index present, 0 when there are none.
std::uint64_t indexBound(const Elements& elements, int componentType) {
    std::uint64_t bound = 0;
    for (std::size_t i = 0; i < elements.count; ++i)
        bound = std::max<std::uint64_t>(bound, indexAt(elements, i, componentType));
    return bound;
}

void checkAccessors(const tinygltf::Model& m) {
    for (const tinygltf::Accessor& accessor : m.accessors) {
        const std::size_t element = elementSize(accessor.type, accessor.componentType);
        if (accessor.bufferView >= 0) {
            const tinygltf::BufferView& view = m.bufferViews[std::size_t(accessor.bufferView)];
            // Stride and size come from the accessor's view, so the check covers the last
            // element's end, not just its start.
            const std::size_t stride = view.byteStride ? view.byteStride : element;
            require(fits(accessor.byteOffset, stride, accessor.count, element, view.byteLength), kValidate,
                    kDataTooShort);
        }
        if (!accessor.sparse.isSparse) continue;
        const auto& sparse = accessor.sparse;
        const tinygltf::BufferView& indices = m.bufferViews[std::size_t(sparse.indices.bufferView)];
        const tinygltf::BufferView& values = m.bufferViews[std::size_t(sparse.values.bufferView)];
        const std::size_t indexSize = componentSize(sparse.indices.componentType);
        // Both the sparse index list and the sparse value list must fit in their views.
        require(fits(std::size_t(sparse.indices.byteOffset), indexSize, std::size_t(sparse.count), indexSize,
                     indices.byteLength) &&
                    fits(std::size_t(sparse.values.byteOffset), element, std::size_t(sparse.count), element,
                         values.byteLength),
                kValidate, kDataTooShort);
        // The index type is required before indexBound reads any sparse index.
        require(isIndexType(sparse.indices.componentType), kValidate, kInvalidGltf);
        const Elements sparseIndices{
            m.buffers[std::size_t(indices.buffer)].data.data() + indices.byteOffset + sparse.indices.byteOffset,
            indexSize, std::size_t(sparse.count)};
        // Each sparse index must name an element of the base accessor.
        require(indexBound(sparseIndices, sparse.indices.componentType) < accessor.count, kValidate, kDataTooShort);
    }
}

void checkBufferViews(const tinygltf::Model& m) {
    // One element of byteLength bytes at byteOffset is the whole view, so this proves the view
    // lies inside its buffer.
    for (const tinygltf::BufferView& view : m.bufferViews)
        require(fits(view.byteOffset, 0, 1, view.byteLength, m.buffers[std::size_t(view.buffer)].data.size()),
                kValidate, kDataTooShort);
}

void checkMeshes(const tinygltf::Model& m) {
    for (const tinygltf::Mesh& mesh : m.meshes) {
        // A mesh without primitives has nothing to compare and is skipped.
        if (mesh.primitives.empty()) continue;
        const std::size_t targets = mesh.primitives[0].targets.size();
        // Mesh weights, when present, give one value per morph target.
        require(mesh.weights.empty() || targets == mesh.weights.size(), kValidate, kInvalidGltf);
        for (const tinygltf::Primitive& primitive : mesh.primitives) {
            require(primitive.targets.size() == targets, kValidate, kInvalidGltf);
            if (primitive.attributes.empty()) continue;
            // The first attribute in map order sets the vertex count that all others must share.
            const std::size_t count = m.accessors[std::size_t(primitive.attributes.begin()->second)].count;
            for (const auto& [name, accessor] : primitive.attributes)
                require(m.accessors[std::size_t(accessor)].count == count, kValidate, kInvalidGltf);
            for (const auto& target : primitive.targets)
                for (const auto& [name, accessor] : target)
                    require(m.accessors[std::size_t(accessor)].count == count, kValidate, kInvalidGltf);

            // A triangle list needs whole triangles, and indices are read below: they must be
            // plain unsigned scalars that stay within the vertices.
            std::size_t used = count;
            if (primitive.indices >= 0) {
                const tinygltf::Accessor& indices = m.accessors[std::size_t(primitive.indices)];
                require(isIndexType(indices.componentType) && indices.type == TINYGLTF_TYPE_SCALAR &&
                            !indices.sparse.isSparse,
                        kValidate, kInvalidGltf);
                // With no indices nothing is read; otherwise every index must name a vertex.
                require(indices.count == 0 || indexBound(elementsOf(m, indices), indices.componentType) < count,
                        kValidate, kDataTooShort);
                used = indices.count;
            }
            // A triangle list of 7 indices (or 7 vertices when not indexed) fails; 6 passes.
            require(primitive.mode != TINYGLTF_MODE_TRIANGLES || used % 3 == 0, kValidate, kInvalidGltf);
        }
    }
}

void checkNodes(const tinygltf::Model& m, const std::vector<int>& parents) {
    for (const tinygltf::Node& node : m.nodes) {
        // Node weights only matter for a node that has a mesh.
        if (node.weights.empty() || node.mesh < 0) continue;
        const tinygltf::Mesh& mesh = m.meshes[std::size_t(node.mesh)];
        require(mesh.primitives.empty() || mesh.primitives[0].targets.size() == node.weights.size(), kValidate,
                kInvalidGltf);
    }
    // No node is its own ancestor: each walk up ends within as many steps as there are nodes.
    for (std::size_t i = 0; i < parents.size(); ++i) {
        // For two nodes that are each other's parent, the walk passes 2 steps on the third and
        // fails.
        std::size_t steps = 0;
        for (int p = parents[i]; p >= 0; p = parents[std::size_t(p)])
            require(++steps <= parents.size(), kValidate, kInvalidGltf);
    }
    // A scene's root nodes must not be anyone's child.
    for (const tinygltf::Scene& scene : m.scenes)
        for (int node : scene.nodes) require(parents[std::size_t(node)] == -1, kValidate, kInvalidGltf);
}

void checkAnimations(const tinygltf::Model& m) {
    for (const tinygltf::Animation& animation : m.animations) {
        for (const tinygltf::AnimationChannel& channel : animation.channels) {
            if (channel.target_node < 0) continue;
            std::size_t components = 1;
            // A weights channel writes one value per morph target of the node's mesh, so its
            // output holds that many values per key.
            if (channel.target_path == "weights") {
                const int mesh = m.nodes[std::size_t(channel.target_node)].mesh;
                require(mesh >= 0 && !m.meshes[std::size_t(mesh)].primitives.empty(), kValidate, kInvalidGltf);
                components = m.meshes[std::size_t(mesh)].primitives[0].targets.size();
            }
            const tinygltf::AnimationSampler& sampler = animation.samplers[std::size_t(channel.sampler)];
            // A cubic spline stores an in-tangent, a value and an out-tangent per key.
            const std::size_t values = sampler.interpolation == "CUBICSPLINE" ? 3 : 1;
            // Ten keys of a cubic spline translation need 30 outputs; ten linear keys of weights
            // for 4 targets need 40.
            require(m.accessors[std::size_t(sampler.input)].count * components * values ==
                        m.accessors[std::size_t(sampler.output)].count,
                    kValidate, kDataTooShort);
        }
    }
}

// Checks the structure the reads below rely on. Buffer views come first, so that every
// accessor check that reads data reads within its buffer.
void validate(const tinygltf::Model& m, const std::vector<int>& parents) {
    checkBufferViews(m);
    checkAccessors(m);
    // Meshes are checked after accessors, because checkMeshes reads index data through elementsOf.
    checkMeshes(m);
    checkNodes(m, parents);
    checkAnimations(m);
}

// ---- Node transforms ------------------------------------------------------------------

// Column-major 4 x 4.
struct NodeMatrix {
    // Starts as the identity.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Column-major product a times b: b is applied to a point first.
    friend NodeMatrix operator*(const NodeMatrix& a, const NodeMatrix& b) {
        NodeMatrix r;
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[column * 4 + k];
                r.m[column * 4 + row] = sum;
            }
        return r;
    }

    // Treats the point as having w = 1 and drops the bottom row.
    Vec3 transformPoint(Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
};

// A node's full matrix, when given, takes precedence over translation, rotation and scale.
NodeMatrix localMatrix(const tinygltf::Node& node) {
    if (!node.matrix.empty()) {
        NodeMatrix local;
        for (int i = 0; i < 16; ++i) local.m[i] = float(node.matrix[std::size_t(i)]);
        return local;
    }
    // Missing values keep their identity defaults: no translation, no rotation, unit scale.
    float t[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
    for (std::size_t i = 0; i < node.translation.size(); ++i) t[i] = float(node.translation[i]);
    for (std::size_t i = 0; i < node.rotation.size(); ++i) q[i] = float(node.rotation[i]);
    for (std::size_t i = 0; i < node.scale.size(); ++i) s[i] = float(node.scale[i]);
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    // The rotation matrix of the unit quaternion with each column scaled, and the translation in
    // the last column: T times R times S.
    return NodeMatrix{{
        (1 - 2 * y * y - 2 * z * z) * s[0],
        (2 * x * y + 2 * z * w) * s[0],
        (2 * x * z - 2 * y * w) * s[0],
        0,
        (2 * x * y - 2 * z * w) * s[1],
        (1 - 2 * x * x - 2 * z * z) * s[1],
        (2 * y * z + 2 * x * w) * s[1],
        0,
        (2 * x * z + 2 * y * w) * s[2],
        (2 * y * z - 2 * x * w) * s[2],
        (1 - 2 * x * x - 2 * y * y) * s[2],
        0,
        t[0],
        t[1],
        t[2],
        1,
    }};
}

// Parent matrices are applied on the left up to the root; checkNodes has proved the walk ends.
NodeMatrix worldMatrix(const tinygltf::Model& m, const std::vector<int>& parents, std::size_t node) {
    NodeMatrix world = localMatrix(m.nodes[node]);
    for (int p = parents[node]; p >= 0; p = parents[std::size_t(p)])
        world = localMatrix(m.nodes[std::size_t(p)]) * world;
    return world;
}

// Maps normals through a node transform: the inverse transpose of its upper 3 x 3, taken as
// the cofactor matrix and the sign of the determinant (the scale drops out when normalising).
// A singular transform or a zero normal yields "up" rather than NaN.
class NormalMatrix {
public:
    // The cyclic row and column offsets give signed cofactors directly, with no separate sign
    // pattern.
    explicit NormalMatrix(const NodeMatrix& w) {
        auto a = [&](int row, int column) { return w.m[column * 4 + row]; };
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                const int r0 = (row + 1) % 3, r1 = (row + 2) % 3, c0 = (column + 1) % 3, c1 = (column + 2) % 3;
                cofactor_[row][column] = a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0);
            }
        // The determinant is expanded along the first row using those cofactors.
        const float det = a(0, 0) * cofactor_[0][0] + a(0, 1) * cofactor_[0][1] + a(0, 2) * cofactor_[0][2];
        sign_ = det < 0 ? -1.0f : 1.0f;
    }

    // A mirror in x has cofactors diag(1, -1, -1) and determinant -1, so normal (1, 0, 0) becomes
    // (-1, 0, 0).
    Vec3 operator()(Vec3 n) const {
        const Vec3 t{cofactor_[0][0] * n.x + cofactor_[0][1] * n.y + cofactor_[0][2] * n.z,
                     cofactor_[1][0] * n.x + cofactor_[1][1] * n.y + cofactor_[1][2] * n.z,
                     cofactor_[2][0] * n.x + cofactor_[2][1] * n.y + cofactor_[2][2] * n.z};
        const float len = length(t);
        // A zero, infinite or NaN length gives straight up instead.
        if (!(len > 0) || !std::isfinite(len)) return {0, 1, 0};
        return t * (sign_ / len);
    }

private:
    float cofactor_[3][3];
    float sign_ = 1;
};

// ---- Flattening -----------------------------------------------------------------------

// A VEC3 float attribute whose every element can be read; anything else would leave the
// values undefined.
Elements vec3Elements(const tinygltf::Model& m, int index) {
    // Requires three floats per element and no sparse storage, so vec3At can read each element
    // with one copy.
    const tinygltf::Accessor& accessor = m.accessors[std::size_t(index)];
    require(accessor.type == TINYGLTF_TYPE_VEC3 && accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT &&
                !accessor.sparse.isSparse,
            kValidate, kInvalidGltf);
    return elementsOf(m, accessor);
}

Vec3 vec3At(const Elements& elements, std::size_t i) {
    // Elements without data are the zero vector, which the normal matrix turns into up.
    if (!elements.data) return {};
    float v[3];
    std::memcpy(v, elements.data + i * elements.stride, sizeof v);
    return {v[0], v[1], v[2]};
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct MaterialGroup {
    int material;  // -1 for primitives without one
    std::vector<std::uint32_t> indices;
};

// Parts without a material, or with one that writes no parameters, get a neutral grey of 0.8; the
// factor's alpha is ignored.
Vec3 albedoOf(const tinygltf::Model& m, int material) {
    if (material < 0) return {0.8f, 0.8f, 0.8f};
    const tinygltf::Material& mat = m.materials[std::size_t(material)];
    // tinygltf fills in the metallic-roughness block whether or not the file has one; the
    // parameter list shows what the file wrote.
    if (mat.values.empty()) return {0.8f, 0.8f, 0.8f};
    const std::vector<double>& factor = mat.pbrMetallicRoughness.baseColorFactor;
    return {float(factor[0]), float(factor[1]), float(factor[2])};
}

// Collects transformed vertices and, per material, the triangle indices that use them, then joins
// the groups into parts.
struct Flattener {
    const tinygltf::Model& m;
    const std::string& path;
    ModelData model;
    std::vector<MaterialGroup> groups;

    void addPrimitive(const tinygltf::Primitive& primitive, const NodeMatrix& world, const NormalMatrix& normalMatrix) {
        // Lines, points and strips, and primitives without positions, are skipped without an
        // error.
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES) return;
        const auto position = primitive.attributes.find("POSITION");
        if (position == primitive.attributes.end()) return;
        const auto normal = primitive.attributes.find("NORMAL");
        const std::size_t count = m.accessors[std::size_t(position->second)].count;
        // This throws a runtime_error directly, so its message passes through loadGltf unchanged.
        if (normal == primitive.attributes.end() || m.accessors[std::size_t(normal->second)].count != count)
            throw std::runtime_error("a primitive in " + path + " has no normals");

        const Elements positions = vec3Elements(m, position->second);
        const Elements normals = vec3Elements(m, normal->second);
        const std::size_t base = model.positions.size();
        // Keeps every vertex number, base plus index, inside the 32-bit index range.
        require(base + count <= std::numeric_limits<std::uint32_t>::max(), kValidate, kInvalidGltf);
        model.positions.reserve(base + count);
        model.normals.reserve(base + count);
        for (std::size_t v = 0; v < count; ++v) {
            const Vec3 p = world.transformPoint(vec3At(positions, v));
            // A non-finite position after transforming fails the file rather than spoiling the
            // bounds.
            require(finite(p), kValidate, kInvalidGltf);
            model.positions.push_back(p);
            model.normals.push_back(normalMatrix(vec3At(normals, v)));
            model.boundsMin = {std::min(model.boundsMin.x, p.x), std::min(model.boundsMin.y, p.y),
                               std::min(model.boundsMin.z, p.z)};
            model.boundsMax = {std::max(model.boundsMax.x, p.x), std::max(model.boundsMax.y, p.y),
                               std::max(model.boundsMax.z, p.z)};
        }

        MaterialGroup& group = groupOf(primitive.material);
        // Without indices the vertices are taken in order, three per triangle.
        if (primitive.indices < 0) {
            for (std::size_t v = 0; v < count; ++v) group.indices.push_back(std::uint32_t(base + v));
            return;
        }
        const tinygltf::Accessor& indices = m.accessors[std::size_t(primitive.indices)];
        const Elements elements = elementsOf(m, indices);
        // Indices are shifted by base, the number of vertices added before this primitive.
        for (std::size_t i = 0; i < elements.count; ++i)
            group.indices.push_back(std::uint32_t(base + indexAt(elements, i, indices.componentType)));
    }

    // A linear search keeps the groups in the order their materials first appear.
    MaterialGroup& groupOf(int material) {
        for (MaterialGroup& group : groups)
            if (group.material == material) return group;
        return groups.emplace_back(MaterialGroup{material, {}});
    }

    ModelData finish() {
        for (const MaterialGroup& group : groups) {
            if (group.indices.empty()) continue;
            // Groups are joined end to end, so each part is one unbroken index range.
            model.parts.push_back({model.indices.size(), group.indices.size(), albedoOf(m, group.material)});
            model.indices.insert(model.indices.end(), group.indices.begin(), group.indices.end());
        }
        // A file whose meshes give no triangles is refused.
        if (model.indices.empty()) throw std::runtime_error("no triangle mesh in " + path);
        return std::move(model);
    }
};

// Recognises a Git LFS pointer text stored where the model should be.
bool isGitLfsPointer(const char* data, std::size_t size) {
    constexpr std::string_view kPointer = "version https://git-lfs";
    return size >= kPointer.size() && std::string_view(data, kPointer.size()) == kPointer;
}

}  // namespace

ModelData loadGltf(const char* data, std::size_t size, const std::string& path) {
    if (isGitLfsPointer(data, size)) throw std::runtime_error(path + " is a git-lfs pointer: run git lfs pull");
    try {
        // References are checked before validation, which indexes by them without bounds checks,
        // and both come before flattening.
        const tinygltf::Model m = parse(data, size);
        const std::vector<int> parents = checkReferences(m);
        validate(m, parents);

        // Every node with a mesh adds its primitives in node order, each with its own world
        // transform.
        Flattener flattener{m, path, {}, {}};
        for (std::size_t i = 0; i < m.nodes.size(); ++i) {
            const tinygltf::Node& node = m.nodes[i];
            if (node.mesh < 0) continue;
            const NodeMatrix world = worldMatrix(m, parents, i);
            const NormalMatrix normalMatrix(world);
            for (const tinygltf::Primitive& primitive : m.meshes[std::size_t(node.mesh)].primitives)
                flattener.addPrimitive(primitive, world, normalMatrix);
        }
        return flattener.finish();
    } catch (const StepFailure& failure) {
        // For example "cgltf_validate failed for pawn.glb (cgltf result 4)".
        throw std::runtime_error(std::string(failure.step) + " failed for " + path + " (cgltf result " +
                                 std::to_string(int(failure.result)) + ")");
    }
}

// Reads the named asset's bytes and names its path in any error.
ModelData loadModel(AssetSource& source, const std::string& name) {
    const std::unique_ptr<AssetBytes> bytes = source.read(name);
    return loadGltf(bytes->data(), bytes->size(), source.pathOf(name));
}

}  // namespace chess
