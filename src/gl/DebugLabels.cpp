#include "gl/DebugLabels.h"

namespace {
// Labels and debug groups became core in OpenGL 4.3.
constexpr int debugCoreVersion = 43;
// The message id of our groups: the driver only passes it back.
constexpr GLuint debugGroupId = 0;
// The label and group texts are null-terminated.
constexpr GLsizei nullTerminated = -1;
// A generated name becomes an object only once bound; labelling a name
// that is not yet an object is an error.
bool isObject(GLenum identifier, GLuint name)
{
    switch (identifier) {
    case GL_TEXTURE:
        return glIsTexture(name) == GL_TRUE;
    case GL_FRAMEBUFFER:
        return glIsFramebuffer(name) == GL_TRUE;
    case GL_PROGRAM:
        return glIsProgram(name) == GL_TRUE;
    case GL_BUFFER:
        return glIsBuffer(name) == GL_TRUE;
    default:
        return name != 0;
    }
}

} // namespace

bool debugLabelsAvailable()
{
    return epoxy_gl_version() >= debugCoreVersion || epoxy_has_gl_extension("GL_KHR_debug");
}

void labelObject(GLenum identifier, GLuint name, const std::string& label)
{
    if (debugLabelsAvailable() && isObject(identifier, name))
        glObjectLabel(identifier, name, nullTerminated, label.c_str());
}

void pushDebugGroup(const char* name)
{
    if (debugLabelsAvailable())
        glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, debugGroupId, nullTerminated, name);
}

void popDebugGroup()
{
    if (debugLabelsAvailable())
        glPopDebugGroup();
}
