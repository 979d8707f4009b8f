#pragma once
// Rebuilding every program of the running demo from its GLSL files (F5 in
// the viewer). A program whose files no longer read, compile or link stays
// as it was, and the compiler's message is printed with the file's name; a
// rebuilt one takes the uniform values its Shader has set so far, so values
// set once at start-up survive.

#include <optional>
#include <string>
#include <vector>

#include "gl/Gl.h"

class Shader;

// Called by the Shader constructors and destructor of programs built from
// files.
void registerShader(Shader* shader);
void unregisterShader(Shader* shader);

// A linked program from the named files (vertex, fragment and, when there
// is one, geometry) with shared files included and the light counts filled
// in; nothing, with the reason (naming the file) in error, when a file does
// not read, compile or link. definitions go after each text's version line.
std::optional<GLuint> buildProgramFromFiles(const std::vector<std::string>& sourceFiles, bool capturesVaryings,
                                            std::string& error, const std::string& definitions = "");

struct ShaderReloadResult {
    int rebuilt = 0;
    int kept = 0;                     // failed: the previous program stays
    std::vector<std::string> errors;  // one per failure, starting with the file's path
};

// Rereads and rebuilds every program that a live Shader names; prints each
// error and a summary line. Needs the demo's GL context current.
ShaderReloadResult reloadAllShaders();
