#pragma once
// One linked GL program built from GLSL text files under "assets/shaders/",
// with the light-count placeholders filled in. Errors are printed and the run
// goes on with whatever program resulted. Copies name the same program; the
// program is never deleted.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gl/Gl.h"

extern const std::string shaderDirectory;  // "assets/shaders/"
// The program most recently made current through Shader::use.
extern GLuint currentProgram;

// Seam for tests: the call that makes a program current (glUseProgram).
using UseProgramFunction = void (*)(GLuint program);
void setUseProgramFunction(UseProgramFunction function);

// The feedback outputs a varyings-capturing program records, in order.
extern const char* const feedbackVaryings[4];

// What one draw of a mesh needs from the program: the maps its material
// has and whether the frame is drawn in pencil. A program built in variants
// picks the one that leaves out the rest.
struct DrawFeatures {
    bool diffuseMap = true;
    bool specularMap = true;
    bool normalMap = true;
    bool tonalArtMap = true;
    bool pencil = true;
};

// The name GPU debuggers show for a program: its source files joined by
// " + " (vertex, fragment, then geometry).
std::string programLabel(const std::vector<std::string>& sourceFiles);

class Shader {
public:
    Shader(const std::string& vertexFile, const std::string& fragmentFile);
    // The geometry file comes last; captureVaryings records "T", "P", "V", "A"
    // interleaved for transform feedback.
    Shader(const std::string& vertexFile, const std::string& fragmentFile,
           const std::string& geometryFile, bool captureVaryings);
    // Every Shader alive is known to the shader reload (F5), copies too.
    Shader(const Shader& other);
    Shader& operator=(const Shader& other);
    virtual ~Shader();

    // The texts of the named files under shaderDirectory with the light
    // counts filled in; all empty (and one message) when one cannot be read.
    static std::vector<std::string> readSources(const std::vector<std::string>& files);
    // A program from vertex and fragment texts as readSources gives them.
    static Shader fromSources(const std::string& vertexText, const std::string& fragmentText);

    void use();
    // Makes current the program for a draw with these needs; a single
    // program serves every draw.
    virtual void useFor(const DrawFeatures& features);

    void setBool(const std::string& name, bool value) const;
    void setInt(const std::string& name, int value) const;
    void setFloat(const std::string& name, float value) const;
    void setVec2(const std::string& name, const glm::vec2& value) const;
    void setVec3(const std::string& name, const glm::vec3& value) const;
    void setVec4(const std::string& name, const glm::vec4& value) const;
    void setIVec4(const std::string& name, const glm::ivec4& value) const;
    void setMat3(const std::string& name, const glm::mat3& value) const;
    void setMat4(const std::string& name, const glm::mat4& value) const;

    GLuint programId = 0;
    // Bare file names, vertex, fragment and (when there is one) geometry.
    std::vector<std::string> sourceFiles;
    bool capturesVaryings = false;

protected:
    // No program yet: a derived class builds its own.
    Shader();

private:
    void linkVertexAndFragment(const std::string& vertexText, const std::string& fragmentText);
    void checkCompileErrors(GLuint object, const std::string& stage);
    GLuint compileStage(GLenum type, const std::string& source, const std::string& stage);
};
