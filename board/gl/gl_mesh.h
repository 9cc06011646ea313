#pragma once

#include <cstdint>
#include <span>

#include "board/assets/model.h"
#include "board/gl/gl.h"
#include "board/world.h"

namespace chess {

// Indexed triangles on the GPU: positions at attribute 0, normals at attribute 1, both
// three floats a vertex, with 32-bit indices. Uploaded once; drawn whole or part by part.
// Create, draw and destroy it only while its context is current.
class Mesh {
public:
    Mesh() = default;
    Mesh(std::span<const Vec3> positions, std::span<const Vec3> normals, std::span<const std::uint32_t> indices);
    explicit Mesh(const ModelData& model) : Mesh(model.positions, model.normals, model.indices) {}
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;
    ~Mesh();

    void release();
    void draw() const;
    // Draws count indices starting at index firstIndex: one part of a model.
    void drawRange(std::uint64_t firstIndex, std::uint64_t count) const;

    int indexCount() const { return indexCount_; }

private:
    void destroy();

    GLuint vertexArray_ = 0;
    GLuint positionBuffer_ = 0;
    GLuint normalBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    int indexCount_ = 0;
};

}  // namespace chess
