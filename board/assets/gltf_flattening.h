#pragma once

#include <tiny_gltf.h>

#include <string>
#include <vector>

#include "board/assets/gltf_checks.h"
#include "board/assets/model.h"

namespace chess::gltf {

// Every triangle primitive of every node with a mesh, in the file's node order, in world
// space and grouped by material. `hasPbrBlock` tells, per material, whether the file wrote
// a pbrMetallicRoughness block. Throws StepFailure, OverBudget, or std::runtime_error with
// the "has no normals" and "no triangle mesh" messages naming `path`.
ModelData flattenGltf(const tinygltf::Model& m, const NodeTree& tree, const std::vector<bool>& hasPbrBlock,
                      const std::string& path);

}  // namespace chess::gltf
