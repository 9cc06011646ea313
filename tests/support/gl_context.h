#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "board/gl/headless_context.h"
#include "board/gl/heap.h"

namespace chess {

// A suite whose tests run with a real headless OpenGL 3.3 core context current.
class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        retainFreedHeapMemory();  // as the program does: render targets come and go quickly
        context_ = std::make_unique<HeadlessContext>(createHeadlessContext());
    }
    static void TearDownTestSuite() { context_.reset(); }

private:
    static inline std::unique_ptr<HeadlessContext> context_;
};

}  // namespace chess
