#pragma once
// A tiny scene program for content tests: its vertex stage reads every
// material uniform, "model" and "alpha", and once per draw call (at vertex 0)
// appends what was in force to a log buffer, so tests see each draw, in
// order, with the state it ran with.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gl/Gl.h"
#include "shaders/Shader.h"
#include "support/TempDir.h"

struct DrawRecord {
    float tag = 0.0f;          // x of vertex 0's position: which mesh was drawn
    float alpha = 0.0f;
    float shininess = 0.0f;
    int toneCount = 0;         // "nrTones"
    glm::ivec4 controls{0};
    glm::vec3 diffuseColor{0.0f};
    glm::vec3 specularColor{0.0f};
    glm::vec3 emissiveColor{0.0f};
    // Vertex 0's attributes as the shader fetched them.
    glm::vec3 normal{0.0f};
    glm::vec2 texCoords{0.0f};
    glm::vec3 tangent{0.0f};
    glm::vec3 bitangent{0.0f};
    glm::vec3 worldPosition{0.0f};  // vertex 0 moved by "model"
};

class DrawProbe {
public:
    DrawProbe();
    DrawProbe(const DrawProbe&) = delete;
    DrawProbe& operator=(const DrawProbe&) = delete;

    // Empties the log and binds it for the next draws.
    void clearLog();
    std::vector<DrawRecord> log() const;

    GLint uniformInt(const std::string& name) const;
    float uniformFloat(const std::string& name) const;
    glm::vec3 uniformVec3(const std::string& name) const;
    glm::ivec4 uniformIVec4(const std::string& name) const;
    glm::mat4 uniformMat4(const std::string& name) const;
    GLint location(const std::string& name) const;

private:
    TempDir shaderRoot;

public:
    Shader shader;

private:
    GLuint logBuffer = 0;
};

// Texture names bound to a target on a texture unit, read back from GL; the
// active unit is restored afterwards.
GLuint boundTexture(GLenum bindingQuery, int unit);
