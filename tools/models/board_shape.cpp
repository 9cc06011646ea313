#include "board/assets/model.h"
#include "tools/models/shapes.h"

namespace chess::models {

BoardMeshes boardMeshes() {
    BoardMeshes board;
    const float top = kBoardThickness + kFrameRaise, surface = kBoardThickness;
    const float inner = 4 * kSquareSize, outer = kBoardHalf, chamfer = 0.0015f;
    const Vec3 up{0, 1, 0};

    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file) {
            const SquareXZ c = squareCentre(file, rank);
            const float h = kSquareSize / 2;
            Mesh& wood = (file + rank) % 2 == 0 ? board.walnut : board.maple;  // a1 is dark
            wood.flatPolygon({{c.x - h, surface, c.z - h},
                              {c.x + h, surface, c.z - h},
                              {c.x + h, surface, c.z + h},
                              {c.x - h, surface, c.z + h}},
                             up);
        }

    // The frame, one side at a time: each side is the +x side turned a quarter further.
    Mesh& frame = board.walnut;
    for (int side = 0; side < 4; ++side) {
        auto turn = [side](float x, float y, float z) {
            switch (side) {
                case 0: return Vec3{x, y, z};
                case 1: return Vec3{-z, y, x};
                case 2: return Vec3{-x, y, -z};
                default: return Vec3{z, y, -x};
            }
        };
        const Vec3 out = turn(1, 0, 0), in = turn(-1, 0, 0);
        const Vec3 slope = normalize(turn(1, 1, 0));
        // Top of the frame, mitred into the corners.
        frame.flatPolygon({turn(inner, top, -inner), turn(outer - chamfer, top, -(outer - chamfer)),
                           turn(outer - chamfer, top, outer - chamfer), turn(inner, top, inner)},
                          up);
        // The chamfer round its outer edge.
        frame.flatPolygon({turn(outer - chamfer, top, -(outer - chamfer)), turn(outer, top - chamfer, -outer),
                           turn(outer, top - chamfer, outer), turn(outer - chamfer, top, outer - chamfer)},
                          slope);
        // Outer side and the lip down to the playing surface.
        frame.flatPolygon({turn(outer, 0, -outer), turn(outer, top - chamfer, -outer),
                           turn(outer, top - chamfer, outer), turn(outer, 0, outer)},
                          out);
        frame.flatPolygon({turn(inner, surface, -inner), turn(inner, top, -inner), turn(inner, top, inner),
                           turn(inner, surface, inner)},
                          in);
    }
    // No bottom face: the camera never goes below the board, and llvmpipe shades every fragment
    // a triangle covers at 4 samples, hidden or not, so a bottom would cost as much as the top.
    return board;
}

}  // namespace chess::models
