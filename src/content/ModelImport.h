#pragma once
// The GL-free half of model import: Assimp reads the scene file, its meshes
// become Mesh records (no GL objects yet) with their materials, and the
// meshes are grouped by material. Textures and tonal art maps are looked up
// through a catalogue, so whatever creates GL objects for them stays with
// the caller.

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "content/Material.h"
#include "content/Mesh.h"

// Next material identifier, shared by every model of the process; each
// converted mesh draws one.
extern int nextMaterialId;

// Where a material's images end up: the model's texture and tonal-art-map
// lists. Each lookup returns an index into the list, adding (and loading)
// the entry when the path is new.
class MaterialTextureCatalogue {
public:
    virtual ~MaterialTextureCatalogue() = default;
    virtual int textureIndex(const std::string& path) = 0;
    virtual int tonalArtMapIndex(const std::string& diffusePath) = 0;
};

// Assimp's post-processing steps of the demo's import: tangent space,
// triangulation, texture coordinates flipped to GL's convention.
extern const unsigned modelImportSteps;

// Called as import moves on: at Assimp's own progress reports (reading the
// file, each post-processing step) and for every converted mesh.
using ImportProgress = std::function<void()>;

// Imports the scene file at path with the demo's Assimp steps. On success
// `meshes` holds every mesh grouped by material, `materials` the distinct
// materials in first-use order, and the sorting lines have been printed to
// log. An unreadable or invalid file prints Assimp's error line and returns
// false with both lists untouched.
bool importMeshes(const std::string& path, MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes,
                  std::vector<Material>& materials, std::ostream& log = std::cout,
                  const ImportProgress& progress = {});
