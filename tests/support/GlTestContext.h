#pragma once
// A hidden 4.4 core window made current for the whole test process, so tests
// can create GL objects and read real driver state back (llvmpipe in Xvfb).

#include <gtest/gtest.h>

#include "gl/Gl.h"

// Creates the window on first use; returns null when no display is there.
GLFWwindow* sharedGlWindow();

// Base fixture for tests that need GL: skips nothing, fails loudly when the
// context cannot be created.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override;
};
