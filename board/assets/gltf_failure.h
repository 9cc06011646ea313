#pragma once

// How the loader's steps fail before the failure is worded for the user.

namespace chess::gltf {

// Failures are reported in cgltf's terms, a step name and a cgltf_result number, which
// users and scripts match on: parsing (container and JSON), loading the buffers, and the
// structural validation that follows.
inline constexpr const char* kParse = "cgltf_parse";
inline constexpr const char* kLoadBuffers = "cgltf_load_buffers";
inline constexpr const char* kValidate = "cgltf_validate";

enum Result : int {
    kDataTooShort = 1,
    kUnknownFormat = 2,
    kInvalidJson = 3,
    kInvalidGltf = 4,
    kIoError = 7,
    kLegacyGltf = 9,
};

struct StepFailure {
    const char* step;
    Result result;
};

// The file asks for more elements than kModelElementBudget allows.
struct OverBudget {};

[[noreturn]] inline void fail(const char* step, Result result) { throw StepFailure{step, result}; }

inline void require(bool condition, const char* step, Result result) {
    if (!condition) fail(step, result);
}

}  // namespace chess::gltf
