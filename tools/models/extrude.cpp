/*
 * Builds a mesh for a slab from a 2D silhouette in millimetres. The outline is turned
 * counter-clockwise and inset by the bevel to form the two faces. Side walls get shared normals
 * except at bends sharper than the crease angle. Bevel quads join the outline to the inset face,
 * and ear-clipped faces cover both sides. The slab's half width grows linearly with u, and each
 * point maps to metres with the width along x, v along y and u along z.
 */
#include "tools/models/extrude.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace chess::models {
namespace {

constexpr float kMetresPerMillimetre = 0.001f;

// Shoelace formula: positive for a counter-clockwise polygon.
double signedArea(const std::vector<Point2>& polygon) {
    double area = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        area += a.u * b.v - b.u * a.v;
    }
    return area / 2;
}

// Twice the signed area of abc: positive when c lies left of a -> b.
double crossAt(Point2 a, Point2 b, Point2 c) { return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u); }

// Points on an edge count as inside, so a vertex touching a candidate ear blocks it. abc must be
// counter-clockwise.
bool inTriangle(Point2 p, Point2 a, Point2 b, Point2 c) {
    return crossAt(a, b, p) >= 0 && crossAt(b, c, p) >= 0 && crossAt(c, a, p) >= 0;
}

// Outward unit normal of the edge a -> b of a counter-clockwise polygon.
Point2 edgeNormal(Point2 a, Point2 b) {
    const double du = b.u - a.u, dv = b.v - a.v, len = std::hypot(du, dv);
    return {dv / len, -du / len};
}

// The polygon moved inwards by `distance`, each corner along its mitre (kept short at
// sharp corners, which then round off a little).
std::vector<Point2> inset(const std::vector<Point2>& polygon, double distance) {
    std::vector<Point2> result;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point2 prev = polygon[(i + n - 1) % n], at = polygon[i], next = polygon[(i + 1) % n];
        const Point2 a = edgeNormal(prev, at), b = edgeNormal(at, next);
        // Moving along the mitre by d / cos(half the corner's turn) moves both edges by d.
        const double mu = a.u + b.u, mv = a.v + b.v, len = std::hypot(mu, mv);
        // len is |a + b| = 2 cos(half the turn), so the shift is distance / cos. At a square
        // corner len is √2 and the shift is about 1.41 times distance. The cap of 2.5 times
        // distance applies once the cosine falls below 0.4.
        const double shift = std::min(distance / std::max(len / 2, 1e-9), 2.5 * distance);
        result.push_back({at.u - mu / len * shift, at.v - mv / len * shift});
    }
    return result;
}

}  // namespace

// Ear clipping over indices, reversed first for a clockwise polygon so every ear is
// counter-clockwise. Returns index triples into `polygon`; fewer than three points give no
// triangles.
std::vector<int> triangulate(const std::vector<Point2>& polygon) {
    std::vector<int> remaining(polygon.size());
    for (std::size_t i = 0; i < polygon.size(); ++i) remaining[i] = int(i);
    if (signedArea(polygon) < 0) std::reverse(remaining.begin(), remaining.end());

    std::vector<int> triangles;
    while (remaining.size() > 3) {
        const std::size_t n = remaining.size();
        bool clipped = false;
        // Each pass clips the first ear it finds and then rescans the shrunken list.
        for (std::size_t i = 0; i < n && !clipped; ++i) {
            const int ia = remaining[(i + n - 1) % n], ib = remaining[i], ic = remaining[(i + 1) % n];
            const Point2 a = polygon[std::size_t(ia)], b = polygon[std::size_t(ib)], c = polygon[std::size_t(ic)];
            if (crossAt(a, b, c) <= 0) continue;  // a reflex corner is no ear
            bool empty = true;
            for (int j : remaining)
                if (j != ia && j != ib && j != ic && inTriangle(polygon[std::size_t(j)], a, b, c)) empty = false;
            if (!empty) continue;
            triangles.insert(triangles.end(), {ia, ib, ic});
            // Removes the ear's middle corner ib, the one just put into a triangle.
            remaining.erase(remaining.begin() + std::ptrdiff_t(i));
            clipped = true;
        }
        if (!clipped) break;  // not a simple polygon; what is left stays open
    }
    // The last three indices close the fan unchecked.
    if (remaining.size() == 3) triangles.insert(triangles.end(), remaining.begin(), remaining.end());
    return triangles;
}

Mesh extrude(const Slab& slab) {
    std::vector<Point2> outline = slab.silhouette;
    // Counter-clockwise order makes edgeNormal point outward and inset move inward.
    if (signedArea(outline) < 0) std::reverse(outline.begin(), outline.end());
    const std::vector<Point2> face = inset(outline, slab.bevel);
    const std::size_t n = outline.size();
    // The half thickness across x at a given u.
    auto halfWidth = [&](double z) { return slab.halfWidthAtZero + slab.halfWidthSlope * z; };
    auto at = [](double x, Point2 p) {
        return Vec3{float(x) * kMetresPerMillimetre, float(p.v) * kMetresPerMillimetre,
                    float(p.u) * kMetresPerMillimetre};
    };

    Mesh mesh;
    // The side wall, smooth along gentle bends of the silhouette.
    const double creaseCos = std::cos(slab.creaseDegrees * std::numbers::pi / 180);
    for (std::size_t i = 0; i < n; ++i) {
        const Point2 a = outline[i], b = outline[(i + 1) % n];
        const Point2 before = edgeNormal(outline[(i + n - 1) % n], a), here = edgeNormal(a, b),
                     after = edgeNormal(b, outline[(i + 2) % n]);
        auto normalAt = [&](Point2 other) {
            if (here.u * other.u + here.v * other.v < creaseCos) return Vec3{0, float(here.v), float(here.u)};
            // The sum of two unit normals points along their bisector, so the wall shades smoothly
            // across the vertex.
            return Vec3{0, float(here.v + other.v), float(here.u + other.u)};
        };
        const Vec3 na = normalAt(before), nb = normalAt(after);
        // The wall is narrowed by the bevel so its edges meet the bevel quads' outer corners.
        const double wa = halfWidth(a.u) - slab.bevel, wb = halfWidth(b.u) - slab.bevel;
        mesh.quad(mesh.vertex(at(-wa, a), na), mesh.vertex(at(-wb, b), nb), mesh.vertex(at(wb, b), nb),
                  mesh.vertex(at(wa, a), na));
    }
    // Bevels and faces on both sides.
    const std::vector<int> triangles = triangulate(face);
    for (const double side : {-1.0, 1.0}) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            // Each bevel quad runs from an outline edge at the narrowed width to the matching
            // inset-face edge at full width.
            const Vec3 corners[4] = {at(side * (halfWidth(outline[i].u) - slab.bevel), outline[i]),
                                     at(side * (halfWidth(outline[j].u) - slab.bevel), outline[j]),
                                     at(side * halfWidth(face[j].u), face[j]),
                                     at(side * halfWidth(face[i].u), face[i])};
            const Point2 out = edgeNormal(outline[i], outline[j]);
            const Vec3 rough{float(side), float(out.v), float(out.u)};
            Vec3 normal = normalize(cross(corners[1] - corners[0], corners[3] - corners[0]));
            // Winding flips with `side`, so the computed normal is turned to agree with the rough
            // outward direction.
            if (dot(normal, rough) < 0) normal = normal * -1.0f;
            mesh.flatPolygon({corners[0], corners[1], corners[2], corners[3]}, normal);
        }
        // The face surface x = side × (halfWidthAtZero + slope × z) has its normal along (side, 0,
        // -slope).
        const Vec3 normal = normalize(Vec3{float(side), 0, float(-slab.halfWidthSlope)});
        // The face's vertices are appended after everything so far, so the triangulation's indices
        // are offset by `first`.
        const std::uint32_t first = std::uint32_t(mesh.positions.size());
        for (const Point2& p : face) mesh.vertex(at(side * halfWidth(p.u), p), normal);
        for (std::size_t t = 0; t < triangles.size(); t += 3)
            mesh.triangle(first + std::uint32_t(triangles[t]), first + std::uint32_t(triangles[t + 1]),
                          first + std::uint32_t(triangles[t + 2]));
    }
    return mesh;
}

}  // namespace chess::models
