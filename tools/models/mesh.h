#pragma once

#include <cstdint>
#include <vector>

#include "board/world.h"

namespace chess::models {

// An indexed triangle list with one normal per vertex, in metres.
struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> indices;

    std::uint32_t vertex(Vec3 position, Vec3 normal);

    // Adds the triangle facing the side its vertex normals point to; a triangle without area
    // is dropped (poles of revolved shapes make them).
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    // The quad a-b-c-d (in order round its edge) as two triangles.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

    // A flat-shaded convex polygon of new vertices with the given normal.
    void flatPolygon(const std::vector<Vec3>& corners, Vec3 normal);

    void append(const Mesh& other);
    void translate(Vec3 offset);
};

// 2D point of a profile or silhouette, millimetres.
struct Point2 {
    double u = 0, v = 0;
};

}  // namespace chess::models
