#include "board/assets/gltf_flattening.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "board/assets/gltf_accessors.h"
#include "board/assets/gltf_failure.h"
#include "board/assets/gltf_loader.h"
#include "board/matrix.h"

namespace chess::gltf {
namespace {

// ---- Node transforms ------------------------------------------------------------------

Mat4 localMatrix(const tinygltf::Node& node) {
    if (!node.matrix.empty()) {
        Mat4 local;
        for (std::size_t i = 0; i < 16; ++i) local.m[i] = float(node.matrix[i]);
        return local;
    }
    float t[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
    for (std::size_t i = 0; i < node.translation.size(); ++i) t[i] = float(node.translation[i]);
    for (std::size_t i = 0; i < node.rotation.size(); ++i) q[i] = float(node.rotation[i]);
    for (std::size_t i = 0; i < node.scale.size(); ++i) s[i] = float(node.scale[i]);
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    return Mat4{{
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

// Every node's world matrix, each computed once from its parent's.
std::vector<Mat4> worldMatrices(const tinygltf::Model& m, const NodeTree& tree) {
    std::vector<Mat4> world(m.nodes.size());
    for (std::size_t node : tree.parentsFirst) {
        const int parent = tree.parents[node];
        world[node] = parent < 0 ? localMatrix(m.nodes[node]) : world[std::size_t(parent)] * localMatrix(m.nodes[node]);
    }
    return world;
}

// Maps normals through a node transform: the inverse transpose of its upper 3 x 3, taken as
// the cofactor matrix and the sign of the determinant (the scale drops out when normalising).
// Worked in double and scaled by the largest component before normalising, so that a normal
// of any finite size keeps its direction. A singular transform or a zero normal yields "up"
// rather than NaN.
class NormalMatrix {
public:
    explicit NormalMatrix(const Mat4& world) : upper_(upperCofactors(world)) {}

    Vec3 operator()(Vec3 n) const {
        double t[3];
        for (int row = 0; row < 3; ++row)
            t[row] = upper_.cofactor[row][0] * n.x + upper_.cofactor[row][1] * n.y + upper_.cofactor[row][2] * n.z;
        const double largest = std::max({std::abs(t[0]), std::abs(t[1]), std::abs(t[2])});
        if (!(largest > 0) || !std::isfinite(largest)) return {0, 1, 0};
        for (double& c : t) c /= largest;
        const double sign = upper_.determinant < 0 ? -1.0 : 1.0;
        const double scale = sign / std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        return {float(t[0] * scale), float(t[1] * scale), float(t[2] * scale)};
    }

private:
    Cofactors3 upper_;
};

// ---- Flattening -----------------------------------------------------------------------

// A VEC3 float attribute whose every element can be read; anything else would leave the
// values undefined.
Elements vec3Elements(const tinygltf::Model& m, int index) {
    const tinygltf::Accessor& accessor = m.accessors[std::size_t(index)];
    require(accessor.type == TINYGLTF_TYPE_VEC3 && accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT &&
                !accessor.sparse.isSparse,
            kValidate, kInvalidGltf);
    return elementsOf(m, accessor);
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Adds `more` to a running total that must stay within the budget.
void spend(std::size_t& total, std::size_t more) {
    if (more > kModelElementBudget - total) throw OverBudget{};
    total += more;
}

// The vertices and indices the nodes place, counted before anything is copied so that a
// file beyond the budget costs nothing. Each placed primitive counts as well, so that many
// nodes over many empty primitives do not take minutes either.
struct Totals {
    std::size_t vertices = 0, indices = 0, primitives = 0;
};

Totals placedTotals(const tinygltf::Model& m) {
    Totals totals;
    for (const tinygltf::Node& node : m.nodes) {
        if (node.mesh < 0) continue;
        for (const tinygltf::Primitive& primitive : m.meshes[std::size_t(node.mesh)].primitives) {
            spend(totals.primitives, 1);
            const auto position = primitive.attributes.find("POSITION");
            if (primitive.mode != TINYGLTF_MODE_TRIANGLES || position == primitive.attributes.end()) continue;
            const std::size_t count = m.accessors[std::size_t(position->second)].count;
            spend(totals.vertices, count);
            spend(totals.indices, primitive.indices < 0 ? count : m.accessors[std::size_t(primitive.indices)].count);
        }
    }
    return totals;
}

struct MaterialGroup {
    int material;  // -1 for primitives without one
    std::vector<std::uint32_t> indices;
};

struct Flattener {
    const tinygltf::Model& m;
    const std::vector<bool>& hasPbrBlock;
    const std::string& path;
    ModelData model;
    std::vector<MaterialGroup> groups;

    void addPrimitive(const tinygltf::Primitive& primitive, const Mat4& world, const NormalMatrix& normalMatrix) {
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES) return;
        const auto position = primitive.attributes.find("POSITION");
        if (position == primitive.attributes.end()) return;
        const auto normal = primitive.attributes.find("NORMAL");
        const std::size_t count = m.accessors[std::size_t(position->second)].count;
        if (normal == primitive.attributes.end() || m.accessors[std::size_t(normal->second)].count != count)
            throw std::runtime_error("a primitive in " + path + " has no normals");

        const Elements positions = vec3Elements(m, position->second);
        const Elements normals = vec3Elements(m, normal->second);
        const std::size_t base = model.positions.size();

        for (std::size_t v = 0; v < count; ++v) {
            const Vec3 p = transformAffine(world, vec3At(positions, v));
            require(finite(p), kValidate, kInvalidGltf);
            model.positions.push_back(p);
            model.normals.push_back(normalMatrix(vec3At(normals, v)));
            model.boundsMin = {std::min(model.boundsMin.x, p.x), std::min(model.boundsMin.y, p.y),
                               std::min(model.boundsMin.z, p.z)};
            model.boundsMax = {std::max(model.boundsMax.x, p.x), std::max(model.boundsMax.y, p.y),
                               std::max(model.boundsMax.z, p.z)};
        }

        MaterialGroup& group = groupOf(primitive.material);
        if (primitive.indices < 0) {
            for (std::size_t v = 0; v < count; ++v) group.indices.push_back(std::uint32_t(base + v));
            return;
        }
        const tinygltf::Accessor& accessor = m.accessors[std::size_t(primitive.indices)];
        const Elements indices = elementsOf(m, accessor);
        for (std::size_t i = 0; i < indices.count; ++i)
            group.indices.push_back(std::uint32_t(base + indexAt(indices, i, accessor.componentType)));
    }

    MaterialGroup& groupOf(int material) {
        for (MaterialGroup& group : groups)
            if (group.material == material) return group;
        return groups.emplace_back(MaterialGroup{material, {}});
    }

    // A material's base colour; glTF's default of 1.0 stands for a block without the factor.
    Vec3 albedoOf(int material) const {
        if (material < 0 || !hasPbrBlock[std::size_t(material)]) return {0.8f, 0.8f, 0.8f};
        const std::vector<double>& factor = m.materials[std::size_t(material)].pbrMetallicRoughness.baseColorFactor;
        return {float(factor[0]), float(factor[1]), float(factor[2])};
    }

    ModelData finish() {
        for (const MaterialGroup& group : groups) {
            if (group.indices.empty()) continue;
            model.parts.push_back({model.indices.size(), group.indices.size(), albedoOf(group.material)});
            model.indices.insert(model.indices.end(), group.indices.begin(), group.indices.end());
        }
        if (model.indices.empty()) throw std::runtime_error("no triangle mesh in " + path);
        return std::move(model);
    }
};

}  // namespace

ModelData flattenGltf(const tinygltf::Model& m, const NodeTree& tree, const std::vector<bool>& hasPbrBlock,
                      const std::string& path) {
    const Totals totals = placedTotals(m);
    const std::vector<Mat4> world = worldMatrices(m, tree);
    Flattener flattener{m, hasPbrBlock, path, {}, {}};
    flattener.model.positions.reserve(totals.vertices);
    flattener.model.normals.reserve(totals.vertices);
    flattener.model.indices.reserve(totals.indices);
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        const tinygltf::Node& node = m.nodes[i];
        if (node.mesh < 0) continue;
        const NormalMatrix normalMatrix(world[i]);
        for (const tinygltf::Primitive& primitive : m.meshes[std::size_t(node.mesh)].primitives)
            flattener.addPrimitive(primitive, world[i], normalMatrix);
    }
    return flattener.finish();
}

}  // namespace chess::gltf
