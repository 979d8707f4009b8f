#include "gl/DebugOutput.h"

#include <cstdio>

#include "gl/DebugLabels.h"

namespace {

// Our own debug groups are echoed back as messages: only faults are printed.
bool worthPrinting(GLenum type, GLenum severity)
{
    return type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH;
}

void GLAPIENTRY printDebugMessage(GLenum, GLenum type, GLuint id, GLenum severity, GLsizei, const GLchar* message,
                                  const void*)
{
    if (!worthPrinting(type, severity))
        return;
    std::printf("GL %s %u: %s\n", type == GL_DEBUG_TYPE_ERROR ? "error" : "report", id, message);
    std::fflush(stdout);
}

} // namespace

bool enableDebugOutput()
{
    if (!debugLabelsAvailable())
        return false;
    glEnable(GL_DEBUG_OUTPUT);
    // Synchronous: the line comes out inside the call that caused it, so a
    // debugger's stack shows the culprit.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(printDebugMessage, nullptr);
    return true;
}
