#pragma once

#include <array>
#include <vector>

#include "board/assets/model.h"
#include "board/camera.h"
#include "board/gl/gl_mesh.h"
#include "board/gl/gl_shader.h"
#include "board/image.h"
#include "board/piece_instance.h"

namespace chess {

// Renders the square-index image of the board: red = square + 1 on each of the 64 square
// tiles and on every pixel of a piece standing on a square (whatever its animation offset),
// 0 elsewhere; green and blue 0, alpha 255. Main thread only, its context current.
class PickRenderer {
public:
    // Builds its own meshes from the scene's models; throws the shader errors.
    explicit PickRenderer(const SceneModels& models);

    // The index pass into the bound framebuffer. A piece of an unknown type throws
    // "no asset for this piece type".
    void drawIndexPass(const Camera& camera, const std::vector<PieceInstance>& pieces, int width, int height) const;
    // The whole index image through a 1-sample offscreen target.
    Image renderImage(const Camera& camera, const std::vector<PieceInstance>& pieces, int width, int height) const;
    // The square under pixel (x, y) of a width x height view, or -1: the same answer as
    // indexImageSquare of renderImage, with only that pixel drawn and read.
    int squareAt(const Camera& camera, const std::vector<PieceInstance>& pieces, int width, int height, int x,
                 int y) const;

private:
    ShaderProgram program_;
    std::vector<ModelPart> tileParts_;  // square i: indices 6i to 6i + 5
    Mesh tileMesh_;
    std::array<ModelPart, 6> pieceParts_;  // the first part of each piece model, in pieceSlot order
    std::array<Mesh, 6> pieceMeshes_;
};

// The square that pixel (x, y) of an index image names, or -1 for the background and for
// points outside the image.
int indexImageSquare(const Image& image, int x, int y);

}  // namespace chess
