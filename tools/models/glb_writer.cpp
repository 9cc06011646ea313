#include "tools/models/glb_writer.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace chess::models {
namespace {

// Floats are written as the exact decimal of their value, so that readers comparing the
// declared bounds with the data find them equal.
std::string number(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, double(value));
    return std::string(text, result.ptr);
}

std::string vec3(Vec3 v) { return "[" + number(v.x) + "," + number(v.y) + "," + number(v.z) + "]"; }

void appendBytes(std::vector<unsigned char>& out, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

void appendU32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void pad(std::vector<unsigned char>& out, unsigned char filler) {
    while (out.size() % 4) out.push_back(filler);
}

}  // namespace

std::vector<unsigned char> writeGlb(const std::string& name, const std::vector<Primitive>& primitives,
                                    const std::vector<Material>& materials) {
    std::vector<unsigned char> bin;
    std::string accessors, views, meshPrimitives;
    auto addView = [&](const void* data, std::size_t size, int target) {
        if (!views.empty()) views += ",";
        views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(bin.size()) + ",\"byteLength\":" +
                 std::to_string(size) + ",\"target\":" + std::to_string(target) + "}";
        appendBytes(bin, data, size);
        pad(bin, 0);
    };
    int accessorCount = 0;
    auto addAccessor = [&](const std::string& body) {
        if (!accessors.empty()) accessors += ",";
        accessors += "{\"bufferView\":" + std::to_string(accessorCount) + "," + body + "}";
        return accessorCount++;
    };

    for (const Primitive& primitive : primitives) {
        const Mesh& mesh = *primitive.mesh;
        if (mesh.positions.size() > std::numeric_limits<std::uint16_t>::max())
            throw std::runtime_error(name + ": too many vertices for 16-bit indices");
        Vec3 low = mesh.positions.front(), high = low;
        for (Vec3 p : mesh.positions) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
        std::vector<std::uint16_t> indices(mesh.indices.begin(), mesh.indices.end());
        const std::string count = std::to_string(mesh.positions.size());

        addView(mesh.positions.data(), mesh.positions.size() * sizeof(Vec3), 34962);
        const int position = addAccessor("\"componentType\":5126,\"count\":" + count + ",\"type\":\"VEC3\",\"min\":" +
                                         vec3(low) + ",\"max\":" + vec3(high));
        addView(mesh.normals.data(), mesh.normals.size() * sizeof(Vec3), 34962);
        const int normal = addAccessor("\"componentType\":5126,\"count\":" + count + ",\"type\":\"VEC3\"");
        addView(indices.data(), indices.size() * sizeof(std::uint16_t), 34963);
        const int index = addAccessor("\"componentType\":5123,\"count\":" + std::to_string(indices.size()) +
                                      ",\"type\":\"SCALAR\"");

        if (!meshPrimitives.empty()) meshPrimitives += ",";
        meshPrimitives += "{\"attributes\":{\"POSITION\":" + std::to_string(position) +
                          ",\"NORMAL\":" + std::to_string(normal) + "},\"indices\":" + std::to_string(index) +
                          ",\"material\":" + std::to_string(primitive.material) + "}";
    }

    std::string materialList;
    for (const Material& material : materials) {
        if (!materialList.empty()) materialList += ",";
        materialList += "{\"name\":\"" + material.name + "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[" +
                        number(material.albedo.x) + "," + number(material.albedo.y) + "," + number(material.albedo.z) +
                        ",1],\"metallicFactor\":0,\"roughnessFactor\":" + number(material.roughness) + "}}";
    }

    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Zirn Chess model generator\"},"
                       "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":\"" +
                       name + "\",\"mesh\":0}],\"meshes\":[{\"name\":\"" + name + "\",\"primitives\":[" +
                       meshPrimitives + "]}],\"materials\":[" + materialList + "],\"accessors\":[" + accessors +
                       "],\"bufferViews\":[" + views + "],\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) +
                       "}]}";
    while (json.size() % 4) json += ' ';

    std::vector<unsigned char> glb;
    appendU32(glb, 0x46546C67);  // "glTF"
    appendU32(glb, 2);
    appendU32(glb, std::uint32_t(12 + 8 + json.size() + 8 + bin.size()));
    appendU32(glb, std::uint32_t(json.size()));
    appendU32(glb, 0x4E4F534A);  // "JSON"
    appendBytes(glb, json.data(), json.size());
    appendU32(glb, std::uint32_t(bin.size()));
    appendU32(glb, 0x004E4942);  // "BIN"
    appendBytes(glb, bin.data(), bin.size());
    return glb;
}

}  // namespace chess::models
