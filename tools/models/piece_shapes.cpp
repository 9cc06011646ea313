// The six Staunton-style pieces, turned from outlines in millimetres. Each stands on y = 0
// and reaches exactly pieceHeight(type); no base is wider than 21 mm in radius.
#include <cmath>
#include <numbers>

#include "tools/models/extrude.h"
#include "tools/models/revolve.h"
#include "tools/models/shapes.h"

namespace chess::models {
namespace {

constexpr int kSegments = 16;

// The foot every piece shares: a chamfered plinth of radius r, a rounded bead and a cove
// that narrows into the stem of radius `stem` at height h. The outline starts at the rim of
// the base, leaving the base open: a piece stands on the board and the camera stays above
// it, so the underside is never seen, and llvmpipe would shade it for every piece drawn.
Profile foot(double r, double stem, double h) {
    Profile p(r - 0.8, 0);
    p.to(r, 0.8).to(r, 0.16 * h + 1.2);
    p.curve(r, 0.55 * h, r - 0.2 * r, 0.62 * h, 2);  // the bead
    p.to(r - 0.24 * r, 0.66 * h);                    // a small step back
    p.curve(r - 0.16 * r, 0.82 * h, r - 0.33 * r, 0.9 * h, 2);
    p.curve(stem - 0.5, 0.93 * h, stem, h, 2);  // the cove into the stem
    return p;
}

// A collar: a rounded disc of radius r and thickness t around the stem, starting at y.
void collar(Profile& p, double r, double y, double t, double stemBelow, double stemAbove) {
    p.to(stemBelow, y);
    p.curve(r, y, r, y + t / 2, 1);
    p.curve(r, y + t, stemAbove, y + t, 1);
}

Mesh pawn() {
    Profile p = foot(17.5, 9.5, 9);
    p.curve(6.5, 14, 6.2, 21, 2);  // the stem
    collar(p, 10.5, 21, 2.8, 6.2, 6);
    // The head: a ball of radius 10.3 that closes at the top, 50 mm up.
    const double ball = 10.3, centre = 50 - ball;
    const double neck = 5.2, joint = centre - std::sqrt(ball * ball - neck * neck);
    p.to(neck, joint - 1.2);
    p.arc(0, centre, ball, std::atan2(joint - centre, neck) * 180 / std::numbers::pi, 90, 5);
    return revolve(p, kSegments);
}

Mesh rook() {
    // The tower, then a crenellated top: six merlons with gaps between them, hollow inside.
    constexpr int kSections = 6, kStepsPerSection = 3, kMerlonSteps = 2, kSegmentsRound = kSections * kStepsPerSection;
    constexpr double kOuter = 14.2, kInner = 10.6, kRingBase = 44, kFloor = 48.5, kGapTop = 50.5, kTop = 55;
    Profile p = foot(19, 13.2, 8.5);
    p.curve(11.8, 25, 12.2, 40, 2);
    collar(p, 14.6, 40, 2.2, 12.2, 13.6);
    p.to(kOuter, kRingBase);
    Mesh mesh = revolve(p, kSegmentsRound);

    const float mm = 0.001f;
    auto at = [&](double r, double angle, double y) {
        return Vec3{float(r * std::cos(angle)) * mm, float(y) * mm, float(r * std::sin(angle)) * mm};
    };
    auto radial = [](double angle) { return Vec3{float(std::cos(angle)), 0, float(std::sin(angle))}; };
    const double step = 2 * std::numbers::pi / kSegmentsRound;
    for (int k = 0; k < kSegmentsRound; ++k) {
        const bool merlon = k % kStepsPerSection < kMerlonSteps;
        const double top = merlon ? kTop : kGapTop, a = k * step, b = (k + 1) * step;
        // Outer and inner walls, round; the top, flat.
        mesh.quad(mesh.vertex(at(kOuter, a, kRingBase), radial(a)), mesh.vertex(at(kOuter, b, kRingBase), radial(b)),
                  mesh.vertex(at(kOuter, b, top), radial(b)), mesh.vertex(at(kOuter, a, top), radial(a)));
        mesh.quad(mesh.vertex(at(kInner, a, kFloor), radial(a) * -1.0f),
                  mesh.vertex(at(kInner, b, kFloor), radial(b) * -1.0f),
                  mesh.vertex(at(kInner, b, top), radial(b) * -1.0f),
                  mesh.vertex(at(kInner, a, top), radial(a) * -1.0f));
        mesh.flatPolygon({at(kInner, a, top), at(kOuter, a, top), at(kOuter, b, top), at(kInner, b, top)}, {0, 1, 0});
        mesh.flatPolygon({at(0, a, kFloor), at(kInner, a, kFloor), at(kInner, b, kFloor)}, {0, 1, 0});
        // The cut faces at either end of a merlon, facing into the gap.
        const int within = k % kStepsPerSection;
        const Vec3 along = Vec3{float(-std::sin(a)), 0, float(std::cos(a))};
        if (within == 0)
            mesh.flatPolygon({at(kInner, a, kGapTop), at(kOuter, a, kGapTop), at(kOuter, a, kTop), at(kInner, a, kTop)},
                             along * -1.0f);
        if (within == kMerlonSteps) {
            mesh.flatPolygon({at(kInner, a, kGapTop), at(kOuter, a, kGapTop), at(kOuter, a, kTop), at(kInner, a, kTop)},
                             along);
        }
    }
    return mesh;
}

Mesh bishop() {
    Profile p = foot(18.5, 10, 9);
    p.curve(6.2, 20, 5.8, 35, 2);
    collar(p, 10.4, 35, 2.6, 5.8, 6.2);
    collar(p, 8.4, 39, 1.6, 6.2, 5.4);
    // The mitre, swelling and closing to a point under the finial ball.
    p.curve(11.8, 46, 10.3, 53, 2);
    p.curve(8.8, 61, 2.2, 65.6, 3);
    const double ball = 2.3, centre = 70 - ball, neck = 1.6;
    const double joint = centre - std::sqrt(ball * ball - neck * neck);
    p.to(neck, joint);
    p.arc(0, centre, ball, std::atan2(joint - centre, neck) * 180 / std::numbers::pi, 90, 3);
    return revolve(p, kSegments);
}

Mesh queen() {
    Profile p = foot(20, 11, 9.5);
    p.curve(6.6, 26, 6.8, 44, 2);
    collar(p, 11.4, 44, 3, 6.8, 7.2);
    collar(p, 9.6, 48, 1.6, 7.2, 6.8);
    // The crown: a flared cup with a lip, a low dome inside and a ball on top.
    p.curve(7.5, 62, 12.2, 69.5, 2);
    p.curve(12.8, 70.2, 12, 71, 1);
    p.to(10.4, 71.2);
    p.curve(6.5, 72.5, 4.2, 75.5, 2);
    const double ball = 3.3, centre = 85 - ball, neck = 2.3;
    const double joint = centre - std::sqrt(ball * ball - neck * neck);
    p.curve(2.4, 77.5, neck, joint, 1);
    p.arc(0, centre, ball, std::atan2(joint - centre, neck) * 180 / std::numbers::pi, 90, 3);
    Mesh mesh = revolve(p, kSegments);

    // Eight small balls round the rim of the crown.
    Profile bead(0, -1.9);
    bead.arc(0, 0, 1.9, -90, 90, 3);
    const Mesh ballMesh = revolve(bead, 8);
    for (int i = 0; i < 8; ++i) {
        const double angle = (i + 0.5) * std::numbers::pi / 4;
        Mesh one = ballMesh;
        one.translate({float(11.2 * std::cos(angle)) * 0.001f, 0.0722f, float(11.2 * std::sin(angle)) * 0.001f});
        mesh.append(one);
    }
    return mesh;
}

// A flat-shaded box between two corners, millimetres.
Mesh box(Vec3 low, Vec3 high) {
    const Vec3 a = low * 0.001f, b = high * 0.001f;
    Mesh mesh;
    mesh.flatPolygon({{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z}}, {0, -1, 0});
    mesh.flatPolygon({{a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}}, {0, 1, 0});
    mesh.flatPolygon({{a.x, a.y, a.z}, {a.x, b.y, a.z}, {a.x, b.y, b.z}, {a.x, a.y, b.z}}, {-1, 0, 0});
    mesh.flatPolygon({{b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}}, {1, 0, 0});
    mesh.flatPolygon({{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z}}, {0, 0, -1});
    mesh.flatPolygon({{a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}}, {0, 0, 1});
    return mesh;
}

Mesh king() {
    Profile p = foot(20.6, 11.8, 10);
    p.curve(7.2, 30, 7.4, 50, 2);
    collar(p, 12.2, 50, 3.2, 7.4, 7.8);
    collar(p, 10.2, 54.4, 1.8, 7.8, 7.4);
    // The crown: a flared cup, its lip, and a low cap under the cross.
    p.curve(8, 67, 12.6, 75, 2);
    p.curve(13.2, 75.8, 12.3, 76.6, 1);
    p.to(10.6, 76.8);
    p.curve(7, 78, 4.6, 80.5, 2);
    p.to(3.4, 80.6).to(0, 80.6);
    Mesh mesh = revolve(p, kSegments);
    // The cross, its arms along x so that both players see it whole.
    mesh.append(box({-1.8f, 79.5f, -1.8f}, {1.8f, 95, 1.8f}));
    mesh.append(box({-5.6f, 86.4f, -1.7f}, {5.6f, 89.8f, 1.7f}));
    return mesh;
}

Mesh knight() {
    Profile p = foot(19.5, 12.6, 9);
    collar(p, 14.4, 12, 3.6, 12.6, 12);
    p.to(0, 15.6);
    Mesh mesh = revolve(p, kSegments);

    // The head in side view (z forward, y up): neck and mane behind, ears, the long face
    // down to the muzzle, then under the jaw and down the chest.
    Slab head;
    head.silhouette = {
        {-9.6, 15},   {-10.8, 21},  {-11.4, 28},  {-11.2, 35},  {-10.2, 42},  {-8.6, 48},   {-6.8, 53},   {-5.4, 56.5},
        {-4.8, 59.5}, {-3.8, 65},   {-1.4, 61.2}, {1.0, 61.0},  {3.8, 60.0},  {6.6, 58.0},  {9.4, 55.0},  {12.2, 51.6},
        {14.8, 47.8}, {16.8, 44.2}, {18.0, 41.0}, {18.2, 38.2}, {17.4, 35.8}, {15.6, 34.4}, {13.0, 33.8}, {10.4, 33.2},
        {8.2, 31.8},  {7.0, 29.6},  {6.8, 27.0},  {7.6, 24.0},  {8.8, 20.6},  {9.0, 17.6},  {8.0, 15},
    };
    head.halfWidthAtZero = 6.4;
    head.halfWidthSlope = -0.06;
    head.bevel = 1.1;
    mesh.append(extrude(head));
    return mesh;
}

}  // namespace

Mesh pieceMesh(rules::PieceType type) {
    switch (type) {
        case rules::PieceType::Pawn: return pawn();
        case rules::PieceType::Knight: return knight();
        case rules::PieceType::Bishop: return bishop();
        case rules::PieceType::Rook: return rook();
        case rules::PieceType::Queen: return queen();
        case rules::PieceType::King: return king();
        default: return {};
    }
}

}  // namespace chess::models
