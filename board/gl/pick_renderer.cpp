/*
 * Draws a picking image in which each of the 64 square tiles, and each piece, is painted a flat
 * red equal to its square number plus one, with depth testing so the nearest surface wins. The
 * constructor builds a tile mesh and one mesh per piece type. drawIndexPass renders into whatever
 * framebuffer is bound; renderImage and squareAt each make their own one-sample offscreen target,
 * bind it and call it. indexImageSquare and squareAt decode a pixel the same way, so both give the
 * same square for the same view.
 */
#include "board/gl/pick_renderer.h"

#include <stdexcept>

#include "board/gl/gl_offscreen.h"
#include "board/gl/scene.h"

namespace chess {
namespace {

constexpr const char* kIndexVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 uViewProjection;
uniform mat4 uModel;
void main() { gl_Position = uViewProjection * uModel * vec4(position, 1.0); }
)";

constexpr const char* kIndexFragment = R"(#version 330 core
uniform vec3 uIndex;
out vec4 fragColor;
void main() { fragColor = vec4(uIndex, 1.0); }
)";

// The 64 squares as flat tiles on y = 0, covering the squares but not the frame.
ModelData tileModel() {
    // Four corners and six indices per square, so square i owns vertices 4i to 4i + 3; the part
    // list holds one part per square in square order, which drawIndexPass indexes by square.
    ModelData model;
    const float h = kSquareSize / 2;
    for (int i = 0; i < 64; ++i) {
        const SquareXZ c = centreOfSquare(i);
        const auto base = std::uint32_t(4 * i);
        model.positions.insert(
            model.positions.end(),
            {{c.x - h, 0, c.z - h}, {c.x + h, 0, c.z - h}, {c.x + h, 0, c.z + h}, {c.x - h, 0, c.z + h}});
        model.normals.insert(model.normals.end(), 4, Vec3{0, 1, 0});
        model.indices.insert(model.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        model.parts.push_back({std::uint64_t(6 * i), 6, {}});
    }
    return model;
}

// Limits clearing and drawing to one pixel (y from the top) while it lives.
class PixelScissor {
public:
    // GL counts scissor rows from the bottom, so y is flipped: in a view 480 high, y = 0 becomes
    // row 479. The scissor also limits glClear, so the rest of the target is neither cleared nor
    // drawn.
    PixelScissor(int x, int y, int height) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, height - 1 - y, 1, 1);
    }
    PixelScissor(const PixelScissor&) = delete;
    PixelScissor& operator=(const PixelScissor&) = delete;
    // Turning the test off again keeps later drawing from staying confined to the one pixel.
    ~PixelScissor() { glDisable(GL_SCISSOR_TEST); }
};

void setIndex(const ShaderProgram& program, int square) {
    // Red carries square + 1 so the cleared background (0) stays distinct: a1 (0) writes 1/255 and
    // reads back as 1, which the decoders turn into 0; h8 (63) writes 64/255.
    const float index[3] = {float(square + 1) / 255.0f, 0, 0};
    program.setVec3("uIndex", index);
}

}  // namespace

PickRenderer::PickRenderer(const SceneModels& models) : program_(kIndexVertex, kIndexFragment) {
    ModelData tiles = tileModel();
    tileMesh_ = Mesh(tiles);
    tileParts_ = std::move(tiles.parts);
    for (int type = int(rules::PieceType::Pawn); type <= int(rules::PieceType::King); ++type) {
        const ModelData& model = models.piece(rules::PieceType(type));
        const auto slot = std::size_t(pieceSlot(rules::PieceType(type)));
        // Only the first part of each piece model is kept and drawn, the same part Scene draws for
        // a piece.
        pieceParts_[slot] = model.parts.front();
        pieceMeshes_[slot] = Mesh(model);
    }
}

void PickRenderer::drawIndexPass(const Camera& camera, const std::vector<PieceInstance>& pieces, int width,
                                 int height) const {
    glViewport(0, 0, width, height);
    // Black is the background value that decodes to -1; blending stays off so each fragment writes
    // its index exactly, and depth writes let a nearer piece hide the tile or piece behind it.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);

    program_.use();
    program_.setMat4("uViewProjection", viewProjection(camera, width, height).data());
    // Tile positions are already in board coordinates, so they draw with the identity model
    // matrix.
    program_.setMat4("uModel", Mat4::identity().data());
    for (int square = 0; square < 64; ++square) {
        setIndex(program_, square);
        const ModelPart& tile = tileParts_[std::size_t(square)];
        tileMesh_.drawRange(tile.firstIndex, tile.indexCount);
    }
    for (const PieceInstance& piece : pieces) {
        const int type = int(piece.type);
        // The check runs per piece, after the tiles and any earlier pieces have already been
        // drawn.
        if (type < int(rules::PieceType::Pawn) || type > int(rules::PieceType::King))
            throw std::runtime_error("no asset for this piece type");
        const auto slot = std::size_t(type - int(rules::PieceType::Pawn));
        program_.setMat4("uModel", pieceModelMatrix(piece).data());
        // A piece carries its own square's index, so pixels of a tall piece that overlap the
        // square behind it still name the piece's square.
        setIndex(program_, piece.file + 8 * piece.rank);
        pieceMeshes_[slot].drawRange(pieceParts_[slot].firstIndex, pieceParts_[slot].indexCount);
    }
}

Image PickRenderer::renderImage(const Camera& camera, const std::vector<PieceInstance>& pieces, int width,
                                int height) const {
    // One sample per pixel keeps each pixel a single index; a multisample resolve would average
    // the edge pixels of two surfaces into another value.
    OffscreenFramebuffer target(width, height, 1);
    target.bind();
    drawIndexPass(camera, pieces, width, height);
    return target.readBack();
}

int PickRenderer::squareAt(const Camera& camera, const std::vector<PieceInstance>& pieces, int width, int height, int x,
                           int y) const {
    // Points outside the view give -1 before any target is made or drawn.
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    OffscreenFramebuffer target(width, height, 1);
    target.bind();
    {
        // Only the one pixel is cleared and drawn: the rasteriser skips the rest of the view.
        PixelScissor scissor(x, y, height);
        drawIndexPass(camera, pieces, width, height);
    }
    // The scissor's block has ended, so the test is off again before the read; the pixel decodes
    // as in indexImageSquare.
    const int v = int(target.readPixel(x, y)[0]) - 1;
    // Only 1 to 64 name a square; 0 and anything above 64 give -1.
    return v >= 0 && v <= 63 ? v : -1;
}

int indexImageSquare(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return -1;
    const int v = int(image.pixel(x, y)[0]) - 1;
    return v >= 0 && v <= 63 ? v : -1;
}

}  // namespace chess
