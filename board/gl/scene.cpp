/*
 * Draws the board scene into whatever framebuffer is bound: the board model lit by one directional
 * light, flat translucent highlight shapes over its surface, then the pieces. The constructor
 * loads the models, compiles a lit program and an unlit overlay program, uploads the board and
 * piece meshes, and creates one vertex array and buffer for overlays, which drawOverlays refills
 * each frame and grows when needed. draw sets the viewport and clears, then runs the board,
 * overlay and piece passes in that order; renderToImage and renderSceneToImage send the same frame
 * through a four-sample offscreen target. Every call needs the scene's GL context current.
 */
#include "board/gl/scene.h"

#include <cmath>
#include <numbers>

#include "board/assets/model_checks.h"
#include "board/gl/gl_offscreen.h"
#include "board/palette.h"

namespace chess {
namespace {

// The vertex stage passes on the world position, from which the fragment stage takes the view
// direction for the highlight, and turns normals with uNormalMatrix. The fragment stage's
// toDisplay is the sRGB encoding curve, so a linear 0.5 is written as about 0.735, and the
// specular term is added only where the surface faces the light.
constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec4 world = uModel * vec4(position, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * normal;
    gl_Position = uProjection * uView * world;
}
)";

// Blinn-Phong in linear light; the framebuffer is not sRGB, so the shader writes display values.
constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
uniform vec3 uEye;
uniform vec3 uTowardLight;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform float uSpecular;
uniform float uShininess;
uniform vec3 uAlbedo;
out vec4 fragColor;
vec3 toDisplay(vec3 c) {
    return mix(1.055 * pow(c, vec3(0.41666666)) - 0.055, 12.92 * c, lessThan(c, vec3(0.0031308)));
}
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;  // both sides of a surface are lit
    vec3 l = normalize(uTowardLight);
    vec3 v = normalize(uEye - vWorld);
    float diffuse = max(dot(n, l), 0.0);
    float highlight = diffuse > 0.0 ? pow(max(dot(n, normalize(l + v)), 0.0), uShininess) : 0.0;
    vec3 colour = uAlbedo * (uAmbient + uLightColor * diffuse) + uLightColor * uSpecular * highlight;
    fragColor = vec4(toDisplay(clamp(colour, 0.0, 1.0)), 1.0);
}
)";

// Overlay positions are already in world coordinates, so only the combined view-projection is
// applied; colour and alpha come per item from uniforms.
constexpr const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * vec4(position, 1.0); }
)";

constexpr const char* kOverlayFragment = R"(#version 330 core
uniform vec3 uColor;
uniform float uAlpha;
out vec4 fragColor;
void main() { fragColor = vec4(uColor, uAlpha); }
)";

constexpr Vec3 kBlackPieceAlbedo{0.043735f, 0.024158f, 0.015996f};  // #3B2B22 in linear light
// draw moves the board down by this amount, which puts its playing surface at y = 0.
constexpr float kBoardDrop = 0.02f;  // the board's playing surface is modelled this far up
// A disc is 64 triangles (192 vertices) and a ring 128 triangles (384 vertices).
constexpr int kCircleSegments = 64;
constexpr float kSquareHalf = kSquareSize / 2;

SceneModels loadModels(AssetSource& assets) {
    SceneModels models;
    loadSceneModels(models, assets);
    return models;
}

// Each mesh goes to the slot pieceSlot gives its type, so draw finds it through the same function.
std::array<Mesh, 6> pieceMeshes(const SceneModels& models) {
    std::array<Mesh, 6> meshes;
    for (int type = int(rules::PieceType::Pawn); type <= int(rules::PieceType::King); ++type)
        meshes[std::size_t(pieceSlot(rules::PieceType(type)))] = Mesh(models.piece(rules::PieceType(type)));
    return meshes;
}

// Column 3 holds the offset; everything else is the identity.
Mat4 translation(Vec3 t) {
    Mat4 m = Mat4::identity();
    m.at(0, 3) = t.x;
    m.at(1, 3) = t.y;
    m.at(2, 3) = t.z;
    return m;
}

// Two triangles sharing the diagonal from (-hx, -hz) to (+hx, +hz), six vertices flat at the
// centre's height; hx and hz are half extents.
void appendQuad(std::vector<Vec3>& out, Vec3 c, float hx, float hz) {
    out.insert(out.end(), {{c.x - hx, c.y, c.z - hz},
                           {c.x + hx, c.y, c.z - hz},
                           {c.x + hx, c.y, c.z + hz},
                           {c.x - hx, c.y, c.z - hz},
                           {c.x + hx, c.y, c.z + hz},
                           {c.x - hx, c.y, c.z + hz}});
}

// Point k of 64 around the centre in the horizontal plane; k = 64 comes back to the angle of k =
// 0, which closes each disc and ring.
Vec3 onCircle(Vec3 c, float radius, int k) {
    const float angle = float(k) * 2 * std::numbers::pi_v<float> / kCircleSegments;
    return {c.x + radius * std::cos(angle), c.y, c.z + radius * std::sin(angle)};
}

}  // namespace

std::vector<PieceInstance> defaultPieces() {
    return {{4, 1, rules::Color::White, rules::PieceType::Pawn, {}},
            {4, 6, rules::Color::Black, rules::PieceType::Pawn, {}}};
}

// The offset's y is used as the height directly, since a piece at rest stands on y = 0; negating
// the x and z diagonal entries gives the half turn about the vertical axis.
Mat4 pieceModelMatrix(const PieceInstance& piece) {
    const SquareXZ centre = squareCentre(piece.file, piece.rank);
    Mat4 m = translation({centre.x + piece.offset.x, piece.offset.y, centre.z + piece.offset.z});
    if (piece.color == rules::Color::White && piece.type == rules::PieceType::Knight) {
        m.at(0, 0) = -1;
        m.at(2, 2) = -1;
    }
    return m;
}

OverlayGeometry overlayGeometry(const std::vector<Overlay>& items) {
    OverlayGeometry g;
    for (const Overlay& item : items) {
        // first is taken before the item's vertices go in, so each range is (start, count) within
        // the shared list.
        const int first = int(g.vertices.size());
        const Vec3 c = item.centre;
        switch (item.kind) {
            case OverlayKind::Square: appendQuad(g.vertices, c, kSquareHalf, kSquareHalf); break;
            case OverlayKind::Rect: appendQuad(g.vertices, c, item.halfWidth, item.halfDepth); break;
            case OverlayKind::Disc:
                for (int k = 1; k <= kCircleSegments; ++k)
                    g.vertices.insert(g.vertices.end(),
                                      {c, onCircle(c, item.outerRadius, k - 1), onCircle(c, item.outerRadius, k)});
                break;
            case OverlayKind::Ring:
                for (int k = 1; k <= kCircleSegments; ++k) {
                    const Vec3 inner0 = onCircle(c, item.innerRadius, k - 1), inner1 = onCircle(c, item.innerRadius, k);
                    const Vec3 outer0 = onCircle(c, item.outerRadius, k - 1), outer1 = onCircle(c, item.outerRadius, k);
                    g.vertices.insert(g.vertices.end(), {inner0, outer0, outer1, inner0, outer1, inner1});
                }
                break;
            default: break;  // an unknown kind draws nothing
        }
        // Every item gets a range, an empty one included, so ranges[i] always belongs to items[i];
        // drawOverlays relies on that alignment.
        g.ranges.emplace_back(first, int(g.vertices.size()) - first);
    }
    return g;
}

// Members are built in declaration order, so models_ is loaded before the board and piece meshes
// that read it; if a step throws, the members already built are destroyed.
Scene::Scene(AssetSource& assets, std::vector<PieceInstance> initialPieces)
    : pieces(std::move(initialPieces)),
      light_(defaultLight()),
      models_(loadModels(assets)),
      litProgram_(kLitVertex, kLitFragment),
      overlayProgram_(kOverlayVertex, kOverlayFragment),
      boardMesh_(models_.board()),
      pieceMeshes_(pieceMeshes(models_)) {
    // The overlay layout is set once here: attribute 0 reads tightly packed Vec3 positions from
    // overlayBuffer_, whose contents drawOverlays supplies later.
    glGenVertexArrays(1, &overlayArray_);
    glGenBuffers(1, &overlayBuffer_);
    glBindVertexArray(overlayArray_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glBindVertexArray(0);
}

// The temporary directory source lives until the delegated constructor returns, which covers all
// the loading.
Scene::Scene(const std::filesystem::path& assetDirectory, std::vector<PieceInstance> initialPieces)
    : Scene(DirectoryAssetSource(assetDirectory), std::move(initialPieces)) {}

Scene::~Scene() {
    glDeleteBuffers(1, &overlayBuffer_);
    glDeleteVertexArrays(1, &overlayArray_);
}

// The normal matrix is derived from each model matrix, so the mirrored white knight's normals turn
// with it.
void Scene::drawPart(const Mesh& mesh, const ModelPart& part, const Mat4& model, Vec3 albedo) {
    litProgram_.setMat4("uModel", model.data());
    litProgram_.setMat3("uNormalMatrix", normalMatrix(model).data());
    litProgram_.setVec3("uAlbedo", &albedo.x);
    mesh.drawRange(part.firstIndex, part.indexCount);
}

void Scene::draw(const Camera& camera, const std::vector<Overlay>& overlays, int width, int height, DrawOptions options,
                 int originX, int originY) {
    glViewport(originX, originY, width, height);
    const auto backdrop = colourChannels(kBackdrop);
    glClearColor(backdrop[0], backdrop[1], backdrop[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With clearOnly the frame is only the backdrop colour, with depth cleared as well.
    if (options.clearOnly) return;

    Camera view = camera;
    // Only the eye moves while the target stays, so the view direction turns slightly as well as
    // shifting.
    if (options.shiftEye) view.eye.x += 0.02f;
    Light light = light_;
    if (options.mirrorLight) light.towardLight.x = -light.towardLight.x;
    const Mat4 v = lookAt(view);
    // The aspect is width over height: 1280 x 960 gives 1.333.
    const Mat4 p = perspective(view, float(width) / float(height));

    glEnable(GL_DEPTH_TEST);
    litProgram_.use();
    litProgram_.setMat4("uView", v.data());
    litProgram_.setMat4("uProjection", p.data());
    litProgram_.setVec3("uEye", &view.eye.x);
    litProgram_.setVec3("uTowardLight", &light.towardLight.x);
    litProgram_.setVec3("uLightColor", &light.lightColor.x);
    litProgram_.setFloat("uAmbient", light.ambient);
    litProgram_.setFloat("uSpecular", light.specular);
    litProgram_.setFloat("uShininess", light.shininess);

    const Mat4 boardModel = translation({0, -kBoardDrop, 0});
    const std::vector<ModelPart>& boardParts = models_.board().parts;
    for (std::size_t i = 0; i < boardParts.size(); ++i) {
        // With three board parts and the swap on, part 0 gets part 2's albedo, part 1 keeps its
        // own and part 2 gets part 0's.
        const std::size_t albedoOf = options.swapBoardAlbedos ? boardParts.size() - 1 - i : i;
        drawPart(boardMesh_, boardParts[i], boardModel, boardParts[albedoOf].albedo);
    }

    // Overlays come after the board, so the board's depth hides anything below its surface, and
    // before the pieces, which cover them.
    drawOverlays(overlays, p * v);
    if (!options.drawPieces) return;

    // drawOverlays left the overlay program in use, so the lit program is made current again; the
    // uniforms set above stay with the program.
    litProgram_.use();
    for (const PieceInstance& piece : pieces) {
        const int slot = pieceSlot(piece.type);
        const ModelPart& part = models_.piece(piece.type).parts.front();
        // All black pieces share one fixed albedo; white pieces use the colour from their model's
        // material.
        const Vec3 albedo = piece.color == rules::Color::Black ? kBlackPieceAlbedo : part.albedo;
        drawPart(pieceMeshes_[std::size_t(slot)], part, pieceModelMatrix(piece), albedo);
    }
}

void Scene::drawOverlays(const std::vector<Overlay>& overlays, const Mat4& viewProjection) {
    // An empty list leaves every piece of GL state untouched.
    if (overlays.empty()) return;
    const OverlayGeometry geometry = overlayGeometry(overlays);
    const std::size_t bytes = geometry.vertices.size() * sizeof(Vec3);
    glBindVertexArray(overlayArray_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
    // The buffer only grows: a larger list reallocates it to exactly the bytes needed, a smaller
    // or equal one overwrites its start, and the ranges never reach past what this call wrote.
    if (bytes > overlayCapacity_) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), geometry.vertices.data(), GL_STREAM_DRAW);
        overlayCapacity_ = bytes;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), geometry.vertices.data());
    }

    // Blended over the board without depth writes: the board hides items below its surface and
    // the pieces drawn later cover them. The target's alpha is kept, so images stay opaque.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Depth testing stays on from draw; only writes are turned off.
    glDepthMask(GL_FALSE);
    overlayProgram_.use();
    overlayProgram_.setMat4("uViewProjection", viewProjection.data());
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        overlayProgram_.setVec3("uColor", colourChannels(overlays[i].colour).data());
        overlayProgram_.setFloat("uAlpha", overlays[i].alpha);
        const auto [first, count] = geometry.ranges[i];
        // Empty ranges, such as those of unknown kinds, are skipped.
        if (count > 0) glDrawArrays(GL_TRIANGLES, first, count);
    }
    // Depth writes and blending are restored for the pieces that follow.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

Image Scene::renderToImage(const Camera& camera, const std::vector<Overlay>& overlays, int width, int height,
                           DrawOptions options) {
    // The target lives only for this call, and draw's viewport starts at its origin.
    OffscreenFramebuffer target(width, height, 4);
    target.bind();
    draw(camera, overlays, width, height, options);
    return target.readBack();
}

// The default camera with no overlays.
void Scene::drawDefault(int width, int height, DrawOptions options) {
    draw(defaultCamera(), {}, width, height, options);
}

Image renderSceneToImage(Scene& scene, int width, int height, DrawOptions options) {
    return scene.renderToImage(defaultCamera(), {}, width, height, options);
}

}  // namespace chess
