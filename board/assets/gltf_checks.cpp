/*
 * Validates a parsed tinygltf model before its data is read, throwing through require or fail at
 * the first problem. checkGltf runs the passes in a fixed order. References come first, so later
 * passes can index the model's arrays without bounds tests. Buffer views are checked against their
 * buffers before accessors are checked against their views, so every indexBound read stays inside
 * a buffer. Mesh consistency, the node hierarchy and animation counts follow. The parents and the
 * parents-first order of the nodes are returned.
 */
#include "board/assets/gltf_checks.h"

#include <cstdint>

#include "board/assets/gltf_accessors.h"
#include "board/assets/gltf_failure.h"
#include "board/assets/gltf_loader.h"

namespace chess::gltf {
namespace {

// ---- References -----------------------------------------------------------------------

// tinygltf keeps indices as they were written; -1 stands for "none".
bool optionalRef(int index, std::size_t count) { return index == -1 || (index >= 0 && std::size_t(index) < count); }
// Unlike optionalRef, -1 fails here, and any other negative index fails both.
bool requiredRef(int index, std::size_t count) { return index >= 0 && std::size_t(index) < count; }

// Every reference failure is reported as an invalid glTF at the parse step.
void checkRef(bool valid) { require(valid, kParse, kInvalidGltf); }

// Every index in the file names an existing object, and every node has at most one parent.
// Returns each node's parent (-1 for roots).
std::vector<int> checkReferences(const tinygltf::Model& m) {
    const std::size_t accessors = m.accessors.size(), views = m.bufferViews.size(), nodes = m.nodes.size();

    for (const tinygltf::BufferView& view : m.bufferViews) checkRef(requiredRef(view.buffer, m.buffers.size()));
    for (const tinygltf::Accessor& accessor : m.accessors) {
        checkRef(optionalRef(accessor.bufferView, views));
        if (accessor.sparse.isSparse) {
            checkRef(requiredRef(accessor.sparse.indices.bufferView, views));
            checkRef(requiredRef(accessor.sparse.values.bufferView, views));
            // Negative sparse counts and offsets are rejected here because checkAccessors later
            // casts them to size_t.
            checkRef(accessor.sparse.count >= 0 && accessor.sparse.indices.byteOffset >= 0 &&
                     accessor.sparse.values.byteOffset >= 0);
        }
    }
    for (const tinygltf::Mesh& mesh : m.meshes) {
        for (const tinygltf::Primitive& primitive : mesh.primitives) {
            checkRef(optionalRef(primitive.indices, accessors));
            checkRef(optionalRef(primitive.material, m.materials.size()));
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
        checkRef(factor == material.values.end() || factor->second.number_array.size() == 4);
    }
    for (const tinygltf::Texture& texture : m.textures) {
        checkRef(optionalRef(texture.source, m.images.size()));
        checkRef(optionalRef(texture.sampler, m.samplers.size()));
    }
    for (const tinygltf::Skin& skin : m.skins) {
        checkRef(optionalRef(skin.inverseBindMatrices, accessors));
        checkRef(optionalRef(skin.skeleton, nodes));
        for (int joint : skin.joints) checkRef(requiredRef(joint, nodes));
    }
    for (const tinygltf::Animation& animation : m.animations) {
        for (const tinygltf::AnimationSampler& sampler : animation.samplers) {
            checkRef(requiredRef(sampler.input, accessors));
            checkRef(requiredRef(sampler.output, accessors));
        }
        for (const tinygltf::AnimationChannel& channel : animation.channels) {
            // A channel's sampler indexes its own animation's samplers, not the model's.
            checkRef(requiredRef(channel.sampler, animation.samplers.size()));
            checkRef(optionalRef(channel.target_node, nodes));
        }
    }
    for (const tinygltf::Scene& scene : m.scenes)
        for (int node : scene.nodes) checkRef(requiredRef(node, nodes));
    checkRef(optionalRef(m.defaultScene, m.scenes.size()));

    // Every node starts as a root. Each child claims its slot once, so a second parent fails,
    // including the same child listed twice.
    std::vector<int> parents(nodes, -1);
    for (std::size_t i = 0; i < nodes; ++i) {
        const tinygltf::Node& node = m.nodes[i];
        checkRef(optionalRef(node.mesh, m.meshes.size()));
        checkRef(optionalRef(node.skin, m.skins.size()));
        checkRef(optionalRef(node.camera, m.cameras.size()));
        // A transform part that is absent is an empty array. One that is present must have its
        // full glTF length, 16 for a matrix.
        checkRef(node.matrix.empty() || node.matrix.size() == 16);
        checkRef(node.translation.empty() || node.translation.size() == 3);
        checkRef(node.rotation.empty() || node.rotation.size() == 4);
        checkRef(node.scale.empty() || node.scale.size() == 3);
        for (int child : node.children) {
            // A node listing itself as a child passes here. The cycle test in checkNodes rejects
            // it.
            checkRef(requiredRef(child, nodes) && parents[std::size_t(child)] == -1);
            parents[std::size_t(child)] = int(i);
        }
    }
    return parents;
}

// ---- Validation -----------------------------------------------------------------------

// count elements of `element` bytes, `stride` apart from `offset`, end within `available`
// bytes; computed without overflow.
bool fits(std::size_t offset, std::size_t stride, std::size_t count, std::size_t element, std::size_t available) {
    // With no elements, only the start has to lie within the bytes.
    if (count == 0) return offset <= available;
    if (offset > available || element > available - offset) return false;
    // For example, offset 8, stride 12, count 3, element 12 and available 36 give room 16. Since
    // 16 / 12 = 1 < 2, this fails, because the last element would end at byte 44.
    const std::size_t room = available - offset - element;
    // A stride of 0 puts every element on the first one, so only the first must fit.
    return stride == 0 || count - 1 <= room / stride;
}

void checkAccessors(const tinygltf::Model& m) {
    for (const tinygltf::Accessor& accessor : m.accessors) {
        // An accessor without a buffer view costs the file nothing, whatever its count.
        if (accessor.count > kModelElementBudget) throw OverBudget{};
        const std::size_t element = elementSize(accessor.type, accessor.componentType);
        if (accessor.bufferView >= 0) {
            const tinygltf::BufferView& view = m.bufferViews[std::size_t(accessor.bufferView)];
            // The stride is chosen as in elementsOf, so the check covers exactly the bytes that
            // reads touch.
            const std::size_t stride = view.byteStride ? view.byteStride : element;
            require(fits(accessor.byteOffset, stride, accessor.count, element, view.byteLength), kValidate,
                    kDataTooShort);
        }
        if (!accessor.sparse.isSparse) continue;
        const auto& sparse = accessor.sparse;
        const tinygltf::BufferView& indices = m.bufferViews[std::size_t(sparse.indices.bufferView)];
        const tinygltf::BufferView& values = m.bufferViews[std::size_t(sparse.values.bufferView)];
        // Sparse indices are packed, so their stride is their size. An unknown component type
        // makes it 0, which the bounds test alone would pass.
        const std::size_t indexSize = componentSize(sparse.indices.componentType);
        require(fits(std::size_t(sparse.indices.byteOffset), indexSize, std::size_t(sparse.count), indexSize,
                     indices.byteLength) &&
                    fits(std::size_t(sparse.values.byteOffset), element, std::size_t(sparse.count), element,
                         values.byteLength),
                kValidate, kDataTooShort);
        // This rejects that case before indexBound reads anything.
        require(isIndexType(sparse.indices.componentType), kValidate, kInvalidGltf);
        const Elements sparseIndices{
            m.buffers[std::size_t(indices.buffer)].data.data() + indices.byteOffset + sparse.indices.byteOffset,
            indexSize, std::size_t(sparse.count)};
        // Each sparse index must name an element of the base accessor, e.g. below 10 for a count
        // of 10.
        require(indexBound(sparseIndices, sparse.indices.componentType) < accessor.count, kValidate, kDataTooShort);
    }
}

void checkBufferViews(const tinygltf::Model& m) {
    for (const tinygltf::BufferView& view : m.bufferViews)
        require(fits(view.byteOffset, 0, 1, view.byteLength, m.buffers[std::size_t(view.buffer)].data.size()),
                kValidate, kDataTooShort);
}

void checkMeshes(const tinygltf::Model& m) {
    for (const tinygltf::Mesh& mesh : m.meshes) {
        if (mesh.primitives.empty()) continue;
        // The first primitive's target count is the one every other primitive and the mesh weights
        // must match.
        const std::size_t targets = mesh.primitives[0].targets.size();
        require(mesh.weights.empty() || targets == mesh.weights.size(), kValidate, kInvalidGltf);
        for (const tinygltf::Primitive& primitive : mesh.primitives) {
            require(primitive.targets.size() == targets, kValidate, kInvalidGltf);
            if (primitive.attributes.empty()) continue;
            // Every attribute and target accessor must have the same count as the first attribute,
            // which is the vertex count.
            const std::size_t count = m.accessors[std::size_t(primitive.attributes.begin()->second)].count;
            for (const auto& [name, accessor] : primitive.attributes)
                require(m.accessors[std::size_t(accessor)].count == count, kValidate, kInvalidGltf);
            for (const auto& target : primitive.targets)
                for (const auto& [name, accessor] : target)
                    require(m.accessors[std::size_t(accessor)].count == count, kValidate, kInvalidGltf);

            // A triangle list needs whole triangles, and the flattening reads the indices: they
            // must be plain unsigned scalars that stay within the vertices.
            std::size_t used = count;
            if (primitive.indices >= 0) {
                const tinygltf::Accessor& indices = m.accessors[std::size_t(primitive.indices)];
                require(isIndexType(indices.componentType) && indices.type == TINYGLTF_TYPE_SCALAR &&
                            !indices.sparse.isSparse,
                        kValidate, kInvalidGltf);
                // An empty index list is allowed, since indexBound gives 0 for it and that would
                // fail against a primitive with zero vertices. An indices accessor without a view
                // reads as all zeros.
                require(indices.count == 0 || indexBound(elementsOf(m, indices), indices.componentType) < count,
                        kValidate, kDataTooShort);
                used = indices.count;
            }
            // For example, 6 indices pass and 7 fail. Without indices, the vertex count itself
            // must be a multiple of 3.
            require(primitive.mode != TINYGLTF_MODE_TRIANGLES || used % 3 == 0, kValidate, kInvalidGltf);
        }
    }
}

// Also lists the nodes parents first. Every node has at most one parent (the reference
// checks made sure), so the nodes that no walk down from a root reaches are those in a cycle.
std::vector<std::size_t> checkNodes(const tinygltf::Model& m, const std::vector<int>& parents) {
    for (const tinygltf::Node& node : m.nodes) {
        if (node.weights.empty() || node.mesh < 0) continue;
        const tinygltf::Mesh& mesh = m.meshes[std::size_t(node.mesh)];
        // A node's weights stand in for the mesh's, so their count must match its morph target
        // count.
        require(mesh.primitives.empty() || mesh.primitives[0].targets.size() == node.weights.size(), kValidate,
                kInvalidGltf);
    }
    std::vector<std::size_t> order;
    order.reserve(parents.size());
    // Roots seed a breadth-first walk, and each node's children are appended as it is visited.
    // With at most one parent each, no node is appended twice.
    for (std::size_t i = 0; i < parents.size(); ++i)
        if (parents[i] < 0) order.push_back(i);
    for (std::size_t next = 0; next < order.size(); ++next)
        for (int child : m.nodes[order[next]].children) order.push_back(std::size_t(child));
    // Nodes in a cycle all have a parent, so none is seeded or reached. With nodes 0 and 1
    // parenting each other, order stays empty and 0 differs from 2.
    require(order.size() == parents.size(), kValidate, kInvalidGltf);

    for (const tinygltf::Scene& scene : m.scenes)
        for (int node : scene.nodes) require(parents[std::size_t(node)] == -1, kValidate, kInvalidGltf);
    return order;
}

void checkAnimations(const tinygltf::Model& m) {
    for (const tinygltf::Animation& animation : m.animations) {
        for (const tinygltf::AnimationChannel& channel : animation.channels) {
            if (channel.target_node < 0) continue;
            std::size_t components = 1;
            // A weights channel carries one value per morph target for each keyframe. Other paths
            // count one output element per keyframe.
            if (channel.target_path == "weights") {
                const int mesh = m.nodes[std::size_t(channel.target_node)].mesh;
                require(mesh >= 0 && !m.meshes[std::size_t(mesh)].primitives.empty(), kValidate, kInvalidGltf);
                components = m.meshes[std::size_t(mesh)].primitives[0].targets.size();
            }
            const tinygltf::AnimationSampler& sampler = animation.samplers[std::size_t(channel.sampler)];
            // A cubic spline keeps an in-tangent, a value and an out-tangent for each keyframe.
            // For example, 4 keyframes with 2 targets need 4 * 2 * 3 = 24 outputs.
            const std::size_t values = sampler.interpolation == "CUBICSPLINE" ? 3 : 1;
            require(m.accessors[std::size_t(sampler.input)].count * components * values ==
                        m.accessors[std::size_t(sampler.output)].count,
                    kValidate, kDataTooShort);
        }
    }
}

}  // namespace

NodeTree checkGltf(const tinygltf::Model& m) {
    NodeTree tree;
    // The parents found here are what checkNodes later walks.
    tree.parents = checkReferences(m);
    // Buffer views come first, so that every accessor check that reads data reads within its
    // buffer.
    checkBufferViews(m);
    checkAccessors(m);
    checkMeshes(m);
    tree.parentsFirst = checkNodes(m, tree.parents);
    // Runs after checkNodes, by which point each node's mesh index is known to be valid.
    checkAnimations(m);
    return tree;
}

}  // namespace chess::gltf
