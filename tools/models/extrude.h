#pragma once

#include <vector>

#include "tools/models/mesh.h"

namespace chess::models {

// A flat carving: the silhouette (z, y in millimetres, a simple polygon) extruded along x
// between the faces x = -halfWidth(z) and x = +halfWidth(z), with its edges bevelled by
// `bevel` millimetres. halfWidth is linear in z (a + b z), so the faces stay flat.
struct Slab {
    std::vector<Point2> silhouette;
    double halfWidthAtZero = 6;
    double halfWidthSlope = 0;  // per millimetre of z
    double bevel = 1;
    double creaseDegrees = 40;  // sharper bends of the silhouette keep a hard edge
};

Mesh extrude(const Slab& slab);

// Ear-clipping triangulation of a simple polygon: triples of indices into it.
std::vector<int> triangulate(const std::vector<Point2>& polygon);

}  // namespace chess::models
