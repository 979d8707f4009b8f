/*
 * Uploads a mesh's vertices and indices to GL buffers and draws them with its material. The
 * constructor only takes the data over, so createBuffers() must run, with a GL context current,
 * before drawing. draw() picks the program from the material's features, binds the maps, sets the
 * uniforms and ends in drawElements(). The material holds indices, not textures, so the caller
 * must pass the lists they refer to.
 */
#include "content/Mesh.h"

#include <cstddef>

#include "content/BoundingSphere.h"

namespace {

struct VertexAttribute {
    GLuint location;
    GLint components;
    std::size_t offset;
};

// Shader input location, number of floats and byte offset for each vertex field. The locations
// must agree with the inputs of the vertex shaders used.
const VertexAttribute vertexAttributes[] = {
    {0, 3, offsetof(Vertex, position)},
    {1, 3, offsetof(Vertex, normal)},
    {2, 2, offsetof(Vertex, texCoords)},
    {3, 3, offsetof(Vertex, tangent)},
    {4, 3, offsetof(Vertex, bitangent)},
};

// A texture's name, or absent for an absent map.
GLuint nameOf(const std::vector<Texture>& textures, int index, GLuint absent)
{
    // The test must precede the cast: noTexture is -1 and would become a huge index.
    return index == noTexture ? absent : textures[static_cast<std::size_t>(index)].id;
}
} // namespace

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices, Material material, std::string name)
    : vertices(std::move(vertices)), indices(std::move(indices)), material(material), name(std::move(name))
{
}

void Mesh::createBuffers()
{
    vao = generateVertexArray();
    vbo = generateBuffer();
    ebo = generateBuffer();

    // Bound first because the vertex array records the attribute set-up and the element buffer
    // binding made below; drawElements() then needs only the array.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);

    for (const VertexAttribute& attribute : vertexAttributes) {
        glEnableVertexAttribArray(attribute.location);
        // The stride is a whole Vertex, and the pointer argument is really a byte offset into the
        // buffer bound to GL_ARRAY_BUFFER.
        glVertexAttribPointer(attribute.location, attribute.components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(attribute.offset));
    }
    // Unbound so that a later element buffer binding does not replace the one recorded here.
    glBindVertexArray(0);

    const BoundingSphere sphere = boundingSphereOf(vertices);
    boundingCenter = sphere.center;
    boundingRadius = sphere.radius;
}

void Mesh::draw(Shader& shader, const std::vector<Texture>& textures, const std::vector<TonalArtMap>& tonalArtMaps,
                int firstUnit, int hatchingMode, GLuint absentMapStandIn) const
{
    if (!enabled)
        return;
    shader.useFor(featuresOf(tonalArtMaps, hatchingMode));

    const bool hasDiffuse = material.diffuseTexture != noTexture;
    // The tonal art map index is only valid with a diffuse texture, so that is what gets tested;
    // below, a null pointer stands for "no diffuse map".
    const TonalArtMap* tones = hasDiffuse ? &tonalArtMaps[static_cast<std::size_t>(material.tonalArtMap)] : nullptr;
    // Every map has its own unit, so one call binds them all; an absent
    // map's unit gets the stand-in, or is emptied ("controls" tells the
    // program not to read it either way).
    GLuint maps[materialMapCount] = {};
    maps[diffuseMapSlot] = nameOf(textures, material.diffuseTexture, absentMapStandIn);
    maps[tonalArtMapSlot] = tones ? tones->id : 0u;
    maps[specularMapSlot] = nameOf(textures, material.specularTexture, absentMapStandIn);
    maps[normalMapSlot] = nameOf(textures, material.normalTexture, absentMapStandIn);
    maps[heightMapSlot] = nameOf(textures, material.heightTexture, absentMapStandIn);
    glBindTextures(static_cast<GLuint>(firstUnit), materialMapCount, maps);

    // The tone count and the plain diffuse colour exclude each other: a material with a diffuse
    // map sends the first, one without it the second.
    if (tones)
        shader.set(drawUniform::toneCount, tones->tones);
    else
        shader.set(drawUniform::diffuseColor, material.diffuseColor);
    if (material.specularTexture == noTexture)
        shader.set(drawUniform::specularColor, material.specularColor);
    shader.set(drawUniform::emissiveColor, material.emissiveColor);
    shader.set(drawUniform::shininess, material.shininess);
    // The third component tells the scene program that a normal map is
    // bound.
    shader.set(drawUniform::controls, glm::ivec4(hasDiffuse ? 1 : 0, material.specularTexture != noTexture ? 1 : 0,
                                                 material.normalTexture != noTexture ? 1 : 0, hatchingMode));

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
        // A diffuse map may come with an entry that has no texture or no tones; the feature then
        // stays off while diffuseMap stays on.
        features.tonalArtMap = tones.id != 0 && tones.tones > 0;
    }
    features.pencil = hatchingMode != 0;
    return features;
}

void Mesh::drawElements() const
{
    glBindVertexArray(vao);
    // The null pointer means offset 0 in the vertex array's element buffer. The count is of
    // indices, so 12 draw four triangles.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
}
