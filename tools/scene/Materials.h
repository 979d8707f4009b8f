#pragma once
// The dojo's materials: which procedural surface paints each diffuse texture,
// which extra maps it gets, its colours, and how its hatching strokes run.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

// Procedural surfaces the texture painter knows. None: a colour-only material.
enum class Surface {
    None,
    FloorPlanks,
    DarkTimber,
    LightWood,
    RoofBoards,
    Plaster,
    Tatami,
    ShojiPaper,
    LanternPaper,
    Bronze,
    DrumSkin,
    DrumBody,
    Stone,
    CushionCloth,
    ScrollEnso,
    ScrollMountains,
    ArmourLacing,
};

// How the pencil strokes of a material's tonal art map run.
struct HatchStyle {
    float angleDegrees = 0.0f;   // main stroke direction in the texture (0 = along u)
    float lengthFraction = 0.18f; // mean stroke length as a share of the tile
    float widthPixels = 4.6f;    // mean stroke width at 512 texels (1 to 2.5 pixels on screen)
    uint32_t seed = 1;
};

struct MaterialSpec {
    std::string name;
    Surface surface = Surface::None;
    int textureWidth = 512;
    int textureHeight = 512;
    bool normalMap = false;
    bool specularMap = false;
    HatchStyle hatch;
    glm::vec3 diffuseColor{0.8f};
    glm::vec3 ambientColor{0.05f};
    glm::vec3 specularColor{0.1f};
    glm::vec3 emissiveColor{0.0f};
    float shininess = 16.0f;
    float opacity = 1.0f;
    float metresPerTile = 1.0f; // world size of one texture repeat

    bool textured() const { return surface != Surface::None; }
    // Paths relative to the scene folder; no dot before the extension, since
    // the tonal-art-map folder is the diffuse path cut at its first dot.
    std::string diffusePath() const { return "img/" + name + ".png"; }
    std::string normalPath() const { return "img/" + name + "_normal.png"; }
    std::string specularPath() const { return "img/" + name + "_specular.png"; }
    std::string tonalArtMapFolder() const { return "img/" + name + "/TAM"; }
};

// All materials of the dojo, in a fixed order.
const std::vector<MaterialSpec>& dojoMaterials();
const MaterialSpec& materialNamed(const std::string& name);
