#pragma once
// Rebuilding every program of the running demo from its GLSL files (F5 in
// the viewer). A program whose files no longer read, compile or link stays
// as it was, and the compiler's message is printed with the file's name;
// a rebuilt one takes over the uniform values of the one it replaces, so
// values set once at start-up (samplers, lifetimes) survive.

#include <string>
#include <vector>

#include "gl/Gl.h"

class Shader;

// Values the program from holds go to the uniforms of the same name and type
// in to; the others keep theirs.
void copyUniforms(GLuint from, GLuint to);

// Called by every Shader constructor and destructor.
void registerShader(Shader* shader);
void unregisterShader(Shader* shader);

struct ShaderReloadResult {
    int rebuilt = 0;
    int kept = 0;                     // failed: the previous program stays
    std::vector<std::string> errors;  // one per failure, starting with the file's path
};

// Rereads and rebuilds every program that a live Shader names; prints each
// error and a summary line. Needs the demo's GL context current.
ShaderReloadResult reloadAllShaders();
