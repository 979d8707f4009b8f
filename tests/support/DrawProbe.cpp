/*
 * Compiles a small GL program and reads back what it saw. The vertex stage writes an entry for a
 * draw into a shader storage buffer, and log() turns those raw floats into DrawRecords.
 * Construction needs a current GL context. A test calls clearLog(), draws with shader in use, then
 * calls log(); the uniform getters ask GL for the program's present values and leave the log
 * alone.
 */
#include "support/DrawProbe.h"

#include <algorithm>
#include <cstring>

#include "shaders/UniformBlocks.h"

namespace {

// Must equal the 256u in the vertex shader, which stores no entry past it.
constexpr unsigned logCapacity = 256;
constexpr GLuint logBinding = 0;
constexpr GLsizeiptr logHeaderBytes = 16;   // uint count, padded to a vec4

// The shader text spells its units as plain numbers, so moving the diffuse map's unit stops the
// build here.
static_assert(textureUnit::diffuseMapUnit == 3, "the probe declares the material maps on units 3 to 7");

// atomicAdd returns the count before adding, so the first draw gets slot 0. The summed samples go
// into the log to keep all five samplers active in the linked program. In an indexed draw
// gl_VertexID is the index fetched, so a mesh is logged through its use of index 0.
const char* probeVertexShader = R"(#version 440 core
// Probe program for content tests: passes the mesh through and, at vertex 0
// of every draw call, logs the material uniforms and attributes in force.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoords;
layout(location = 3) in vec3 aTangent;
layout(location = 4) in vec3 aBitangent;

// The material's maps on the units the scene program declares for them.
layout(binding = 3) uniform sampler2D diffuseMap;
layout(binding = 4) uniform sampler2DArray tonalArtMap;
layout(binding = 5) uniform sampler2D specularMap;
layout(binding = 6) uniform sampler2D normalMap;
layout(binding = 7) uniform sampler2D heightMap;

struct Material {
    vec3 diffuseColor;
    vec3 specularColor;
    vec3 emissiveColor;
    float shininess;
};

uniform Material material;
uniform int nrTones;
uniform ivec4 controls;
uniform mat4 model;
uniform float alpha;

struct DrawEntry {
    vec4 state;      // tag, alpha, shininess, nrTones
    ivec4 controls;
    vec4 diffuseColor;
    vec4 specularColor;
    vec4 emissiveColor;
    vec4 normalAndU;
    vec4 tangentAndV;
    vec4 bitangent;
    vec4 samples;
    vec4 worldPosition;  // "model" applied to vertex 0
};

layout(std430, binding = 0) buffer DrawLog {
    uint drawCount;
    DrawEntry entries[];
};

void main()
{
    vec4 samples = texture(diffuseMap, aTexCoords)
                 + texture(tonalArtMap, vec3(aTexCoords, 0.0))
                 + texture(specularMap, aTexCoords)
                 + texture(normalMap, aTexCoords)
                 + texture(heightMap, aTexCoords);
    if (gl_VertexID == 0) {
        uint slot = atomicAdd(drawCount, 1u);
        if (slot < 256u) {
            entries[slot].state = vec4(aPos.x, alpha, material.shininess, float(nrTones));
            entries[slot].controls = controls;
            entries[slot].diffuseColor = vec4(material.diffuseColor, 0.0);
            entries[slot].specularColor = vec4(material.specularColor, 0.0);
            entries[slot].emissiveColor = vec4(material.emissiveColor, 0.0);
            entries[slot].normalAndU = vec4(aNormal, aTexCoords.x);
            entries[slot].tangentAndV = vec4(aTangent, aTexCoords.y);
            entries[slot].bitangent = vec4(aBitangent, 0.0);
            entries[slot].samples = samples;
            entries[slot].worldPosition = model * vec4(aPos, 1.0);
        }
    }
    gl_Position = model * vec4(aPos, 1.0);
}
)";

const char* probeFragmentShader = R"(#version 440 core
// Probe program for content tests: flat white.
out vec4 fragColor;
void main()
{
    fragColor = vec4(1.0);
}
)";

// Matches DrawEntry in the probe vertex shader (std430, all vec4-sized).
constexpr std::size_t vec4sPerEntry = 10;

Shader buildProbeShader(const TempDir& root)
{
    root.write("assets/shaders/probe_vertex.txt", probeVertexShader);
    root.write("assets/shaders/probe_fragment.txt", probeFragmentShader);
    WorkingDirectory inRoot(root.path());
    return Shader("probe_vertex.txt", "probe_fragment.txt");
}

}  // namespace

// shaderRoot is declared before shader in the class, so it exists when buildProbeShader writes
// into it; swapping the two members would break this.
DrawProbe::DrawProbe()
    : shader(buildProbeShader(shaderRoot))
{
    glGenBuffers(1, &logBuffer);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, logBuffer);
    // Room for 16 + 256 * 10 * 16 = 40976 bytes. Passing nullptr leaves them undefined, so the
    // count must be zeroed before the first draw.
    glBufferData(GL_SHADER_STORAGE_BUFFER, logHeaderBytes + logCapacity * vec4sPerEntry * 16, nullptr,
                 GL_DYNAMIC_READ);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    clearLog();
}

void DrawProbe::clearLog()
{
    // Only the count is reset. Older entries stay in the buffer, but log() reads no further than
    // the count.
    const GLuint zero = 0;
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, logBuffer);
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof(zero), &zero);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, logBinding, logBuffer);
}

std::vector<DrawRecord> DrawProbe::log() const
{
    // Without the barrier the shader's writes need not be visible to glGetBufferSubData.
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    glFinish();
    GLuint count = 0;
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, logBuffer);
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof(count), &count);
    // The shader goes on counting when the log is full: after 300 draws the count reads 300, but
    // only 256 entries were stored.
    count = std::min(count, logCapacity);
    std::vector<float> raw(count * vec4sPerEntry * 4);
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, logHeaderBytes, static_cast<GLsizeiptr>(raw.size() * sizeof(float)),
                       raw.data());
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);

    std::vector<DrawRecord> records;
    for (GLuint i = 0; i < count; ++i) {
        const float* entry = raw.data() + i * vec4sPerEntry * 4;
        const auto vec4At = [entry](std::size_t index) {
            return glm::vec4(entry[index * 4], entry[index * 4 + 1], entry[index * 4 + 2], entry[index * 4 + 3]);
        };
        DrawRecord record;
        const glm::vec4 state = vec4At(0);
        record.tag = state.x;
        record.alpha = state.y;
        record.shininess = state.z;
        record.toneCount = static_cast<int>(state.w);
        // These four values are integers whose bits were read into floats, so the bytes are
        // copied; a numeric conversion would change them.
        std::memcpy(&record.controls, entry + 4, sizeof(record.controls));
        record.diffuseColor = glm::vec3(vec4At(2));
        record.specularColor = glm::vec3(vec4At(3));
        record.emissiveColor = glm::vec3(vec4At(4));
        const glm::vec4 normalAndU = vec4At(5);
        const glm::vec4 tangentAndV = vec4At(6);
        record.normal = glm::vec3(normalAndU);
        record.tangent = glm::vec3(tangentAndV);
        // The shader packs u into the normal's w and v into the tangent's.
        record.texCoords = glm::vec2(normalAndU.w, tangentAndV.w);
        record.bitangent = glm::vec3(vec4At(7));
        record.worldPosition = glm::vec3(vec4At(9));
        records.push_back(record);
    }
    return records;
}

// Returns -1 when the program has no active uniform of that name, which includes one the GLSL
// compiler removed.
GLint DrawProbe::location(const std::string& name) const
{
    return glGetUniformLocation(shader.programId, name.c_str());
}

// For an unknown name GL records an error and leaves value alone, so the result is 0. The getters
// below fall back to zeros the same way.
GLint DrawProbe::uniformInt(const std::string& name) const
{
    GLint value = 0;
    glGetUniformiv(shader.programId, location(name), &value);
    return value;
}

float DrawProbe::uniformFloat(const std::string& name) const
{
    GLfloat value = 0.0f;
    glGetUniformfv(shader.programId, location(name), &value);
    return value;
}

glm::vec3 DrawProbe::uniformVec3(const std::string& name) const
{
    glm::vec3 value(0.0f);
    glGetUniformfv(shader.programId, location(name), &value[0]);
    return value;
}

glm::ivec4 DrawProbe::uniformIVec4(const std::string& name) const
{
    glm::ivec4 value(0);
    glGetUniformiv(shader.programId, location(name), &value[0]);
    return value;
}

glm::mat4 DrawProbe::uniformMat4(const std::string& name) const
{
    glm::mat4 value(0.0f);
    glGetUniformfv(shader.programId, location(name), &value[0][0]);
    return value;
}

// A query such as GL_TEXTURE_BINDING_2D answers for the active unit alone, hence the switch before
// it. Units count from 0, so 3 selects GL_TEXTURE3.
GLuint boundTexture(GLenum bindingQuery, int unit)
{
    GLint previousUnit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    GLint bound = 0;
    glGetIntegerv(bindingQuery, &bound);
    glActiveTexture(static_cast<GLenum>(previousUnit));
    return static_cast<GLuint>(bound);
}
