#pragma once

#include <tiny_gltf.h>

#include <cstddef>
#include <cstdint>

#include "board/world.h"

namespace chess::gltf {

// Bytes of one component, 0 for an unknown component type.
std::size_t componentSize(int componentType);

// Bytes of one element, with the column padding that matrices of small components carry.
std::size_t elementSize(int type, int componentType);

bool isIndexType(int componentType);

// Where an accessor's elements lie in their buffer; `data` is null for an accessor without a
// buffer view, whose elements are all zero. Valid only for an accessor the checks passed.
struct Elements {
    const unsigned char* data = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
};

Elements elementsOf(const tinygltf::Model& m, const tinygltf::Accessor& accessor);

// Element i of an index accessor of the given unsigned component type.
std::uint32_t indexAt(const Elements& elements, std::size_t i, int componentType);

// The largest index, 0 for no elements.
std::uint32_t indexBound(const Elements& elements, int componentType);

// Element i of a VEC3 float accessor.
Vec3 vec3At(const Elements& elements, std::size_t i);

}  // namespace chess::gltf
