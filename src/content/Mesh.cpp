#include "content/Mesh.h"

#include <cstddef>

#include "content/BoundingSphere.h"

namespace {
// Material uniform names, built once.
const std::string diffuseSamplerUniform = "material.diffuse";
const std::string tonalArtMapSamplerUniform = "material.tonalArtMap";
const std::string toneCountUniform = "nrTones";
const std::string diffuseColorUniform = "material.diffuseColor";
const std::string specularSamplerUniform = "material.specular";
const std::string specularColorUniform = "material.specularColor";
const std::string normalSamplerUniform = "material.normal";
const std::string heightSamplerUniform = "material.height";
const std::string emissiveColorUniform = "material.emissiveColor";
const std::string shininessUniform = "material.shininess";
const std::string controlsUniform = "controls";

struct VertexAttribute {
    GLuint location;
    GLint components;
    std::size_t offset;
};

const VertexAttribute vertexAttributes[] = {
    {0, 3, offsetof(Vertex, position)},
    {1, 3, offsetof(Vertex, normal)},
    {2, 2, offsetof(Vertex, texCoords)},
    {3, 3, offsetof(Vertex, tangent)},
    {4, 3, offsetof(Vertex, bitangent)},
};

// The material samplers in the order they take units when present.
enum MaterialSlot { diffuseSlot, tonalArtMapSlot, specularSlot, normalSlot, heightSlot, materialSlotCount };

// Activates the next free unit, binds the texture there and names the unit
// in the sampler uniform.
void bindToUnit(const Shader& shader, int& unit, GLenum target, GLuint texture, const std::string& samplerUniform)
{
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    shader.setInt(samplerUniform, unit);
    glBindTexture(target, texture);
    ++unit;
}

// Each material sampler with the target its textures bind to.
struct MaterialSampler {
    const std::string* uniform;
    GLenum target;
};
const MaterialSampler materialSamplers[materialSlotCount] = {
    {&diffuseSamplerUniform, GL_TEXTURE_2D},  {&tonalArtMapSamplerUniform, GL_TEXTURE_2D_ARRAY},
    {&specularSamplerUniform, GL_TEXTURE_2D}, {&normalSamplerUniform, GL_TEXTURE_2D},
    {&heightSamplerUniform, GL_TEXTURE_2D},
};
}

int absentMapUnit(int firstUnit, int slot)
{
    return firstUnit + materialSlotCount + slot;
}

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices, Material material, std::string name)
    : vertices(std::move(vertices)), indices(std::move(indices)), material(material), name(std::move(name))
{
}

void Mesh::createBuffers()
{
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);

    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);

    for (const VertexAttribute& attribute : vertexAttributes) {
        glEnableVertexAttribArray(attribute.location);
        glVertexAttribPointer(attribute.location, attribute.components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(attribute.offset));
    }
    glBindVertexArray(0);

    const BoundingSphere sphere = boundingSphereOf(vertices);
    boundingCenter = sphere.center;
    boundingRadius = sphere.radius;
}

void Mesh::draw(Shader& shader, const std::vector<Texture>& textures, const std::vector<TonalArtMap>& tonalArtMaps,
                int firstUnit, int hatchingMode) const
{
    if (!enabled)
        return;
    shader.useFor(featuresOf(tonalArtMaps, hatchingMode));
    parkAbsentSamplers(shader, firstUnit);

    int unit = firstUnit;
    int hasDiffuse = 0;
    int hasSpecular = 0;
    // The third component tells the scene program that a normal map is
    // bound: otherwise its sampler names an empty unit.
    int hasNormal = 0;

    if (material.diffuseTexture != noTexture) {
        bindToUnit(shader, unit, GL_TEXTURE_2D, textures[material.diffuseTexture].id, diffuseSamplerUniform);
        const TonalArtMap& tones = tonalArtMaps[material.tonalArtMap];
        bindToUnit(shader, unit, GL_TEXTURE_2D_ARRAY, tones.id, tonalArtMapSamplerUniform);
        shader.setInt(toneCountUniform, tones.tones);
        hasDiffuse = 1;
    } else {
        shader.setVec3(diffuseColorUniform, material.diffuseColor);
    }

    if (material.specularTexture != noTexture) {
        bindToUnit(shader, unit, GL_TEXTURE_2D, textures[material.specularTexture].id, specularSamplerUniform);
        hasSpecular = 1;
    } else {
        shader.setVec3(specularColorUniform, material.specularColor);
    }

    if (material.normalTexture != noTexture) {
        bindToUnit(shader, unit, GL_TEXTURE_2D, textures[material.normalTexture].id, normalSamplerUniform);
        hasNormal = 1;
    }
    if (material.heightTexture != noTexture)
        bindToUnit(shader, unit, GL_TEXTURE_2D, textures[material.heightTexture].id, heightSamplerUniform);

    shader.setVec3(emissiveColorUniform, material.emissiveColor);
    shader.setFloat(shininessUniform, material.shininess);
    shader.setIVec4(controlsUniform, glm::ivec4(hasDiffuse, hasSpecular, hasNormal, hatchingMode));

    drawElements();
}

DrawFeatures Mesh::featuresOf(const std::vector<TonalArtMap>& tonalArtMaps, int hatchingMode) const
{
    DrawFeatures features;
    features.diffuseMap = material.diffuseTexture != noTexture;
    features.specularMap = material.specularTexture != noTexture;
    features.normalMap = material.normalTexture != noTexture;
    features.tonalArtMap = false;
    if (features.diffuseMap) {
        const TonalArtMap& tones = tonalArtMaps[material.tonalArtMap];
        features.tonalArtMap = tones.id != 0 && tones.tones > 0;
    }
    features.pencil = hatchingMode != 0;
    return features;
}

void Mesh::parkAbsentSamplers(const Shader& shader, int firstUnit) const
{
    const bool hasDiffuse = material.diffuseTexture != noTexture;
    const bool present[materialSlotCount] = {hasDiffuse, hasDiffuse, material.specularTexture != noTexture,
                                             material.normalTexture != noTexture,
                                             material.heightTexture != noTexture};
    for (int slot = 0; slot < materialSlotCount; ++slot) {
        if (present[slot])
            continue;
        int unit = absentMapUnit(firstUnit, slot);
        bindToUnit(shader, unit, materialSamplers[slot].target, 0, *materialSamplers[slot].uniform);
    }
}

void Mesh::drawElements() const
{
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}
