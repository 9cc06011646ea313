/*
 * Turns laid-out text into one batch of textured triangles sampled from a signed-distance field.
 * The constructor checks the atlas image against the atlas's declared size, copies its red channel
 * into a single-channel GL texture, and sets up a vertex array with position and atlas-coordinate
 * attributes. draw builds six vertices per visible glyph, sets the shader uniforms from the atlas
 * and the text size, and issues one draw call. The texture, vertex array and buffer are made in
 * the constructor and deleted in the destructor, so a GL context must be current for both.
 */
#include "ui/gl/glyph_pipeline.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace chess::ui {
namespace {

// Pixel positions, y downward from the top of the viewport.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aAtlas;
uniform vec2 uViewport;
out vec2 vAtlas;
void main() {
    vec2 clip = aPosition / uViewport * 2.0 - 1.0;
    gl_Position = vec4(clip.x, -clip.y, 0.0, 1.0);
    vAtlas = aAtlas;
}
)";

// Four samples a quarter pixel around the centre, each smoothed over a quarter pixel
// of the field, give about one pixel of antialiasing at every size.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vAtlas;
uniform sampler2D uAtlas;
uniform vec3 uColour;
uniform float uOnEdge;
uniform float uHalfSample;
uniform float uSubOffset;
uniform float uHardEdge;
out vec4 fragColour;
float edge(vec2 at) {
    float f = texture(uAtlas, at).r;
    return uHardEdge > 0.5 ? step(uOnEdge, f) : smoothstep(uOnEdge - uHalfSample, uOnEdge + uHalfSample, f);
}
void main() {
    float d = uSubOffset;
    float coverage = 0.25 * (edge(vAtlas + vec2(-d, -d)) + edge(vAtlas + vec2(d, -d)) +
                             edge(vAtlas + vec2(-d, d)) + edge(vAtlas + vec2(d, d)));
    fragColour = vec4(uColour, coverage);
}
)";

// Position (x, y) and atlas coordinate (u, v) of one vertex.
struct GlyphVertex {
    // Four packed floats: the stride is sizeof(GlyphVertex) and the second attribute starts at
    // offsetof(GlyphVertex, u), which is what the constructor's attribute pointers rely on.
    float x, y, u, v;
};

}  // namespace

GlyphPipeline::GlyphPipeline(const TextAtlas& atlas, const Image& image)
    : atlas_(&atlas), program_(kVertexShader, kFragmentShader) {
    // A mismatch would make the texel copy below walk the image with the wrong row length, so it
    // is rejected before any texture is made.
    if (image.width != atlas.size || image.height != atlas.size) {
        throw std::runtime_error("the text atlas image is " + std::to_string(image.width) + "x" +
                                 std::to_string(image.height) + ", its JSON says " + std::to_string(atlas.size));
    }
    // The field lives in the red channel; one byte a texel is all the shader reads.
    const std::size_t texels = std::size_t(atlas.size) * std::size_t(atlas.size);
    std::vector<std::uint8_t> field(texels);
    // The image is read as four bytes a texel, so pixels must hold at least size*size*4 bytes;
    // only the first byte of each is kept, e.g. texel 3 takes byte 12.
    for (std::size_t i = 0; i < texels; ++i) field[i] = image.pixels[i * 4];

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // One-byte rows are not 4-byte aligned when the size isn't a multiple of 4; alignment 1 makes
    // GL read them tightly, and the default 4 is put back after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.size, atlas.size, 0, GL_RED, GL_UNSIGNED_BYTE, field.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Linear filtering interpolates distances between texels, which keeps scaled edges smooth;
    // clamping stops glyphs at the atlas border from sampling the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GlyphVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GlyphVertex),
                          reinterpret_cast<const void*>(offsetof(GlyphVertex, u)));
    glBindVertexArray(0);
}

GlyphPipeline::~GlyphPipeline() {
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteTextures(1, &texture_);
}

void GlyphPipeline::draw(const TextLayout& layout, int framebufferWidth, int framebufferHeight, int hardEdge, float x,
                         float y, const std::array<float, 3>& colour) const {
    const TextAtlas& atlas = *atlas_;
    // Glyph metrics are in atlas pixels at emPx; e.g. a 24 px layout from a 48 px atlas gives
    // scale 0.5, so a glyph 40 texels wide covers 20 pixels.
    const float scale = layout.px / float(atlas.emPx);
    const float side = float(atlas.size);

    std::vector<GlyphVertex> vertices;
    vertices.reserve(layout.glyphs.size() * 6);
    for (const PlacedGlyph& placed : layout.glyphs) {
        const Glyph& g = *placed.glyph;
        // Glyphs with no bitmap, such as spaces, keep their place in the layout but need no quad.
        if (g.w == 0 || g.h == 0) continue;
        const float left = (x + placed.x) + float(g.xoff) * scale;
        const float top = (y + placed.y) + float(g.yoff) * scale;
        const float right = left + float(g.w) * scale;
        const float bottom = top + float(g.h) * scale;
        const float u0 = float(g.x) / side;
        const float v0 = float(g.y) / side;
        // The sum is taken in 64 bits so x + w cannot overflow before it becomes a float.
        const float u1 = float(std::int64_t(g.x) + g.w) / side;
        const float v1 = float(std::int64_t(g.y) + g.h) / side;
        const GlyphVertex topLeft{left, top, u0, v0}, topRight{right, top, u1, v0};
        const GlyphVertex bottomRight{right, bottom, u1, v1}, bottomLeft{left, bottom, u0, v1};
        // Two triangles per glyph, matching the reservation of six vertices each.
        vertices.insert(vertices.end(), {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft});
    }
    // Returning here leaves the program, buffers and all GL state untouched.
    if (vertices.empty()) return;

    program_.use();
    const float viewport[2] = {float(framebufferWidth), float(framebufferHeight)};
    program_.setVec2("uViewport", viewport);
    program_.setVec3("uColour", colour.data());
    // Only the value 1 selects the hard cut; any other value smooths.
    program_.setFloat("uHardEdge", hardEdge == 1 ? 1.0f : 0.0f);
    // The edge threshold is stored as a byte; dividing by 255 puts it on the texture's 0–1 scale.
    program_.setFloat("uOnEdge", float(atlas.onEdge) / 255.0f);
    // A quarter of a screen pixel measured in atlas texels: at scale 0.5 one screen pixel spans 2
    // texels, so this is 0.5.
    const float quarterPixel = (1.0f / scale) * 0.25f;  // in atlas pixels
    // distanceScale turns a texel distance into field units; e.g. distanceScale 32 and a quarter
    // pixel of 0.5 texel give a smoothing half-width of 16/255 either side of the edge.
    program_.setFloat("uHalfSample", float(atlas.distanceScale) * quarterPixel / 255.0f);
    // The same quarter pixel in 0–1 texture coordinates, e.g. 0.5 texel on a 512-texel atlas is
    // about 0.00098.
    program_.setFloat("uSubOffset", quarterPixel / side);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Re-uploaded on every call because the vertices change with each layout.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GlyphVertex)), vertices.data(), GL_STREAM_DRAW);

    // Depth test and blending are recorded here so they can be put back after the draw.
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST);
    const bool blend = glIsEnabled(GL_BLEND);
    // Depth testing is off so text lies over whatever the 3D view drew; blending applies the
    // shader's coverage as alpha.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
    if (depthTest) glEnable(GL_DEPTH_TEST);
    if (!blend) glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace chess::ui
