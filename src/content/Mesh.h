#pragma once
// One indexed triangle list of an imported model with its material: the GL
// buffers, the bounding sphere for culling, and the material binding of the
// lit, hatched scene pass.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gl/Gl.h"
#include "content/Material.h"
#include "content/Texture.h"
#include "content/TonalArtMap.h"
#include "content/Vertex.h"
#include "shaders/Shader.h"

// The unit an absent map's sampler names: past the five a mesh's present
// maps may take, one per map (slot 0 diffuse, 1 tonal art map, 2 specular,
// 3 normal, 4 height).
int absentMapUnit(int firstUnit, int slot);

class Mesh {
public:
    // Creates no GL object: meshes are copied while the model reorders them.
    Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices, Material material, std::string name);

    // Creates and fills the vertex array and buffers and computes the
    // bounding sphere. Once per mesh, after the model's final order is set.
    void createBuffers();

    // Binds the material's textures from texture unit firstUnit upward
    // (diffuse, tonal art map, specular, normal, height; absent ones are
    // skipped), sends the material uniforms and draws. The sampler of an
    // absent map names a unit of its own (absentMapUnit) with nothing bound,
    // so samplers of different types never share a unit, whatever the
    // previous mesh left. Units below firstUnit hold the shadow maps; a mesh
    // uses at most firstUnit ... firstUnit + 9.
    // hatchingMode (content/HatchingMode.h) goes out as the fourth
    // component of "controls".
    void draw(Shader& shader, const std::vector<Texture>& textures, const std::vector<TonalArtMap>& tonalArtMaps,
              int firstUnit, int hatchingMode) const;

    // Draws the triangles with whatever material and program are in force.
    void drawElements() const;

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    GLuint vao = 0;
    Material material;
    std::string name;
    bool enabled = true;  // nothing disables a mesh; a disabled one is not drawn
    float boundingRadius = 0.0f;
    glm::vec4 boundingCenter{0.0f};  // object space; w = 1 once computed
    GLuint vbo = 0;
    GLuint ebo = 0;

private:
    // Present maps close up from firstUnit, so a unit that one mesh gives to
    // its tonal art map (an array sampler) the next may give to its normal
    // map (a 2D sampler); GL refuses a draw in which samplers of different
    // types name one unit, and a sampler keeps its unit until set again. So
    // the sampler of every absent map is moved to its own unit, with nothing
    // bound there (it samples as black; "controls" says not to use it).
    void parkAbsentSamplers(const Shader& shader, int firstUnit) const;
    // What the material and the frame's hatching mode need of the program.
    DrawFeatures featuresOf(const std::vector<TonalArtMap>& tonalArtMaps, int hatchingMode) const;
};
