#pragma once
// A square of side 2 in its own XY plane (facing +Z), placed by transform:
// a scene object that joins the shadow passes the way scene objects do
// ("model" on the given program, then the triangles), for tests that read
// shadow maps back. With a log, it notes each pass it joined and the
// program's name.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "scene/SceneObject.h"

class SquareObject : public SceneObject {
public:
    explicit SquareObject(const glm::mat4& transform, std::vector<std::string>* log = nullptr);

    void drawDepth(Shader& shader, const FrustumPlanes& planes, const glm::mat4& parentTransform) override;
    void drawGeometry(Shader& shader) override;

private:
    void drawSquare(Shader& shader);

    glm::mat4 transform;
    std::vector<std::string>* log;
};
