#pragma once
// Rebuilding the running demo's programs from their GLSL files (F5 in the
// viewer). The programs' owners list them; each is built again the one way
// programs are built. A program whose files no longer read, compile or link
// stays as it was, and the reason is printed with the file's name; a
// rebuilt one takes the uniform values its Shader has set so far, so values
// set once at start-up survive, and the handles given out for its uniforms
// find them in the new program.

#include <string>
#include <vector>

class Shader;

struct ShaderReloadResult {
    int rebuilt = 0;
    int kept = 0;                     // failed: the previous program stays
    std::vector<std::string> errors;  // one per failure, starting with the file's path
};

// Rereads and rebuilds every program given; prints each error and a summary
// line. Needs the demo's GL context current.
ShaderReloadResult reloadShaders(const std::vector<Shader*>& programs);
