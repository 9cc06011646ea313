/*
 * Builds small glTF 2.0 models in memory and serialises them byte for byte, so loader tests can
 * craft exact inputs, including broken ones. A Model holds Primitives, base-colour materials, and
 * raw JSON text for its nodes and asset version; all primitives form mesh 0. encode packs each
 * attribute and index array into one blob padded to 4 bytes, with one buffer view and one accessor
 * per array, and writes the matching JSON. glb wraps the JSON and blob in the binary container,
 * and gltfText embeds the blob as a base64 data URI. replaced and glbBytes let a test alter either
 * one before loading it or passing it to writeFile.
 */
#pragma once

// Small glTF files written by the tests: boxes and triangles with chosen materials,
// transforms and faults, as .glb or as .gltf with embedded or outside buffers.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/world.h"
#include "tests/support/temp_dir.h"

namespace chess::fixture {

// Positions and normals run in parallel. Indices are 16-bit, so a primitive can address at most
// 65536 vertices.
struct Primitive {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // left empty for a primitive without NORMAL
    std::vector<std::uint16_t> indices;
    int mode = 4;       // triangles
    int material = -1;  // none
};

struct Model {
    std::vector<Primitive> primitives;
    std::vector<Vec3> materials;  // base colours
    // Pasted verbatim into the nodes array, so tests can write any hierarchy or transform, or a
    // broken one. Only node 0 is listed in the scene.
    std::string node = "{\"mesh\":0}";
    // Pasted into asset.version, so tests can claim an unsupported version.
    std::string version = "2.0";

    // Returns the model so calls can be chained.
    Model& add(Primitive p) {
        primitives.push_back(std::move(p));
        return *this;
    }
};

// An axis-aligned box with outward face normals.
inline Primitive box(Vec3 lo, Vec3 hi, int material = -1) {
    Primitive p;
    p.material = material;
    // Each face adds four corners, all with the face normal, split into triangles 0-1-2 and 0-2-3.
    // Six faces give 24 vertices and 36 indices.
    auto face = [&](Vec3 normal, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        // The index of this face's first corner, offset by the vertices already added.
        const std::uint16_t first = std::uint16_t(p.positions.size());
        p.positions.insert(p.positions.end(), {a, b, c, d});
        p.normals.insert(p.normals.end(), 4, normal);
        for (int i : {0, 1, 2, 0, 2, 3}) p.indices.push_back(std::uint16_t(first + i));
    };
    face({-1, 0, 0}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z});
    face({1, 0, 0}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z});
    face({0, -1, 0}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z});
    face({0, 1, 0}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z});
    face({0, 0, -1}, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z});
    face({0, 0, 1}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z});
    return p;
}

// One triangle in the plane z = 0, facing +z.
inline Primitive triangle(int material = -1) {
    Primitive p;
    p.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    p.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    p.indices = {0, 1, 2};
    p.material = material;
    return p;
}

// Nine significant digits are enough for a float to read back as the same value.
inline std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

struct Encoded {
    std::string json;
    std::vector<unsigned char> bin;
};

// `uri` names the buffer's outside file; empty for the binary chunk of a .glb.
inline Encoded encode(const Model& model, const std::string& uri) {
    Encoded out;
    std::string accessors, views, primitives;
    int next = 0;
    auto add = [&](const void* data, std::size_t size, const std::string& accessor) {
        // Commas go before every entry after the first, in both lists.
        if (next) {
            accessors += ",";
            views += ",";
        }
        // The view starts at the blob's size before the append.
        views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(out.bin.size()) +
                 ",\"byteLength\":" + std::to_string(size) + "}";
        accessors += "{\"bufferView\":" + std::to_string(next) + "," + accessor + "}";
        const auto* bytes = static_cast<const unsigned char*>(data);
        out.bin.insert(out.bin.end(), bytes, bytes + size);
        while (out.bin.size() % 4) out.bin.push_back(0);
        return next++;
    };
    for (const Primitive& p : model.primitives) {
        const std::string count = std::to_string(p.positions.size());
        std::string attributes =
            "\"POSITION\":" + std::to_string(add(p.positions.data(), p.positions.size() * sizeof(Vec3),
                                                 "\"componentType\":5126,\"type\":\"VEC3\",\"count\":" + count));
        // A primitive with no normals gets no NORMAL attribute at all.
        if (!p.normals.empty())
            attributes += ",\"NORMAL\":" + std::to_string(add(p.normals.data(), p.normals.size() * sizeof(Vec3),
                                                              "\"componentType\":5126,\"type\":\"VEC3\",\"count\":" +
                                                                  std::to_string(p.normals.size())));
        std::string primitive = "{\"attributes\":{" + attributes + "},\"mode\":" + std::to_string(p.mode);
        // Indices are written at 2 bytes each, matching their 16-bit type.
        if (!p.indices.empty())
            primitive += ",\"indices\":" + std::to_string(add(p.indices.data(), p.indices.size() * 2,
                                                              "\"componentType\":5123,\"type\":\"SCALAR\",\"count\":" +
                                                                  std::to_string(p.indices.size())));
        // A negative material means the primitive names none.
        if (p.material >= 0) primitive += ",\"material\":" + std::to_string(p.material);
        if (!primitives.empty()) primitives += ",";
        primitives += primitive + "}";
    }
    std::string materials;
    for (const Vec3& c : model.materials) {
        if (!materials.empty()) materials += ",";
        materials += "{\"pbrMetallicRoughness\":{\"baseColorFactor\":[" + number(c.x) + "," + number(c.y) + "," +
                     number(c.z) + ",1]}}";
    }
    // The materials key is left out when there are none. The buffer's byteLength is the padded
    // blob size, and a uri is written only when one is given.
    out.json = "{\"asset\":{\"version\":\"" + model.version + "\"},\"scenes\":[{\"nodes\":[0]}],\"nodes\":[" +
               model.node + "],\"meshes\":[{\"primitives\":[" + primitives + "]}]," +
               (materials.empty() ? "" : "\"materials\":[" + materials + "],") + "\"accessors\":[" + accessors +
               "],\"bufferViews\":[" + views + "],\"buffers\":[{\"byteLength\":" + std::to_string(out.bin.size()) +
               (uri.empty() ? "" : ",\"uri\":\"" + uri + "\"") + "}]}";
    return out;
}

inline void appendU32(std::vector<unsigned char>& out, std::uint32_t v) {
    // Writes the word little-endian, lowest byte first.
    for (int s = 0; s < 32; s += 8) out.push_back(static_cast<unsigned char>(v >> s));
}

// version lets tests write a container version the loader must reject.
inline std::vector<unsigned char> glbBytes(const std::string& jsonText, const std::vector<unsigned char>& bin,
                                           std::uint32_t version = 2) {
    std::string json = jsonText;
    while (json.size() % 4) json += ' ';
    std::vector<unsigned char> out;
    // Header words: magic, container version, then the total length.
    appendU32(out, 0x46546C67);
    appendU32(out, version);
    // The total is 12 header bytes, plus 8 for the JSON chunk header and the JSON itself, plus 8
    // and the blob when there is one.
    appendU32(out, std::uint32_t(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
    appendU32(out, std::uint32_t(json.size()));
    appendU32(out, 0x4E4F534A);
    out.insert(out.end(), json.begin(), json.end());
    // An empty blob writes no second chunk. The "no binary chunk" case relies on this.
    if (!bin.empty()) {
        appendU32(out, std::uint32_t(bin.size()));
        appendU32(out, 0x004E4942);
        out.insert(out.end(), bin.begin(), bin.end());
    }
    return out;
}

inline std::vector<unsigned char> glb(const Model& model) {
    // An empty uri makes the buffer refer to the container's binary chunk.
    const Encoded e = encode(model, "");
    return glbBytes(e.json, e.bin);
}

inline std::string base64(const std::vector<unsigned char>& data) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every 3 bytes become 4 digits. When only 1 or 2 bytes remain, '=' fills the unused digits: 2
    // bytes give 3 digits and one '='.
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::uint32_t a = data[i], b = i + 1 < data.size() ? data[i + 1] : 0,
                            c = i + 2 < data.size() ? data[i + 2] : 0, v = a << 16 | b << 8 | c;
        out += digits[v >> 18 & 63];
        out += digits[v >> 12 & 63];
        out += i + 1 < data.size() ? digits[v >> 6 & 63] : '=';
        out += i + 2 < data.size() ? digits[v & 63] : '=';
    }
    return out;
}

// A .gltf with its buffer embedded as a data URI.
inline std::string gltfText(const Model& model) {
    // Encodes twice: once to get the blob, then again with the data URI. The blob does not depend
    // on the uri, so both passes produce the same buffer.
    Encoded e = encode(model, "");
    const std::string uri = "data:application/octet-stream;base64," + base64(e.bin);
    return encode(model, uri).json;
}

inline std::vector<unsigned char> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Replaces only the first occurrence, and returns the text unchanged when `from` is absent.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

inline void writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    // Creates any missing parent folders, then overwrites the file.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

using chess::testing::TempDir;

}  // namespace chess::fixture
