#include "ui/gl/overlay_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/assets/asset_source.h"
#include "board/gl/gl_offscreen.h"
#include "tests/support/gl_context.h"
#include "ui/text/text_atlas.h"

namespace chess::ui {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 100;
using Rgba = std::array<int, 4>;

// The generated atlas and one renderer for the whole suite, in a headless GL context.
class OverlayRendererTest : public GlTest {
protected:
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        DirectoryAssetSource source(ZIRN_BUILD_DIR "/assets");
        atlas_ = std::make_unique<TextAtlas>(TextAtlas::load(source));
        renderer_ = std::make_unique<OverlayRenderer>(*atlas_, atlas_->image);
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        atlas_.reset();
        GlTest::TearDownTestSuite();
    }

    // Draws the items at the scale over a background of dark grey with alpha 0.25,
    // and reads the image back.
    static Image render(const std::vector<DrawItem>& items, float scale = 1) {
        OffscreenFramebuffer target(kWidth, kHeight, 1);
        target.bind();
        glClearColor(0.2f, 0.2f, 0.2f, 0.25f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer_->draw(items, kWidth, kHeight, scale);
        return target.readBack();
    }

    static Rgba at(const Image& image, int x, int y) {
        const std::uint8_t* p = image.pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

    static inline std::unique_ptr<TextAtlas> atlas_;
    static inline std::unique_ptr<OverlayRenderer> renderer_;
};

const Rgba kBackground{51, 51, 51, 64};

DrawItem rect(float x, float y, float w, float h, std::uint32_t colour, float radius = 0, float alpha = 1) {
    DrawItem item;
    item.kind = DrawKind::RoundedRect;
    item.rect = {x, y, w, h};
    item.colour = colour;
    item.radius = radius;
    item.alpha = alpha;
    return item;
}

DrawItem clip(float x, float y, float w, float h) {
    DrawItem item;
    item.kind = DrawKind::PushClip;
    item.rect = {x, y, w, h};
    return item;
}

DrawItem popClip() {
    DrawItem item;
    item.kind = DrawKind::PopClip;
    return item;
}

DrawItem label(float x, float y, float w, float h, std::string text, float size, bool centred = false,
               bool underline = false) {
    DrawItem item;
    item.kind = DrawKind::Label;
    item.rect = {x, y, w, h};
    item.colour = 0xFFFFFF;
    item.text = std::move(text);
    item.textSize = size;
    item.centred = centred;
    item.underline = underline;
    return item;
}

// The bounding box of pixels whose red channel is above the background's.
struct Box {
    int left = kWidth, top = kHeight, right = -1, bottom = -1;
    bool empty() const { return right < left; }
};

Box inkBox(const Image& image) {
    Box box;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.pixel(x, y)[0] > kBackground[0] + 8) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

TEST_F(OverlayRendererTest, FillsARoundedRectangleWithItsExactColour) {
    const Image image = render({rect(10, 10, 60, 30, 0x3366CC, 8)});
    EXPECT_EQ(at(image, 40, 25), (Rgba{0x33, 0x66, 0xCC, 64}));  // alpha is never written
    EXPECT_EQ(at(image, 10, 25), (Rgba{0x33, 0x66, 0xCC, 64}));  // left edge, straight part
    EXPECT_EQ(at(image, 10, 10), kBackground);                   // the rounded corner
    EXPECT_EQ(at(image, 9, 25), kBackground);
    EXPECT_EQ(at(image, 70, 25), kBackground);

    // Half alpha over the grey background.
    const Image half = render({rect(10, 10, 60, 30, 0xFFFFFF, 0, 0.5f)});
    const Rgba blended = at(half, 40, 25);
    EXPECT_NEAR(blended[0], (255 + 51) / 2, 1);
    EXPECT_EQ(blended[3], 64);
}

TEST_F(OverlayRendererTest, ScalesPointsToPixelsAndLimitsTheRadius) {
    // Radius 0 gives square corners; points are doubled at scale 2.
    const Image square = render({rect(5, 5, 20, 10, 0xFF0000)}, 2);
    EXPECT_EQ(at(square, 10, 10), (Rgba{255, 0, 0, 64}));
    EXPECT_EQ(at(square, 49, 29), (Rgba{255, 0, 0, 64}));
    EXPECT_EQ(at(square, 50, 29), kBackground);
    EXPECT_EQ(at(square, 9, 10), kBackground);

    // A radius beyond half the shorter side makes a capsule: round ends, full middle.
    const Image capsule = render({rect(20, 20, 80, 20, 0x00FF00, 50)});
    EXPECT_EQ(at(capsule, 21, 30), (Rgba{0, 255, 0, 64}));  // next to the end's apex
    EXPECT_EQ(at(capsule, 21, 21), kBackground);
    EXPECT_EQ(at(capsule, 60, 20), (Rgba{0, 255, 0, 64}));
}

TEST_F(OverlayRendererTest, DegenerateItemsDrawNothing) {
    const Image blank =
        render({rect(10, 10, 50, 50, 0xFFFFFF, 0, 0), rect(10, 10, 0, 50, 0xFFFFFF), rect(10, 10, 50, -1, 0xFFFFFF),
                label(0, 0, 100, 50, "Zirn", 0), label(0, 0, 100, 50, "", 16), label(0, 0, 100, 50, "   ", 16)});
    EXPECT_TRUE(inkBox(blank).empty());
    EXPECT_EQ(at(blank, 20, 20), kBackground);
}

TEST_F(OverlayRendererTest, ClipsToOneScissorRectangleAtATime) {
    const DrawItem fill = rect(0, 0, kWidth, kHeight, 0xFFFFFF);
    // At scale 2, (0.3, 0.3) by 10 covers pixels 0 to 20 in both directions.
    const Image clipped = render({clip(0.3f, 0.3f, 10, 10), fill}, 2);
    EXPECT_EQ(inkBox(clipped).left, 0);
    EXPECT_EQ(inkBox(clipped).top, 0);
    EXPECT_EQ(inkBox(clipped).right, 20);
    EXPECT_EQ(inkBox(clipped).bottom, 20);

    // A second clip replaces the first rather than nesting in it.
    const Image replaced = render({clip(0, 0, 20, 20), clip(100, 50, 30, 20), fill});
    const Box box = inkBox(replaced);
    EXPECT_EQ((std::array<int, 4>{box.left, box.top, box.right, box.bottom}), (std::array<int, 4>{100, 50, 129, 69}));

    // PopClip ends clipping altogether; a list that ends inside a clip leaves none behind.
    const Image popped = render({clip(0, 0, 20, 20), popClip(), fill});
    EXPECT_EQ(at(popped, 150, 90)[0], 255);
    render({clip(0, 0, 20, 20)});
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(OverlayRendererTest, LeavesTheDocumentedState) {
    OffscreenFramebuffer target(kWidth, kHeight, 1);
    for (const bool depth : {true, false}) {
        target.bind();
        glViewport(3, 4, 5, 6);
        depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        renderer_->draw({rect(1, 1, 5, 5, 0xFFFFFF), label(0, 0, 100, 40, "Ab", 16), clip(0, 0, 10, 10)}, kWidth,
                        kHeight, 1);
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), depth ? GL_TRUE : GL_FALSE);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        GLint viewport[4], vertexArray = -1, texture = -1;
        GLboolean mask[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_EQ((std::array<GLint, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
                  (std::array<GLint, 4>{0, 0, kWidth, kHeight}));
        EXPECT_EQ(vertexArray, 0);
        EXPECT_EQ(texture, 0);
        EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    }
    glDisable(GL_DEPTH_TEST);
}

TEST_F(OverlayRendererTest, DrawsTextInsideItsLabelOnly) {
    // A label with room to spare: the text's ink lies within the item, centred vertically.
    const Image image = render({label(20, 30, 120, 40, "Zirn Chess", 16)});
    const Box box = inkBox(image);
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.left, 20);
    EXPECT_LE(box.right, 140);
    EXPECT_GE(box.top, 30);
    EXPECT_LE(box.bottom, 70);
    EXPECT_NEAR((box.top + box.bottom) * 0.5, 50, 4);
    // Glyph bodies are drawn at full strength: the letters reach white.
    int brightest = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) brightest = std::max(brightest, int(image.pixel(x, y)[0]));
    }
    EXPECT_GE(brightest, 250);

    // Centred, the same line moves right by half the room left over.
    const Image centred = render({label(20, 30, 120, 40, "Zirn Chess", 16, true)});
    const Box moved = inkBox(centred);
    EXPECT_NEAR((moved.left + moved.right) * 0.5, 80, 2);
    EXPECT_EQ(moved.top, box.top);
}

TEST_F(OverlayRendererTest, WrapsCentresAndUnderlinesLabels) {
    // Width 0 still wraps, at 0.01 pixels: one word per line, the block centred on the item.
    const Image narrow = render({label(80, 50, 0, 0, "ab cd ef", 10, true)});
    const Box words = inkBox(narrow);
    EXPECT_NEAR((words.top + words.bottom) * 0.5, 50, 3);
    EXPECT_GT(words.bottom - words.top, 2 * 12);  // three lines of 12.5 pixels
    EXPECT_NEAR((words.left + words.right) * 0.5, 80, 2);

    // The underline is one row (px 14 / 15 rounds to 1) across the line's width below the text.
    const Image plain = render({label(10, 10, 140, 40, "Underlined", 14)});
    const Image underlined = render({label(10, 10, 140, 40, "Underlined", 14, false, true)});
    const Box text = inkBox(plain);
    const Box withLine = inkBox(underlined);
    EXPECT_GT(withLine.bottom, text.bottom);
    int row = withLine.bottom;
    int lit = 0;
    for (int x = 0; x < kWidth; ++x) lit += underlined.pixel(x, row)[0] == 255;
    EXPECT_GE(lit, text.right - text.left - 2);
}

TEST_F(OverlayRendererTest, RefusesAnImageOfAnotherSize) {
    Image small;
    small.width = atlas_->size;
    small.height = atlas_->size - 1;
    small.pixels.assign(std::size_t(small.width) * std::size_t(small.height) * 4, 0);
    const std::string size = std::to_string(atlas_->size);
    try {
        OverlayRenderer renderer(*atlas_, small);
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "the text atlas image is " + size + "x" + std::to_string(atlas_->size - 1) +
                                             ", its JSON says " + size);
    }
}

}  // namespace
}  // namespace chess::ui
