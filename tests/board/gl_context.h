#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/headless_context.h"

namespace chess {

// A suite whose tests run with a real headless OpenGL 3.3 core context current.
class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context_ = std::make_unique<HeadlessContext>(createHeadlessContext()); }
    static void TearDownTestSuite() { context_.reset(); }

private:
    static inline std::unique_ptr<HeadlessContext> context_;
};

}  // namespace chess
