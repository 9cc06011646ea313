/*
 * Turns a model file's bytes into ModelData in three steps: parse the container, check the node
 * structure, then flatten every placed primitive into world space using the node tree that the
 * check returns. Each failure inside those steps is reworded as one std::runtime_error that names
 * the path. A Git LFS pointer is caught before parsing so that its message says what to do.
 */
#include "board/assets/gltf_loader.h"

#include <new>
#include <stdexcept>
#include <string_view>

#include "board/assets/gltf_checks.h"
#include "board/assets/gltf_container.h"
#include "board/assets/gltf_failure.h"
#include "board/assets/gltf_flattening.h"

namespace chess {
namespace {

// A file that Git LFS has not fetched holds a short text pointer that starts with this line, so it
// would otherwise be reported as a parse failure.
bool isGitLfsPointer(const char* data, std::size_t size) {
    constexpr std::string_view kPointer = "version https://git-lfs";
    return size >= kPointer.size() && std::string_view(data, kPointer.size()) == kPointer;
}

}  // namespace

ModelData loadGltf(const char* data, std::size_t size, const std::string& path) {
    if (isGitLfsPointer(data, size)) throw std::runtime_error(path + " is a git-lfs pointer: run git lfs pull");
    try {
        const gltf::ParsedGltf parsed = gltf::parseGltf(data, size);
        const gltf::NodeTree tree = gltf::checkGltf(parsed.model);
        return gltf::flattenGltf(parsed.model, tree, parsed.hasPbrBlock, path);
    } catch (const gltf::StepFailure& failure) {
        // For example, StepFailure{kValidate, kInvalidGltf} becomes "cgltf_validate failed for P
        // (cgltf result 4)"; the runtime_errors that flattenGltf throws itself pass through
        // unchanged.
        throw std::runtime_error(std::string(failure.step) + " failed for " + path + " (cgltf result " +
                                 std::to_string(int(failure.result)) + ")");
    } catch (const gltf::OverBudget&) {
        throw std::runtime_error("more than " + std::to_string(kModelElementBudget) +
                                 " vertices, indices or primitives in " + path);
    } catch (const std::bad_alloc&) {
        // Within the budget this takes a machine short of memory, or a huge buffer in the file.
        throw std::runtime_error("not enough memory to load " + path);
    } catch (const std::length_error&) {
        // Vector growth past max_size is reported in the same words as an allocation failure.
        throw std::runtime_error("not enough memory to load " + path);
    }
}

ModelData loadModel(AssetSource& source, const std::string& name) {
    // The bytes must outlive loadGltf, which reads through the raw pointer.
    const std::unique_ptr<AssetBytes> bytes = source.read(name);
    return loadGltf(bytes->data(), bytes->size(), source.pathOf(name));
}

}  // namespace chess
