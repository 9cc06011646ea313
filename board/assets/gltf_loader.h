#pragma once

#include <cstddef>
#include <string>

#include "board/assets/asset_source.h"
#include "board/assets/model.h"

namespace chess {

// The most vertices, and the most indices, one model may hold after flattening, and the most
// primitives its nodes may place; the same bound holds for every accessor's element count.
// The game's models hold a few thousand vertices; the bound keeps a small hostile file from
// asking for gigabytes or minutes.
inline constexpr std::size_t kModelElementBudget = std::size_t(1) << 22;

// Reads a glTF 2.0 model (.glb, or .gltf with its buffers embedded as data URIs) into world
// space. `path` only names the file in messages. Every failure is a std::runtime_error:
//   P + " is a git-lfs pointer: run git lfs pull"
//   STEP + " failed for " + P + " (cgltf result " + N + ")", where STEP is cgltf_parse,
//     cgltf_load_buffers or cgltf_validate and N the matching cgltf_result number
//   "a primitive in " + P + " has no normals"
//   "no triangle mesh in " + P
//   "more than " + kModelElementBudget + " vertices, indices or primitives in " + P
//   "not enough memory to load " + P
ModelData loadGltf(const char* data, std::size_t size, const std::string& path);

// loadGltf of the asset `name`, with messages naming source.pathOf(name).
ModelData loadModel(AssetSource& source, const std::string& name);

}  // namespace chess
