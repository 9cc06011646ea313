/*
 * Provides offscreen render targets and reads their pixels back into top-down RGBA images. An
 * OffscreenFramebuffer holds colour and depth renderbuffers, multisampled when samples is 2 or
 * more, plus a single-sample resolve framebuffer. Each read blits the wanted rectangle into the
 * resolve target, reads it with glReadPixels, and for whole images reverses the row order.
 * readWindowFrame does the same for the window's back buffer through a temporary resolve target
 * that it deletes before returning or throwing.
 */
#include "board/gl/gl_offscreen.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace chess {

namespace {

// A single-sample RGBA8 colour target that multisampled images are resolved into before any
// read; returns its status and leaves it bound.
GLenum makeResolveTarget(int width, int height, GLuint& framebuffer, GLuint& colour) {
    // The new framebuffer stays bound on return, so the caller must rebind as needed; both callers
    // unbind the renderbuffer afterwards.
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

// Copies the rectangle (GL's bottom-left origin) of the bound read framebuffer's read buffer
// into the resolve target, resolving the samples, and leaves the resolve target bound for reading.
void resolveInto(GLuint resolveFramebuffer, GLint x, GLint y, GLint w, GLint h) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer);
    // The source and destination rectangles are identical, so the blit only resolves samples and
    // never scales. It copies colour only.
    glBlitFramebuffer(x, y, x + w, y + h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer);
    // A pack alignment of 1 keeps the rows read out free of padding, matching the image's rows of
    // width × 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

// The whole of the bound read framebuffer, top row first; leaves framebuffer 0 bound.
Image readWhole(int width, int height) {
    // The byte count is computed in size_t so that width × height × 4 cannot overflow int.
    Image image{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4)};
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // GL's rows run bottom up; the image's run top down.
    const std::size_t rowBytes = std::size_t(width) * 4;
    std::vector<std::uint8_t> row(rowBytes);
    // Swaps rows from both ends until they meet; with an odd height the middle row stays put. For
    // height 3, only rows 0 and 2 are swapped.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = &image.pixels[std::size_t(top) * rowBytes];
        std::uint8_t* b = &image.pixels[std::size_t(bottom) * rowBytes];
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    return image;
}

}  // namespace

// With samples below 2, plain storage is used. Colour and depth always get the same sample count,
// which framebuffer completeness requires.
OffscreenFramebuffer::OffscreenFramebuffer(int width, int height, int samples) : width_(width), height_(height) {
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &colourBuffer_);
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer_);
    if (samples < 2)
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    else
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    if (samples < 2)
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    else
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);

    // The resolve target is made even for single-sample buffers, so every read path is the same.
    GLenum resolveStatus = makeResolveTarget(width, height, resolveFramebuffer_, resolveColourBuffer_);

    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A throwing constructor runs no destructor, so release frees both framebuffers here before
    // the exception leaves.
    if (status != GL_FRAMEBUFFER_COMPLETE || resolveStatus != GL_FRAMEBUFFER_COMPLETE) {
        release();
        throw std::runtime_error("offscreen framebuffer " + std::to_string(width) + "x" + std::to_string(height) +
                                 " with " + std::to_string(samples) + " samples is incomplete");
    }
}

OffscreenFramebuffer::~OffscreenFramebuffer() { release(); }

// Zeroing every name after deleting lets the destructor run release again after an explicit call
// without deleting anything.
void OffscreenFramebuffer::release() {
    glDeleteRenderbuffers(1, &resolveColourBuffer_);
    glDeleteFramebuffers(1, &resolveFramebuffer_);
    glDeleteRenderbuffers(1, &depthBuffer_);
    glDeleteRenderbuffers(1, &colourBuffer_);
    glDeleteFramebuffers(1, &framebuffer_);
    resolveColourBuffer_ = resolveFramebuffer_ = depthBuffer_ = colourBuffer_ = framebuffer_ = 0;
}

void OffscreenFramebuffer::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

void OffscreenFramebuffer::resolve(GLint x, GLint y, GLint w, GLint h) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    resolveInto(resolveFramebuffer_, x, y, w, h);
}

Image OffscreenFramebuffer::readBack() const {
    resolve(0, 0, width_, height_);
    return readWhole(width_, height_);
}

std::array<std::uint8_t, 4> OffscreenFramebuffer::readPixel(int x, int y) const {
    // Converts a top-down y into GL's bottom-up rows: for height 600, y 0 becomes glY 599.
    const GLint glY = height_ - 1 - y;
    // Only the one pixel is resolved, which is cheaper than resolving the whole image.
    resolve(x, glY, 1, 1);
    std::array<std::uint8_t, 4> rgba{};
    glReadPixels(x, glY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return rgba;
}

// The temporary resolve target is deleted on both paths before any throw, so a failure leaks no GL
// object.
Image readWindowFrame(int width, int height) {
    GLuint framebuffer = 0, colour = 0;
    const GLenum status = makeResolveTarget(width, height, framebuffer, colour);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    Image image;
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // Reading from framebuffer 0 with GL_BACK selects the frame just drawn, before any buffer
        // swap.
        glReadBuffer(GL_BACK);
        resolveInto(framebuffer, 0, 0, width, height);
        image = readWhole(width, height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &framebuffer);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("screenshot target " + std::to_string(width) + "x" + std::to_string(height) +
                                 " is incomplete");
    return image;
}

}  // namespace chess
