/*
 * Renders the shared Scene offscreen through a headless GL context and compares pixels with the
 * CPU shading model; it also checks placement, overlay geometry and colour helpers that need no
 * context. SceneTest builds one Scene with no pieces per suite, only after GlTest has made the
 * context current, and destroys it before the context goes, so its GL objects are freed while a
 * context still exists. Every render uses the default camera at 640 by 480, and helpers project a
 * world point to its pixel and read that pixel back as 0..1 RGB. Tests that fill scene_->pieces
 * clear them right after rendering, so later tests start from an empty board.
 */
#include "board/gl/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "board/shading.h"
#include "tests/support/gl_context.h"

namespace chess {
namespace {

// Built assets are read from the assets folder under the directory the build passes in as
// ZIRN_BUILD_DIR.
const std::filesystem::path kAssets = std::filesystem::path(ZIRN_BUILD_DIR) / "assets";
constexpr int kWidth = 640, kHeight = 480;
constexpr Vec3 kUp{0, 1, 0};

class SceneTest : public GlTest {
protected:
    // The base class must run first: the Scene constructor needs a current GL context.
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        scene_ = std::make_unique<Scene>(kAssets, std::vector<PieceInstance>{});
    }
    // Teardown runs in reverse order, so the Scene's GL resources are released while the context
    // is still alive.
    static void TearDownTestSuite() {
        scene_.reset();
        GlTest::TearDownTestSuite();
    }

    // Both defaults give a board with no overlays and the renderer's default options.
    Image render(DrawOptions options = {}, const std::vector<Overlay>& overlays = {}) {
        return scene_->renderToImage(defaultCamera(), overlays, kWidth, kHeight, options);
    }

    // One Scene is shared by every test in the suite. Tests that change its pieces must restore
    // them.
    static inline std::unique_ptr<Scene> scene_;
};

// The pixel under a world point in the default view.
std::pair<int, int> pixelOf(Vec3 point) {
    // floor picks the pixel that contains the projected point. A plain int cast rounds toward
    // zero, which differs for negative coordinates.
    const PixelPoint p = defaultCamera().project(point, kWidth, kHeight);
    return {int(std::floor(p.x)), int(std::floor(p.y))};
}

Vec3 colourAt(const Image& image, Vec3 point) {
    const auto [x, y] = pixelOf(point);
    // Pixels are RGBA bytes, four per pixel, as the loop in the clear test shows. Dividing by 255
    // gives the 0..1 scale that shadeColour returns.
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

// `what` is attached to each failing component so the case and square can be identified.
void expectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// dx and dz shift the point within the square. y = 0 is the playing surface the lighting tests
// sample.
Vec3 onSquare(int square, float dx = 0, float dz = 0) {
    const SquareXZ c = centreOfSquare(square);
    return {c.x + dx, 0, c.z + dz};
}

TEST_F(SceneTest, ClearOnlyGivesTheClearColourEverywhere) {
    DrawOptions options;
    options.clearOnly = true;
    // drawPieces is set as well, to show that clearOnly wins over it.
    options.drawPieces = true;
    const Image image = render(options);
    ASSERT_TRUE(image.wellFormed());
    // Steps over whole RGBA pixels. Every pixel must equal the clear colour exactly, with alpha
    // 255.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        ASSERT_EQ((std::array<int, 4>{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]}),
                  (std::array<int, 4>{42, 45, 51, 255}))
            << "pixel " << i / 4;
}

// The playing surface is lit as the CPU model says, at y = 0 (the board is drawn 0.02 below
// its modelled height), with the woods, the light and the eye as the options say.
TEST_F(SceneTest, BoardPixelsMatchTheLightingModel) {
    struct Case {
        const char* name;
        DrawOptions options;
    };
    // Each variant turns on a single option, so a mismatch points to that option alone.
    DrawOptions swapped, mirrored, shifted;
    swapped.swapBoardAlbedos = true;
    mirrored.mirrorLight = true;
    shifted.shiftEye = true;
    for (const Case& c : {Case{"plain", {}}, Case{"swapped woods", swapped}, Case{"mirrored light", mirrored},
                          Case{"shifted eye", shifted}}) {
        const Image image = render(c.options);
        Light light = defaultLight();
        // The expected light is mirrored in x the same way mirrorLight is expected to mirror it in
        // the renderer.
        if (c.options.mirrorLight) light.towardLight.x = -light.towardLight.x;
        Vec3 eye = defaultCamera().eye;
        // The shifted eye moves 0.02 in x. It changes both the specular term and where each point
        // projects.
        if (c.options.shiftEye) eye.x += 0.02f;
        Camera camera = defaultCamera();
        camera.eye = eye;
        // square % 8 and square / 8 are the two board coordinates; for example, 28 gives (4, 3).
        // The chosen squares are the two corners and four around the centre.
        for (int square : {0, 27, 28, 36, 63}) {
            // Using != flips the expected wood whenever swapBoardAlbedos is on.
            const bool walnut = isDarkSquare(square % 8, square / 8) != c.options.swapBoardAlbedos;
            const Vec3 point = onSquare(square);
            // Projects with the camera moved to the shifted eye, because the renderer draws from
            // there.
            const PixelPoint p = camera.project(point, kWidth, kHeight);
            const std::uint8_t* px = image.pixel(int(p.x), int(p.y));
            // A tolerance of 3/255 allows a few byte steps of rounding between the GPU and CPU
            // shading.
            const Vec3 expected = shadeColour(walnut ? kWalnut : kMaple, kUp, point, eye, light);
            expectNear({px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f}, expected, 3 / 255.0f,
                       std::string(c.name) + " square " + std::to_string(square));
        }
    }
}

TEST_F(SceneTest, TheSquaresLieWhereTheBoardPlaneIs) {
    // Near each corner of each square, 0.025 from its centre, the wood is the square's own.
    // A board not lowered to y = 0 would show a neighbour's wood at some of these points.
    const Image image = render();
    const Light light = defaultLight();
    // 64 squares with four offsets each, so 256 sample points in all.
    for (int square = 0; square < 64; ++square)
        for (float dx : {-0.025f, 0.025f})
            for (float dz : {-0.025f, 0.025f}) {
                const Vec3 point = onSquare(square, dx, dz);
                const bool walnut = isDarkSquare(square % 8, square / 8);
                const Vec3 seen = colourAt(image, point);
                const Vec3 expected = shadeColour(walnut ? kWalnut : kMaple, kUp, point, defaultCamera().eye, light);
                // Only red is compared. The two woods differ by more than 0.05 in red (0x6B
                // against 0xE6 in squareColour), so a neighbour's wood would fail.
                ASSERT_NEAR(seen.x, expected.x, 0.05f) << "square " << square << " dx " << dx << " dz " << dz;
            }
}

TEST_F(SceneTest, OverlaysBlendTheirDisplayColourAndKeepTheImageOpaque) {
    const Vec3 point = onSquare(27);
    // The centre sits 0.001 above the surface, so the overlay is in front of the board. The colour
    // bytes are 127, 214, 245, and the alpha is 1.
    Overlay solid{OverlayKind::Square, {point.x, 0.001f, point.z}, 0, 0, 0x7FD6F5, 1.0f, 0, 0};
    Overlay half = solid;
    half.alpha = 0.5f;
    // The board's own colour at the point, with no overlay. It is the reference for blending and
    // hiding.
    const Vec3 board = colourAt(render(), point);

    Image image = render({}, {solid});
    // A fully opaque overlay shows its colour bytes exactly, within 1.5/255.
    expectNear(colourAt(image, point), {127 / 255.0f, 214 / 255.0f, 245 / 255.0f}, 1.5f / 255, "solid");
    image = render({}, {half});
    // At alpha 0.5 the result is the even mix of the displayed board colour and the overlay
    // colour.
    expectNear(colourAt(image, point), board * 0.5f + Vec3{127 / 255.0f, 214 / 255.0f, 245 / 255.0f} * 0.5f, 2 / 255.0f,
               "half");
    const auto [x, y] = pixelOf(point);
    // Even a half-transparent overlay leaves the written alpha at 255.
    EXPECT_EQ(image.pixel(x, y)[3], 255);

    // Below the board's surface an item is hidden; an unknown kind draws nothing.
    Overlay buried = solid;
    // The item is moved 0.01 below the surface, so the board should cover it.
    buried.centre.y = -0.01f;
    Overlay unknown = solid;
    // Kind 4 lies past the four kinds (Ring, Disc, Square, Rect) used elsewhere.
    unknown.kind = OverlayKind(4);
    // Both items together must leave the board colour unchanged.
    expectNear(colourAt(render({}, {buried, unknown}), point), board, 1 / 255.0f, "hidden");
}

TEST_F(SceneTest, BlackPiecesTakeTheFixedDarkAlbedo) {
    // The top of a pawn's head faces up: it is lit like a flat surface with the piece's albedo.
    const float top = pieceHeight(rules::PieceType::Pawn) - 0.0005f;
    DrawOptions options;
    options.drawPieces = true;
    // The coordinates (2, 3) and (5, 3) fall on squares 26 and 29 (3 * 8 + 2 and 3 * 8 + 5), which
    // the samples below use.
    scene_->pieces = {{2, 3, rules::Color::Black, rules::PieceType::Pawn, {}},
                      {5, 3, rules::Color::White, rules::PieceType::Pawn, {}}};
    const Image image = render(options);
    // Cleared right after rendering, so the shared scene is empty again even if an expectation
    // below fails.
    scene_->pieces.clear();
    const Vec3 eye = defaultCamera().eye;
    const Vec3 blackTop = onSquare(26) + Vec3{0, top, 0};
    const Vec3 whiteTop = onSquare(29) + Vec3{0, top, 0};
    const Vec3 pawnAlbedo = scene_->models().piece(rules::PieceType::Pawn).parts.front().albedo;
    // This constant is srgbToLinear(0x3B2B22), as the palette test checks. Black pieces use it
    // regardless of the model's own albedo.
    expectNear(colourAt(image, blackTop),
               shadeColour({0.043735f, 0.024158f, 0.015996f}, kUp, blackTop, eye, defaultLight()), 0.03f, "black");
    // White pieces keep the albedo of the pawn model's first part.
    expectNear(colourAt(image, whiteTop), shadeColour(pawnAlbedo, kUp, whiteTop, eye, defaultLight()), 0.03f, "white");
    // Without the flag the pieces are not drawn.
    EXPECT_GT(std::abs(colourAt(render(), blackTop).x - colourAt(image, blackTop).x), 0.05f);
}

TEST_F(SceneTest, AnUnknownPieceTypeThrowsAfterTheBoardIsDrawn) {
    DrawOptions options;
    options.drawPieces = true;
    // Type 7 lies outside the 1..6 range used by the placement test.
    scene_->pieces = {{0, 0, rules::Color::White, rules::PieceType(7), {}}};
    try {
        render(options);
        FAIL() << "drawn";
    } catch (const std::runtime_error& e) {
        // The message names the type's number.
        EXPECT_STREQ(e.what(), "no asset for piece type 7");
    }
    scene_->pieces.clear();
    // After the throw, the framebuffer binding must be back to the default (0). This shows the
    // render leaves no offscreen target bound on its error path.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);  // the offscreen target is gone
}

TEST_F(SceneTest, MissingAssetsFailTheConstructionWithTheAssetMessage) {
    // A path under the temporary directory that is expected not to exist.
    const std::filesystem::path nowhere = std::filesystem::temp_directory_path() / "zirn-no-assets";
    try {
        Scene scene(nowhere);
        FAIL() << "built";
    } catch (const std::runtime_error& e) {
        // The first asset the constructor asks for is board/board.glb under the given root.
        EXPECT_EQ(std::string(e.what()), "glTF file not found: " + (nowhere / "board/board.glb").string());
    }
}

// Pure matrix checks with no GL context: each colour and each type 1..6 is placed on the square at
// (6, 0).
TEST(ScenePlacement, AWhiteKnightAloneIsTurnedToFaceBlack) {
    for (rules::Color colour : {rules::Color::White, rules::Color::Black})
        for (int type = 1; type <= 6; ++type) {
            // The offset {0.01, 0.02, -0.03} must land in the translation column added to the
            // square's centre.
            const PieceInstance piece{6, 0, colour, rules::PieceType(type), {0.01f, 0.02f, -0.03f}};
            const Mat4 m = pieceModelMatrix(piece);
            // Only the white knight is turned.
            const bool turned = colour == rules::Color::White && type == int(rules::PieceType::Knight);
            const SquareXZ g1 = squareCentre(6, 0);
            EXPECT_FLOAT_EQ(m.at(0, 3), g1.x + 0.01f);
            EXPECT_FLOAT_EQ(m.at(1, 3), 0.02f);
            EXPECT_FLOAT_EQ(m.at(2, 3), g1.z - 0.03f);
            // The turn is a half turn about y: the x and z diagonal entries become -1 while y
            // stays 1.
            EXPECT_EQ(m.at(0, 0), turned ? -1 : 1);
            EXPECT_EQ(m.at(2, 2), turned ? -1 : 1);
            EXPECT_EQ(m.at(1, 1), 1);
        }
}

TEST(ScenePlacement, NormalMatrixUndoesScaleAndKeepsRotation) {
    Mat4 m = Mat4::identity();
    m.at(0, 0) = 2;  // stretch x
    m.at(0, 3) = 5;  // translation plays no part
    // The normal matrix is the inverse transpose of the upper 3x3. Stretching x by 2 gives 0.5
    // there, and the translation is ignored.
    const std::array<float, 9> n = normalMatrix(m);
    EXPECT_FLOAT_EQ(n[0], 0.5f);
    EXPECT_FLOAT_EQ(n[4], 1);
    EXPECT_FLOAT_EQ(n[8], 1);
    const PieceInstance knight{0, 0, rules::Color::White, rules::PieceType::Knight, {}};
    const std::array<float, 9> turned = normalMatrix(pieceModelMatrix(knight));
    // For the turned knight the rotation is its own inverse transpose, so the same half turn comes
    // back.
    EXPECT_EQ(turned, (std::array<float, 9>{-1, 0, 0, 0, 1, 0, 0, 0, -1}));
}

TEST(ScenePlacement, OverlayShapesHaveTheirVertexCounts) {
    std::vector<Overlay> items(5);
    items[0].kind = OverlayKind::Ring;
    items[1].kind = OverlayKind::Disc;
    items[2].kind = OverlayKind::Square;
    items[3].kind = OverlayKind::Rect;
    items[4].kind = OverlayKind(4);
    for (Overlay& item : items) {
        item.centre = {0.1f, 0.005f, -0.2f};
        item.outerRadius = 0.028f;
        item.innerRadius = 0.022f;
        item.halfWidth = 0.258f;
        item.halfDepth = 0.008f;
    }
    // Ranges are (first vertex, count) pairs laid end to end: ring 0+384, disc 384+192, square
    // 576+6, rect 582+6. The unknown kind gets 588 with 0 vertices.
    const OverlayGeometry g = overlayGeometry(items);
    const std::vector<std::pair<int, int>> expected = {{0, 384}, {384, 192}, {576, 6}, {582, 6}, {588, 0}};
    EXPECT_EQ(g.ranges, expected);
    ASSERT_EQ(g.vertices.size(), 588u);
    // Every vertex keeps the item's centre height.
    for (const Vec3& v : g.vertices) EXPECT_EQ(v.y, 0.005f);
    // Ring points lie on their circles; the rectangle spans its half extents.
    for (int i = 0; i < 384; ++i) {
        const float r = std::hypot(g.vertices[std::size_t(i)].x - 0.1f, g.vertices[std::size_t(i)].z + 0.2f);
        EXPECT_TRUE(std::abs(r - 0.028f) < 1e-5f || std::abs(r - 0.022f) < 1e-5f) << i;
    }
    // Vertex 582 starts the rectangle at centre.x - halfWidth, and vertex 584 is at centre.z +
    // halfDepth.
    EXPECT_FLOAT_EQ(g.vertices[582].x, 0.1f - 0.258f);
    EXPECT_FLOAT_EQ(g.vertices[584].z, -0.2f + 0.008f);
}

TEST(SceneColours, PaletteAndConversions) {
    EXPECT_TRUE(isDarkSquare(0, 0));
    EXPECT_FALSE(isDarkSquare(1, 0));
    // squareColour takes 0..63. Squares 0 and 63 share the dark colour, and square 1 has the light
    // one.
    EXPECT_EQ(squareColour(0), 0x6B4A32u);
    EXPECT_EQ(squareColour(1), 0xE6D3B0u);
    EXPECT_EQ(squareColour(63), 0x6B4A32u);
    // #3B2B22 is the black pieces' albedo in linear light, and back.
    expectNear(srgbToLinear(0x3B2B22), {0.043735f, 0.024158f, 0.015996f}, 1e-5f, "linear");
    expectNear(linearToSrgb(srgbToLinear(0x7FD6F5)), {127 / 255.0f, 214 / 255.0f, 245 / 255.0f}, 1e-5f, "round trip");
    // Small linear values use the straight segment: 0.001 * 12.92 = 0.01292. A value of 1 maps to
    // 1.
    expectNear(linearToSrgb({0.001f, 0, 1}), {0.01292f, 0, 1}, 1e-5f, "ends");
    // mixColour moves linearly toward the hex colour by the weight: a quarter of the way from blue
    // to red gives {0.25, 0, 0.75}.
    expectNear(mixColour({0, 0, 1}, 0xFF0000, 0.25f), {0.25f, 0, 0.75f}, 1e-6f, "mix");
    const Light light = defaultLight();
    // The default light direction is a unit vector.
    expectNear(light.towardLight, {-0.336861f, 0.842152f, 0.421076f}, 1e-6f, "light");
    // Facing away from the light: ambient only, no highlight.
    expectNear(shadeColour(kMaple, {0, -1, 0}, {}, {0, 1, 0}, light), linearToSrgb(kMaple * 0.24f), 1e-6f, "away");
}

}  // namespace
}  // namespace chess
