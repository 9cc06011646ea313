#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <utility>
#include <vector>

#include "board/assets/asset_source.h"
#include "board/assets/model.h"
#include "board/camera.h"
#include "board/gl/gl_mesh.h"
#include "board/gl/gl_shader.h"
#include "board/highlights.h"
#include "board/image.h"
#include "board/piece_instance.h"
#include "board/shading.h"

namespace chess {

struct DrawOptions {
    bool drawPieces = false;        // the window run sets only this one
    bool swapBoardAlbedos = false;  // board part i drawn with the albedo of part count - 1 - i
    bool clearOnly = false;         // clear the target and draw nothing else
    bool shiftEye = false;          // eye moved 0.02 along +x, the target kept
    bool mirrorLight = false;       // the light's x negated
};

// A white pawn on e2 and a black pawn on e7, both at rest.
std::vector<PieceInstance> defaultPieces();

// Stands the piece on its square (plus its animation offset); a white knight is turned 180
// degrees about the vertical axis to face Black.
Mat4 pieceModelMatrix(const PieceInstance& piece);

// The flat highlight items as one triangle list, with each item's (first vertex, count).
struct OverlayGeometry {
    std::vector<Vec3> vertices;
    std::vector<std::pair<int, int>> ranges;
};
OverlayGeometry overlayGeometry(const std::vector<Overlay>& items);

// The 3D board: the lit board model, the flat highlights over it and the pieces on their
// squares, drawn into whatever framebuffer is bound. Main thread only, its context current.
class Scene {
public:
    // Loads and checks the seven models and builds the programs and meshes; throws the asset,
    // model, shader and GL errors, and then nothing of the scene survives.
    Scene(AssetSource& assets, std::vector<PieceInstance> initialPieces);
    Scene(const std::filesystem::path& assetDirectory, std::vector<PieceInstance> initialPieces);
    explicit Scene(AssetSource& assets) : Scene(assets, defaultPieces()) {}
    explicit Scene(const std::filesystem::path& assetDirectory) : Scene(assetDirectory, defaultPieces()) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // One frame in the viewport (originX, originY, width, height), origin at GL's bottom left.
    // A piece of an unknown type throws "no asset for piece type N" after the board and the
    // highlights are drawn.
    void draw(const Camera& camera, const std::vector<Overlay>& overlays, int width, int height, DrawOptions options,
              int originX = 0, int originY = 0);
    // The same frame into a 4-sample offscreen target, read back top row first.
    Image renderToImage(const Camera& camera, const std::vector<Overlay>& overlays, int width, int height,
                        DrawOptions options);
    void drawDefault(int width, int height, DrawOptions options);
    void drawOverlays(const std::vector<Overlay>& overlays, const Mat4& viewProjection);

    const SceneModels& models() const { return models_; }

    // The pieces the next draw shows; the owner replaces them before each draw.
    std::vector<PieceInstance> pieces;

private:
    Scene(DirectoryAssetSource&& assets, std::vector<PieceInstance> initialPieces)
        : Scene(static_cast<AssetSource&>(assets), std::move(initialPieces)) {}
    void drawPart(const Mesh& mesh, const ModelPart& part, const Mat4& model, Vec3 albedo);

    Light light_;
    SceneModels models_;
    ShaderProgram litProgram_;
    ShaderProgram overlayProgram_;
    Mesh boardMesh_;
    std::array<Mesh, 6> pieceMeshes_;  // in pieceSlot order
    GLuint overlayArray_ = 0;
    GLuint overlayBuffer_ = 0;
    std::size_t overlayCapacity_ = 0;  // bytes
};

// drawDefault's frame into a 4-sample offscreen target, read back.
Image renderSceneToImage(Scene& scene, int width, int height, DrawOptions options);

}  // namespace chess
