#pragma once

#include <tiny_gltf.h>

#include <cstddef>
#include <vector>

namespace chess::gltf {

// A parsed file with its buffers loaded.
struct ParsedGltf {
    tinygltf::Model model;
    // Per material: whether the file wrote a pbrMetallicRoughness block, even an empty one,
    // which tinygltf does not tell apart from no block.
    std::vector<bool> hasPbrBlock;
};

// Parses a .glb or a .gltf whose buffers are embedded; throws StepFailure.
ParsedGltf parseGltf(const char* data, std::size_t size);

}  // namespace chess::gltf
