#pragma once

#include <array>
#include <cstdint>

#include "board/gl/gl.h"
#include "board/image.h"

namespace chess {

// A render target of its own: colour (RGBA8) and depth (24 bits) renderbuffers, with
// samples ≥ 2 multisampled, plus a single-sample resolve target through which every
// read-back goes. Built for one render and destroyed right after.
class OffscreenFramebuffer {
public:
    // Throws std::runtime_error "offscreen framebuffer WxH with N samples is incomplete".
    OffscreenFramebuffer(int width, int height, int samples);
    OffscreenFramebuffer(const OffscreenFramebuffer&) = delete;
    OffscreenFramebuffer& operator=(const OffscreenFramebuffer&) = delete;
    ~OffscreenFramebuffer();

    // Binds the target for drawing and sets the viewport to all of it.
    void bind() const;
    // The whole image, top row first; leaves framebuffer 0 bound.
    Image readBack() const;
    // One pixel (x, y from the top) as RGBA, resolved and read alone; leaves framebuffer 0 bound.
    std::array<std::uint8_t, 4> readPixel(int x, int y) const;
    void release();

    int width() const { return width_; }
    int height() const { return height_; }

private:
    void resolve(GLint x, GLint y, GLint w, GLint h) const;

    int width_;
    int height_;
    GLuint framebuffer_ = 0;
    GLuint colourBuffer_ = 0;
    GLuint depthBuffer_ = 0;
    GLuint resolveFramebuffer_ = 0;
    GLuint resolveColourBuffer_ = 0;
};

// The window's back buffer (framebuffer 0), width x height from the bottom-left corner, as the
// window shows it: its samples resolved into a single-sample target, then read, top row first.
// Read straight, a multisampled back buffer gives unresolved, hard-edged pixels on some
// drivers. Leaves framebuffer 0 bound. Throws std::runtime_error when the target cannot be made.
Image readWindowFrame(int width, int height);

}  // namespace chess
