#pragma once
// Collects the scene's meshes by name while the hall and its furniture are
// built; each name is one mesh of one material in the file.

#include <deque>
#include <string>
#include <vector>

#include "scene/MeshBuilder.h"

class SceneAssembler {
public:
    // Builder for the mesh `name` (created on first use) in `material`, with
    // that material's texture scale. A name keeps the material it was created with.
    MeshBuilder mesh(const std::string& name, const std::string& material);
    // Same, with an explicit metres-per-tile (for pictures mapped once).
    MeshBuilder mesh(const std::string& name, const std::string& material, float metresPerTile);

    std::vector<MeshPart> parts() const;

private:
    MeshPart& find(const std::string& name, const std::string& material);

    std::deque<MeshPart> meshes; // a deque keeps references stable as it grows
};

// The whole dojo: hall, then furniture and props.
std::vector<MeshPart> buildDojo();

// Builders of the scene's regions, each in its own file.
void buildHall(SceneAssembler& scene);
void buildRoof(SceneAssembler& scene);
void buildFurniture(SceneAssembler& scene);
void buildLanterns(SceneAssembler& scene);
void buildShrineAndScrolls(SceneAssembler& scene);
