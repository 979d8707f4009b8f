#pragma once
// One indexed triangle list of an imported model with its material: the GL
// buffers, the bounding sphere for culling, and the material binding of the
// lit, hatched scene pass.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/Gl.h"
#include "content/Material.h"
#include "content/Texture.h"
#include "content/TonalArtMap.h"
#include "content/Vertex.h"
#include "shaders/Shader.h"

// Hatching variant the frame composition picks before each scene pass; the
// mesh draw forwards it as the fourth component of "controls". Starts at 2.
extern int hatchingMode;

class Mesh {
public:
    // Creates no GL object: meshes are copied while the model reorders them.
    Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices, Material material, std::string name);

    // Creates and fills the vertex array and buffers and computes the
    // bounding sphere. Once per mesh, after the model's final order is set.
    void createBuffers();

    // Binds the material's textures from texture unit firstUnit upward
    // (diffuse, tonal art map, specular, normal, height; absent ones are
    // skipped), sends the material uniforms and draws. Units below firstUnit
    // hold the shadow maps.
    void draw(Shader& shader, const std::vector<Texture>& textures, const std::vector<TonalArtMap>& tonalArtMaps,
              int firstUnit) const;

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
};
