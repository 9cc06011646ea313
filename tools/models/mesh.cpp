/*
 * Builds an indexed triangle list: vertex stores a position with its normalised normal and returns
 * its index, and triangle, quad and flatPolygon add faces whose winding follows those normals.
 */
#include "tools/models/mesh.h"

namespace chess::models {

std::uint32_t Mesh::vertex(Vec3 position, Vec3 normal) {
    positions.push_back(position);
    normals.push_back(normalize(normal));
    return std::uint32_t(positions.size() - 1);
}

void Mesh::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // The cross product points to the side from which a, b, c run counter-clockwise; if it opposes
    // the summed vertex normals, swapping b and c flips the winding.
    const Vec3 facing = cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (facing == Vec3{}) return;
    if (dot(facing, normals[a] + normals[b] + normals[c]) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

void Mesh::quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
}

void Mesh::flatPolygon(const std::vector<Vec3>& corners, Vec3 normal) {
    // Fans from the first new corner; fewer than three corners add vertices but no triangles.
    const std::uint32_t first = std::uint32_t(positions.size());
    for (Vec3 corner : corners) vertex(corner, normal);
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) triangle(first, first + i, first + i + 1);
}

void Mesh::append(const Mesh& other) {
    // The other mesh's indices are shifted past the vertices already here.
    const std::uint32_t base = std::uint32_t(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    for (std::uint32_t index : other.indices) indices.push_back(base + index);
}

void Mesh::translate(Vec3 offset) {
    for (Vec3& p : positions) p = p + offset;
}

}  // namespace chess::models
