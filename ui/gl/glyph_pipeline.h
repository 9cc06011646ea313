#pragma once

#include <array>

#include "board/gl/gl.h"
#include "board/gl/gl_shader.h"
#include "board/image.h"
#include "ui/text/text_atlas.h"
#include "ui/text/text_layout.h"

namespace chess::ui {

// Draws laid-out text as signed-distance-field glyph quads from a one-channel copy
// of the atlas image. Needs the GL context current from construction to destruction.
class GlyphPipeline {
public:
    // Throws std::runtime_error when the image is not the atlas's size, or when the
    // shader does not build.
    GlyphPipeline(const TextAtlas& atlas, const Image& image);
    GlyphPipeline(const GlyphPipeline&) = delete;
    GlyphPipeline& operator=(const GlyphPipeline&) = delete;
    ~GlyphPipeline();

    // One draw call for all glyphs of the layout, its top-left corner at (x, y) in
    // framebuffer pixels (origin top-left). hardEdge 1 cuts the field without
    // smoothing. Restores depth test and blending; a layout without visible glyphs
    // changes no GL state.
    void draw(const TextLayout& layout, int framebufferWidth, int framebufferHeight, int hardEdge, float x, float y,
              const std::array<float, 3>& colour) const;

private:
    const TextAtlas* atlas_;
    ShaderProgram program_;
    GLuint texture_ = 0;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
};

}  // namespace chess::ui
