#pragma once
// One place that pulls in the GL entry points (libepoxy) and GLFW without its
// own GL header, so every file sees the same declarations.

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
