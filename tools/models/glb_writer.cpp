/*
 * Packs the primitives into one binary glTF buffer. addAccessor appends each primitive's
 * positions, normals and 16-bit indices to a shared binary chunk and writes a matching buffer view
 * and accessor into the JSON streams as it goes. The JSON then names one node and one mesh, lists
 * the materials that primitives refer to by index, and ends with the accessors, views and buffer
 * length. The JSON and binary chunks are framed behind a twelve-byte header.
 */
#include "tools/models/glb_writer.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace chess::models {
namespace {

// Floats are written as the exact decimal of their value, so that readers comparing the
// declared bounds with the data find them equal.
std::string number(float value) {
    char text[32];
    // With no precision given, to_chars writes the shortest text that reads back as the same
    // double, and a float widened to double reads back unchanged.
    const auto result = std::to_chars(text, text + sizeof text, double(value));
    return std::string(text, result.ptr);
}

std::string vec3(Vec3 v) {
    std::ostringstream text;
    text << '[' << number(v.x) << ',' << number(v.y) << ',' << number(v.z) << ']';
    return text.str();
}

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
    std::ostringstream accessors, views, meshPrimitives;
    int count = 0;
    // Each accessor has a buffer view of its own, four-byte aligned in the binary chunk.
    auto addAccessor = [&](const void* data, std::size_t size, int target, const std::string& body) {
        // count is shared by views and accessors, so accessor n always uses buffer view n;
        // primitive p gets accessors 3p, 3p+1 and 3p+2.
        const char* comma = count ? "," : "";
        // The offset is taken before the append, and the padding after it keeps the next offset a
        // multiple of four.
        views << comma << "{\"buffer\":0,\"byteOffset\":" << bin.size() << ",\"byteLength\":" << size
              << ",\"target\":" << target << "}";
        accessors << comma << "{\"bufferView\":" << count << "," << body << "}";
        appendBytes(bin, data, size);
        pad(bin, 0);
        return count++;
    };

    for (const Primitive& primitive : primitives) {
        const Mesh& mesh = *primitive.mesh;
        // Indices are narrowed to 16 bits below, so every vertex index must fit; 65535 vertices
        // still pass, because the largest index is then 65534.
        if (mesh.positions.size() > std::numeric_limits<std::uint16_t>::max())
            throw std::runtime_error(name + ": too many vertices for 16-bit indices");
        // The position accessor's min and max come from this pass over every vertex.
        Vec3 low = mesh.positions.front(), high = low;
        for (Vec3 p : mesh.positions) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
        const std::vector<std::uint16_t> indices(mesh.indices.begin(), mesh.indices.end());
        const std::string vertices =
            "\"componentType\":5126,\"type\":\"VEC3\",\"count\":" + std::to_string(mesh.positions.size());

        const int position = addAccessor(mesh.positions.data(), mesh.positions.size() * sizeof(Vec3), 34962,
                                         vertices + ",\"min\":" + vec3(low) + ",\"max\":" + vec3(high));
        // Normals reuse the vertex count but carry no bounds; only positions get min and max.
        const int normal = addAccessor(mesh.normals.data(), mesh.normals.size() * sizeof(Vec3), 34962, vertices);
        const int index =
            addAccessor(indices.data(), indices.size() * sizeof(std::uint16_t), 34963,
                        "\"componentType\":5123,\"type\":\"SCALAR\",\"count\":" + std::to_string(indices.size()));
        // A comma goes before every primitive except the first, which is found by comparing
        // addresses with the front element.
        meshPrimitives << (&primitive == &primitives.front() ? "" : ",") << "{\"attributes\":{\"POSITION\":" << position
                       << ",\"NORMAL\":" << normal << "},\"indices\":" << index
                       << ",\"material\":" << primitive.material << "}";
    }

    std::ostringstream json;
    json << "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Zirn Chess model generator\"},"
         << "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":\"" << name << "\",\"mesh\":0}],"
         << "\"meshes\":[{\"name\":\"" << name << "\",\"primitives\":[" << meshPrimitives.str() << "]}],"
         << "\"materials\":[";
    for (const Material& material : materials)
        json << (&material == &materials.front() ? "" : ",") << "{\"name\":\"" << material.name
             << "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[" << number(material.albedo.x) << ","
             << number(material.albedo.y) << "," << number(material.albedo.z)
             << ",1],\"metallicFactor\":0,\"roughnessFactor\":" << number(material.roughness) << "}}";
    json << "],\"accessors\":[" << accessors.str() << "],\"bufferViews\":[" << views.str()
         << "],\"buffers\":[{\"byteLength\":" << bin.size() << "}]}";
    std::string text = json.str();
    while (text.size() % 4) text += ' ';

    std::vector<unsigned char> glb;
    appendU32(glb, 0x46546C67);  // "glTF"
    appendU32(glb, 2);
    // Total length: the 12-byte header, plus an 8-byte length-and-type header for each of the two
    // chunks, plus their padded contents.
    appendU32(glb, std::uint32_t(12 + 8 + text.size() + 8 + bin.size()));
    appendU32(glb, std::uint32_t(text.size()));
    appendU32(glb, 0x4E4F534A);  // "JSON"
    appendBytes(glb, text.data(), text.size());
    appendU32(glb, std::uint32_t(bin.size()));
    appendU32(glb, 0x004E4942);  // "BIN"
    appendBytes(glb, bin.data(), bin.size());
    return glb;
}

}  // namespace chess::models
