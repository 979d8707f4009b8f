#include "gl/GlLoader.h"

#include "gl/Gl.h"

namespace {
// The core-profile entry points the system uses need at least GL 3.0.
constexpr int minimumGlVersion = 30;
}

bool loadGlEntryPoints()
{
    // libepoxy resolves entry points lazily; what can fail is the context
    // itself, so check that there is one and that it is recent enough.
    if (glfwGetCurrentContext() == nullptr)
        return false;
    return epoxy_gl_version() >= minimumGlVersion;
}
