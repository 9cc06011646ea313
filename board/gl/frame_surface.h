#pragma once

namespace chess {

// The target of one window frame: the window's own framebuffer.
class FrameSurface {
public:
    virtual ~FrameSurface() = default;
    // Refreshes the size in pixels and binds the target for drawing.
    virtual void bind() = 0;
    // In pixels, as refreshed by the last bind.
    virtual int width() const = 0;
    virtual int height() const = 0;
};

}  // namespace chess
