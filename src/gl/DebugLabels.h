#pragma once
// Names for a GPU debugger and the driver's own reports: object labels on
// GL objects and debug groups around passes, where the driver offers
// KHR_debug (core since OpenGL 4.3); nothing happens where it does not.

#include <string>

#include "gl/Gl.h"

// Whether the current context takes labels and debug groups.
bool debugLabelsAvailable();

// Names a GL object (identifier as glObjectLabel takes it: GL_TEXTURE,
// GL_FRAMEBUFFER, GL_PROGRAM, GL_BUFFER, ...); a name not yet made an object
// by a first binding is left unnamed.
void labelObject(GLenum identifier, GLuint name, const std::string& label);

// Opens and closes a named group in the driver's command stream.
void pushDebugGroup(const char* name);
void popDebugGroup();
