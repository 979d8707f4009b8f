#pragma once
// The surface description of one mesh as model import fills it: colours,
// indices into the model's texture and tonal-art-map lists, opacity.

#include <glm/glm.hpp>

// Index value meaning "this material has no such texture".
constexpr int noTexture = -1;

struct Material {
    // Shared by all meshes whose materials are equal; lets drawing skip the
    // material set-up between neighbours.
    int id = 0;
    glm::vec3 ambientColor{0.0f};
    glm::vec3 diffuseColor{0.0f};
    glm::vec3 specularColor{0.0f};
    glm::vec3 emissiveColor{0.0f};
    float shininess = 0.0f;
    int diffuseTexture = noTexture;
    int specularTexture = noTexture;
    int normalTexture = noTexture;
    int heightTexture = noTexture;
    // Belongs to the diffuse texture: noTexture exactly when diffuseTexture is.
    int tonalArtMap = noTexture;
    // Below 1 the mesh is drawn in the blended, transparent pass.
    float opacity = 1.0f;
};

// Equal when every field but the id is equal (floats compared exactly).
bool operator==(const Material& a, const Material& b);
bool operator!=(const Material& a, const Material& b);
