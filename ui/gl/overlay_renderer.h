#pragma once

#include <cstdint>
#include <vector>

#include "board/gl/gl.h"
#include "board/gl/gl_shader.h"
#include "board/image.h"
#include "ui/gl/glyph_pipeline.h"
#include "ui/shell/draw_item.h"
#include "ui/text/text_atlas.h"

namespace chess::ui {

// Draws the shell's draw list over the 3D view: rounded rectangles by a distance
// coverage shader, labels as SDF text, and one scissor clip at a time. Items are in
// points and drawn in framebuffer pixels (scale = pixels per point), origin top-left.
// The atlas must outlive the renderer; the GL context must be current throughout.
class OverlayRenderer {
public:
    // Throws std::runtime_error when the image is not the atlas's size, or when a
    // shader does not build; nothing it made survives.
    OverlayRenderer(const TextAtlas& atlas, const Image& image);
    OverlayRenderer(const OverlayRenderer&) = delete;
    OverlayRenderer& operator=(const OverlayRenderer&) = delete;
    ~OverlayRenderer();

    // Afterwards: viewport (0, 0, W, H), scissor test and blending off, all colour
    // channels writable, depth test as before, no vertex array or texture bound.
    void draw(const std::vector<DrawItem>& items, int framebufferWidth, int framebufferHeight, float scale) const;

    // In pixels; nothing for w or h ≤ 0 or alpha ≤ 0. The radius is limited to half the
    // shorter side; the edge is one pixel soft.
    void drawRoundedRect(float x, float y, float w, float h, std::uint32_t colour, int framebufferWidth,
                         int framebufferHeight, float radius, float alpha) const;
    // The item's lines wrapped to its width and centred vertically in its rectangle.
    void drawLabel(const DrawItem& item, int framebufferWidth, int framebufferHeight, float scale) const;

private:
    const TextAtlas* atlas_;
    GlyphPipeline glyphs_;
    ShaderProgram rectProgram_;
    GLuint rectVertexArray_ = 0;
    GLuint rectVertexBuffer_ = 0;
};

}  // namespace chess::ui
