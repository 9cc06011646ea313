#pragma once

#include <tiny_gltf.h>

#include <cstddef>
#include <vector>

namespace chess::gltf {

struct NodeTree {
    std::vector<int> parents;               // per node, -1 for roots
    std::vector<std::size_t> parentsFirst;  // every node, each after its parent
};

// Checks every reference, the bounds of every read the flattening makes, and the node
// hierarchy; throws StepFailure, or OverBudget for an accessor beyond kModelElementBudget.
NodeTree checkGltf(const tinygltf::Model& m);

}  // namespace chess::gltf
