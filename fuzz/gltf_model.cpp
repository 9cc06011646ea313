// The model loader with the board and piece rules, as a start loads a model. Beyond not
// crashing: a model that loads has one unit normal per position, indices within the
// positions and parts that cover the indices back to back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "board/assets/gltf_loader.h"
#include "board/assets/model_checks.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void checkShape(const chess::ModelData& model) {
    require(model.normals.size() == model.positions.size());
    for (const chess::Vec3& n : model.normals) require(std::abs(chess::length(n) - 1.0f) < 1e-3f);
    for (std::uint32_t index : model.indices) require(index < model.positions.size());
    std::uint64_t next = 0;
    for (const chess::ModelPart& part : model.parts) {
        require(part.firstIndex == next && part.indexCount % 3 == 0);
        next += part.indexCount;
    }
    require(next == model.indices.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const chess::ModelData model = chess::loadGltf(reinterpret_cast<const char*>(data), size, "fuzz.glb");
        checkShape(model);
        chess::checkBoardModel(model, "fuzz.glb");
        chess::checkPieceModel(model, chess::rules::PieceType::Knight, "fuzz.glb");
    } catch (const std::runtime_error&) {
        // A clear refusal is the expected answer to most inputs.
    }
    return 0;
}
