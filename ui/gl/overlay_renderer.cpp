/*
 * Draws the shell's draw list as a 2D overlay in framebuffer pixels. draw walks the items in order
 * and scales each from points to pixels: rounded rectangles go through a signed-distance shader
 * over a quad one pixel larger than the shape, labels are wrapped, aligned and handed to the glyph
 * pipeline, and clip items switch a scissor rectangle on or off. Before the walk it masks alpha
 * writes, disables depth testing and enables blending; afterwards it restores the colour mask and
 * depth test and turns blending and scissor off. The rectangle program, vertex array and buffer
 * belong to the renderer, the text texture to its GlyphPipeline.
 */
#include "ui/gl/overlay_renderer.h"

#include <algorithm>
#include <cmath>

#include "board/palette.h"
#include "ui/text/text_layout.h"

namespace chess::ui {
namespace {

// Maps pixel coordinates (y down) to clip space, flipping y, and passes the pixel position on so
// the fragment shader can measure its distance to the shape.
constexpr const char* kRectVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
uniform vec2 uViewport;
out vec2 vPixel;
void main() {
    vec2 clip = aPosition / uViewport * 2.0 - 1.0;
    gl_Position = vec4(clip.x, -clip.y, 0.0, 1.0);
    vPixel = aPosition;
}
)";

// Coverage from the signed distance to the rounded rectangle: one pixel of soft edge.
constexpr const char* kRectFragmentShader = R"(#version 330 core
in vec2 vPixel;
uniform vec2 uCentre;
uniform vec2 uHalf;
uniform float uRadius;
uniform vec3 uColour;
uniform float uAlpha;
out vec4 fragColour;
void main() {
    vec2 q = abs(vPixel - uCentre) - uHalf + vec2(uRadius, uRadius);
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - uRadius;
    float coverage = clamp(0.5 - distance, 0.0, 1.0);
    fragColour = vec4(uColour, uAlpha * coverage);
}
)";

// Ordinary over compositing: source weighted by its alpha, destination by one minus it.
void enableBlending() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

// glyphs_ is declared before rectProgram_, so a bad atlas image throws before the rectangle shader
// is compiled.
OverlayRenderer::OverlayRenderer(const TextAtlas& atlas, const Image& image)
    : atlas_(&atlas), glyphs_(atlas, image), rectProgram_(kRectVertexShader, kRectFragmentShader) {
    glGenVertexArrays(1, &rectVertexArray_);
    glGenBuffers(1, &rectVertexBuffer_);
    glBindVertexArray(rectVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, rectVertexBuffer_);
    glEnableVertexAttribArray(0);
    // Attribute 0 is a tightly packed pixel position, two floats a vertex.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

// The glyph pipeline, built first, goes last with the members.
OverlayRenderer::~OverlayRenderer() {
    glDeleteBuffers(1, &rectVertexBuffer_);
    glDeleteVertexArrays(1, &rectVertexArray_);
}

void OverlayRenderer::draw(const std::vector<DrawItem>& items, int framebufferWidth, int framebufferHeight,
                           float scale) const {
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    // Alpha writes are masked so blending leaves the framebuffer's alpha channel unchanged; all
    // four channels are made writable again at the end.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    enableBlending();

    for (const DrawItem& item : items) {
        const UiRect& r = item.rect;
        switch (item.kind) {
            case DrawKind::RoundedRect:
                // Radius is scaled along with the rectangle; e.g. at scale 2 a 10-point radius
                // becomes 20 pixels.
                drawRoundedRect(r.x * scale, r.y * scale, r.w * scale, r.h * scale, item.colour, framebufferWidth,
                                framebufferHeight, item.radius * scale, item.alpha);
                break;
            case DrawKind::Label:
                drawLabel(item, framebufferWidth, framebufferHeight, scale);
                // Reapplies blending and its function once the label has been drawn.
                enableBlending();
                break;
            case DrawKind::PushClip: {
                // Whole pixels that cover the clip; GL counts rows from the bottom.
                const int x0 = int(std::floor(r.x * scale));
                const int x1 = int(std::ceil((r.x + r.w) * scale));
                const int y0 = int(std::floor(r.y * scale));
                const int y1 = int(std::ceil((r.y + r.h) * scale));
                glEnable(GL_SCISSOR_TEST);
                // GL's scissor counts from the bottom: with height 600 and pixel rows 100 to 150,
                // the box starts 450 rows up and is 50 tall.
                glScissor(x0, framebufferHeight - y1, x1 - x0, y1 - y0);
                break;
            }
            // A pop turns the scissor off rather than restoring an outer clip, so clips do not
            // nest.
            case DrawKind::PopClip: glDisable(GL_SCISSOR_TEST); break;
        }
    }

    // Scissor ends off even when the list finishes inside a clip.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (depthTest) glEnable(GL_DEPTH_TEST);
}

void OverlayRenderer::drawRoundedRect(float x, float y, float w, float h, std::uint32_t colour, int framebufferWidth,
                                      int framebufferHeight, float radius, float alpha) const {
    // A zero-sized or fully transparent rectangle would cover nothing, so no uniforms are set and
    // no draw is made.
    if (w <= 0 || h <= 0 || alpha <= 0) return;
    // One pixel beyond the rectangle on every side holds the soft edge.
    const float left = x - 1, top = y - 1, right = x + w + 1, bottom = y + h + 1;
    const float vertices[12] = {left, top, right, top, right, bottom, left, top, right, bottom, left, bottom};

    rectProgram_.use();
    const float viewport[2] = {float(framebufferWidth), float(framebufferHeight)};
    const float centre[2] = {x + w * 0.5f, y + h * 0.5f};
    const float half[2] = {w * 0.5f, h * 0.5f};
    const auto channels = colourChannels(colour);
    rectProgram_.setVec2("uViewport", viewport);
    rectProgram_.setVec2("uCentre", centre);
    rectProgram_.setVec2("uHalf", half);
    // Clamped so the corners cannot overlap: w 40, h 10 and radius 8 give radius 5, a pill.
    rectProgram_.setFloat("uRadius", std::min(radius, std::min(w, h) * 0.5f));
    rectProgram_.setVec3("uColour", channels.data());
    rectProgram_.setFloat("uAlpha", alpha);

    glBindVertexArray(rectVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, rectVertexBuffer_);
    // The six vertices are sent again on each call.
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
}

void OverlayRenderer::drawLabel(const DrawItem& item, int framebufferWidth, int framebufferHeight, float scale) const {
    // The text size is in points; e.g. 14 points at scale 2 lays out at 28 pixels.
    const float px = item.textSize * scale;
    if (px <= 0 || item.text.empty()) return;
    const UiRect& r = item.rect;
    const float width = r.w * scale;
    // The small excess keeps a line that fills the width exactly from wrapping on rounding.
    TextLayout layout = layOutText(*atlas_, item.text.size(), item.text.data(), {kLineFactor, true}, px, width + 0.01f);

    // The block of lines is centred vertically in the item, overflowing equally when taller.
    const float ox = r.x * scale;
    // E.g. rect y 10, h 40 at scale 1 with a 60-pixel block gives oy = -10 + 10 = 0, so the block
    // overflows by 10 pixels above and below.
    const float oy = (r.h * scale - layout.height) * 0.5f + r.y * scale;
    const std::size_t lineCount = layout.lines.size();
    std::vector<float> offsets(lineCount, 0.0f);
    if (item.centred) {
        // Each line moves right by half its unused width; left-aligned labels keep offset 0.
        for (std::size_t i = 0; i < lineCount; ++i) offsets[i] = (width - layout.lines[i].width) * 0.5f;
    }
    // Baseline of each line's first glyph, for the underline.
    std::vector<float> baselines(lineCount, 0.0f);
    std::vector<bool> placed(lineCount, false);
    for (PlacedGlyph& glyph : layout.glyphs) {
        const float row = std::floor(glyph.y / layout.lineHeight);
        const std::size_t line = row > 0 ? (row < float(lineCount - 1) ? std::size_t(row) : lineCount - 1) : 0;
        glyph.x += offsets[line];
        if (!placed[line]) {
            placed[line] = true;
            // The first glyph met on a line fixes its baseline; later glyphs on that line are only
            // shifted.
            baselines[line] = glyph.y;
        }
    }

    // hardEdge 0: labels are drawn with the smoothed edge.
    glyphs_.draw(layout, framebufferWidth, framebufferHeight, 0, ox, oy, colourChannels(item.colour));

    if (item.underline) {
        // E.g. 30 pixels gives 2; anything under 22.5 pixels gives 1.
        const float thickness = std::max(1.0f, std::round(px / 15.0f));
        for (std::size_t i = 0; i < lineCount; ++i) {
            // Each underline starts at its line's offset, spans the line's width and sits a tenth
            // of the text size below the baseline, rounded to a whole pixel row; radius 0 and
            // alpha 1 make a solid bar.
            drawRoundedRect(ox + offsets[i], std::round(baselines[i] + oy + px * 0.1f), layout.lines[i].width,
                            thickness, item.colour, framebufferWidth, framebufferHeight, 0, 1);
        }
    }
}

}  // namespace chess::ui
