/*
 * Turns glTF accessors into raw positions in their buffers and reads index and float-vector
 * elements from them. elementsOf resolves an accessor to a base pointer, stride and count.
 * indexAt, indexBound and vec3At then read element i at data + i * stride through memcpy, so
 * unaligned data is readable. A null data pointer stands for an accessor without a buffer view,
 * and every read from it returns zero. Nothing here checks bounds.
 */
#include "board/assets/gltf_accessors.h"

#include <algorithm>
#include <cstring>

namespace chess::gltf {

std::size_t componentSize(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        // An unknown component type gives 0, which elementSize multiplies through to a zero
        // element size.
        default: return 0;
    }
}

std::size_t elementSize(int type, int componentType) {
    const std::size_t size = componentSize(componentType);
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return size;
        case TINYGLTF_TYPE_VEC2: return 2 * size;
        case TINYGLTF_TYPE_VEC3: return 3 * size;
        case TINYGLTF_TYPE_VEC4: return 4 * size;
        // Byte columns of 2 are padded to 4, giving 8 bytes. Shorts (8) and floats (16) already
        // fill whole 4-byte columns, so 4 * size needs no padding.
        case TINYGLTF_TYPE_MAT2: return size == 1 ? 8 : 4 * size;
        // Each 3-component column is padded to 4 bytes for bytes (12 in all) and to 8 for shorts
        // (24 in all), hence 12 * size. Floats need no padding: 9 * 4 = 36.
        case TINYGLTF_TYPE_MAT3: return size <= 2 ? 12 * size : 9 * size;
        case TINYGLTF_TYPE_MAT4: return 16 * size;
        // Unknown accessor types are sized as scalars.
        default: return size;
    }
}

bool isIndexType(int componentType) {
    return componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
           componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
           componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
}

Elements elementsOf(const tinygltf::Model& m, const tinygltf::Accessor& accessor) {
    Elements elements;
    elements.count = accessor.count;
    if (accessor.bufferView < 0) return elements;
    const tinygltf::BufferView& view = m.bufferViews[std::size_t(accessor.bufferView)];
    // The offsets add up as buffer start, then view offset, then accessor offset within the view.
    elements.data = m.buffers[std::size_t(view.buffer)].data.data() + view.byteOffset + accessor.byteOffset;
    // A byteStride of 0 means tightly packed, so the element size is the stride, e.g. 12 for a
    // float VEC3.
    elements.stride = view.byteStride ? view.byteStride : elementSize(accessor.type, accessor.componentType);
    return elements;
}

namespace {

std::uint32_t readIndexAt(const unsigned char* p, int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t value;
            std::memcpy(&value, p, 2);
            return value;
        }
        // Anything other than the two narrower types is read as four bytes.
        default: {
            std::uint32_t value;
            std::memcpy(&value, p, 4);
            return value;
        }
    }
}

}  // namespace

std::uint32_t indexAt(const Elements& elements, std::size_t i, int componentType) {
    return elements.data ? readIndexAt(elements.data + i * elements.stride, componentType) : 0;
}

std::uint32_t indexBound(const Elements& elements, int componentType) {
    std::uint32_t bound = 0;
    if (!elements.data) return bound;  // all zero
    // No elements and a single index 0 both give 0, so callers that need the difference must test
    // the count themselves.
    for (std::size_t i = 0; i < elements.count; ++i) bound = std::max(bound, indexAt(elements, i, componentType));
    return bound;
}

Vec3 vec3At(const Elements& elements, std::size_t i) {
    if (!elements.data) return {};
    float v[3];
    std::memcpy(v, elements.data + i * elements.stride, sizeof v);
    return {v[0], v[1], v[2]};
}

}  // namespace chess::gltf
