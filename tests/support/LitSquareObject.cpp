/*
 * Builds a two-triangle square and draws it for the lit, pre-pass and shadow passes, setting the
 * model matrix on the caller's program each time. The lit and pre-pass draws multiply transform by
 * the parent's matrix, while the two shadow draws use transform alone. Only the lit draw sets
 * alpha and passes on the hatching mode and texture unit.
 */
#include "support/LitSquareObject.h"

#include <vector>

namespace {

// Fully opaque: drawn with the solid objects, cast into every shadow map.
constexpr float opaque = 1.0f;

Mesh squareMesh(const Material& material)
{
    const glm::vec2 corners[] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    std::vector<Vertex> vertices;
    // Texture coordinates are corner * 0.5 + 0.5, so -1 becomes 0 and 1 stays 1.
    for (const glm::vec2& corner : corners)
        vertices.push_back({glm::vec3(corner, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f), corner * 0.5f + 0.5f,
                            glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f)});
    Mesh mesh(vertices, {0, 1, 2, 0, 2, 3}, material, "square");
    mesh.createBuffers();
    return mesh;
}

}  // namespace

LitSquareObject::LitSquareObject(const glm::mat4& transform, const Material& material)
    : transform(transform), mesh(squareMesh(material))
{
}

void LitSquareObject::draw(int firstUnit, Shader& shader, const FrustumPlanes&, const glm::mat4& parentTransform,
                           int hatchingMode, MeshBlending half)
{
    // A caller that asks for both halves still gets the square drawn once.
    if (half != MeshBlending::written)
        return;
    shader.use();
    shader.setMat4("model", transform * parentTransform);
    shader.setFloat("alpha", opaque);
    // No maps: the mesh needs no texture or tonal-art-map list.
    mesh.draw(shader, {}, {}, firstUnit, hatchingMode);
}

void LitSquareObject::drawPrepassDepth(Shader& shader, const FrustumPlanes&, const glm::mat4& parentTransform)
{
    // Uses the same matrix product as draw(), so both passes place the surface at the same depth.
    shader.use();
    shader.setMat4("model", transform * parentTransform);
    mesh.drawElements();
}

void LitSquareObject::drawDepth(Shader& shader, const FrustumPlanes&, const glm::mat4&)
{
    shader.use();
    shader.setMat4("model", transform);
    mesh.drawElements();
}

void LitSquareObject::drawGeometry(Shader& shader)
{
    shader.use();
    shader.setMat4("model", transform);
    mesh.drawElements();
}
