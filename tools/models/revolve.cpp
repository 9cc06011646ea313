/*
 * Profile collects an outline point by point and drops any point equal to the last; curve and arc
 * sample their shapes through to(). revolve gives each outline point one or two normals and spins
 * each point into a ring round the y axis. It then joins neighbouring rings with quads, scaling
 * millimetres to metres.
 */
#include "tools/models/revolve.h"

#include <cmath>
#include <numbers>

namespace chess::models {
namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kMetresPerMillimetre = 0.001;

bool samePoint(Point2 a, Point2 b) { return std::abs(a.u - b.u) < 1e-9 && std::abs(a.v - b.v) < 1e-9; }

// Outward normal of the outline segment a -> b, as (radial, vertical).
Point2 segmentNormal(Point2 a, Point2 b) {
    const double du = b.u - a.u, dv = b.v - a.v, len = std::hypot(du, dv);
    // Turns the direction a to b a quarter turn clockwise, which is outward for an outline walked
    // up the outside: a = (5, 0), b = (5, 10) gives (1, 0). to() never stores equal consecutive
    // points, so len is not zero.
    return {dv / len, -du / len};
}

}  // namespace

Profile& Profile::to(double r, double y) {
    if (!samePoint(points_.back(), {r, y})) points_.push_back({r, y});
    return *this;
}

Profile& Profile::curve(double cr, double cy, double r, double y, int steps) {
    const Point2 a = points_.back();
    // Starting at i = 1 skips the current point; with steps = 2 the middle point is a quarter
    // start, half control and a quarter end.
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps, s = 1 - t;
        to(s * s * a.u + 2 * s * t * cr + t * t * r, s * s * a.v + 2 * s * t * cy + t * t * y);
    }
    return *this;
}

Profile& Profile::arc(double cr, double cy, double radius, double from, double to, int steps) {
    // i = 0 is included, so the arc's start goes through to(): it is dropped if it equals the
    // outline's last point, otherwise a straight cut joins it.
    for (int i = 0; i <= steps; ++i) {
        const double angle = (from + (to - from) * i / steps) * kDegree;
        // Points on the axis are put exactly on it, so that the pole closes.
        const double r = std::abs(std::cos(angle)) < 1e-12 ? cr : cr + radius * std::cos(angle);
        this->to(std::abs(r) < 1e-9 ? 0 : r, cy + radius * std::sin(angle));
    }
    return *this;
}

Mesh revolve(const Profile& profile, int segments, double creaseDegrees) {
    const std::vector<Point2>& points = profile.points();
    const double creaseCos = std::cos(creaseDegrees * kDegree);

    // Each outline point gives one ring of vertices, or two where the outline creases: one
    // carrying the normal of the segment below, one that of the segment above.
    std::vector<Point2> below(points.size()), above(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const bool first = i == 0, last = i + 1 == points.size();
        const Point2 in = first ? Point2{} : segmentNormal(points[i - 1], points[i]);
        const Point2 out = last ? Point2{} : segmentNormal(points[i], points[i + 1]);
        Point2 smooth{in.u + out.u, in.v + out.v};
        if (first) smooth = out;
        if (last) smooth = in;
        // On the axis the only sensible normal is straight up or down.
        if (points[i].u == 0) smooth = {0, smooth.v < 0 ? -1.0 : 1.0};
        // The first and last points never crease; with 40 degrees, segment normals whose dot
        // product is below about 0.766 keep separate normals.
        const bool crease = !first && !last && in.u * out.u + in.v * out.v < creaseCos;
        below[i] = crease ? in : smooth;
        above[i] = crease ? out : smooth;
    }

    Mesh mesh;
    auto ring = [&](Point2 at, Point2 normal) {
        const std::uint32_t first = std::uint32_t(mesh.positions.size());
        for (int k = 0; k < segments; ++k) {
            const double angle = 2 * std::numbers::pi * k / segments, c = std::cos(angle), s = std::sin(angle);
            const Vec3 position{float(at.u * c * kMetresPerMillimetre), float(at.v * kMetresPerMillimetre),
                                float(at.u * s * kMetresPerMillimetre)};
            mesh.vertex(position, {float(normal.u * c), float(normal.v), float(normal.u * s)});
        }
        return first;
    };
    std::uint32_t lower = ring(points[0], above[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const std::uint32_t upper = ring(points[i], below[i]);
        for (int k = 0; k < segments; ++k) {
            // The modulo joins each ring's last vertex back to its first, so no seam vertex is
            // duplicated; triangle() orients each quad and drops those collapsed on the axis.
            const std::uint32_t next = std::uint32_t((k + 1) % segments);
            mesh.quad(lower + std::uint32_t(k), lower + next, upper + next, upper + std::uint32_t(k));
        }
        const bool crease = above[i].u != below[i].u || above[i].v != below[i].v;
        // At a crease, a second ring at the same place with the normal of the segment above
        // becomes the bottom of the next band.
        lower = crease ? ring(points[i], above[i]) : upper;
    }
    return mesh;
}

}  // namespace chess::models
