#pragma once
// One indexed triangle list of an imported model with its material: the GL
// buffers, the bounding sphere for culling, and the material binding of the
// lit, hatched scene pass.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gl/Gl.h"
#include "gl/GlName.h"
#include "content/Material.h"
#include "content/Texture.h"
#include "content/TonalArtMap.h"
#include "content/Vertex.h"
#include "shaders/Shader.h"
#include "shaders/UniformBlocks.h"

// The material's maps, one texture unit each from the first material unit
// (the diffuse map's) on, whether the material has them or not, in the
// order the scene program's units have them ("texture_units.txt").
enum MaterialMapSlot : int {
    diffuseMapSlot = 0,
    tonalArtMapSlot = textureUnit::tonalArtMapUnit - textureUnit::diffuseMapUnit,
    specularMapSlot = textureUnit::specularMapUnit - textureUnit::diffuseMapUnit,
    normalMapSlot = textureUnit::normalMapUnit - textureUnit::diffuseMapUnit,
    heightMapSlot = textureUnit::heightMapUnit - textureUnit::diffuseMapUnit,
    materialMapCount = heightMapSlot + 1
};

class Mesh {
public:
    // Creates no GL object: meshes are moved while the model reorders them.
    // Move-only: the vertex array and buffers are deleted with the mesh.
    Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices, Material material, std::string name);

    // Creates and fills the vertex array and buffers and computes the
    // bounding sphere. Once per mesh, after the model's final order is set.
    void createBuffers();

    // Binds the material's maps to units firstUnit ... firstUnit + 4
    // (diffuse, tonal art map, specular, normal, height; an absent image
    // map gets absentMapStandIn, 0 leaves it empty), sends the material
    // uniforms and draws. Units below firstUnit hold the shadow maps.
    // hatchingMode (content/HatchingMode.h) goes out as the fourth component
    // of "controls".
    void draw(Shader& shader, const std::vector<Texture>& textures, const std::vector<TonalArtMap>& tonalArtMaps,
              int firstUnit, int hatchingMode, GLuint absentMapStandIn = 0) const;

    // Draws the triangles with whatever material and program are in force.
    // The mesh's vertex array stays bound: whoever draws a run of meshes
    // unbinds once at its end (drawing code binds its own array first).
    void drawElements() const;

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    VertexArrayName vao;
    Material material;
    std::string name;
    bool enabled = true;  // nothing disables a mesh; a disabled one is not drawn
    float boundingRadius = 0.0f;
    glm::vec4 boundingCenter{0.0f};  // object space; w = 1 once computed
    BufferName vbo;
    BufferName ebo;

private:
    // What the material and the frame's hatching mode need of the program.
    DrawFeatures featuresOf(const std::vector<TonalArtMap>& tonalArtMaps, int hatchingMode) const;
};
