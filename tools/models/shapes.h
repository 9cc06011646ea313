#pragma once

#include "rules/piece.h"
#include "tools/models/mesh.h"

namespace chess::models {

// The board in its two woods: the frame, base and dark squares in walnut, the light
// squares in maple.
struct BoardMeshes {
    Mesh walnut;
    Mesh maple;
};

BoardMeshes boardMeshes();

// A piece standing on y = 0 around the y axis, pieceHeight(type) tall; the knight faces +z.
Mesh pieceMesh(rules::PieceType type);

}  // namespace chess::models
