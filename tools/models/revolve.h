#pragma once

#include <vector>

#include "tools/models/mesh.h"

namespace chess::models {

// The outline of a turned shape: (radius, height) points in millimetres, usually from the
// centre of the base out, up the side and in to the axis at the top.
class Profile {
public:
    explicit Profile(double r, double y) { points_.push_back({r, y}); }

    // A straight cut to (r, y).
    Profile& to(double r, double y);
    // A quadratic curve towards (r, y), bent towards the control point (cr, cy).
    Profile& curve(double cr, double cy, double r, double y, int steps);
    // An arc round (cr, cy) from angle `from` to `to` (degrees, 0 along +r, 90 along +y),
    // joined to the outline so far by a straight cut when it starts elsewhere.
    Profile& arc(double cr, double cy, double radius, double from, double to, int steps);

    const std::vector<Point2>& points() const { return points_; }
    Point2 last() const { return points_.back(); }

private:
    std::vector<Point2> points_;
};

// Turns the profile about the y axis in `segments` steps, starting on +x. Normals are
// smooth where the outline bends by less than `creaseDegrees`, sharp elsewhere.
Mesh revolve(const Profile& profile, int segments, double creaseDegrees = 40);

}  // namespace chess::models
