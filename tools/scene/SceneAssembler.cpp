/*
 * Gathers triangles into named meshes: each mesh() call finds or creates the named part and
 * returns a builder that appends to it. buildDojo() runs the region builders on one assembler,
 * then copies out the parts that received triangles.
 */
#include "scene/SceneAssembler.h"

#include <stdexcept>

#include "scene/Materials.h"

MeshPart& SceneAssembler::find(const std::string& name, const std::string& material)
{
    for (auto& m : meshes) {
        if (m.name == name) {
            // The check ignores the tile size, so two builders of one name may scale their
            // textures differently.
            if (m.material != material)
                throw std::runtime_error("mesh " + name + " already uses " + m.material);
            return m;
        }
    }
    meshes.push_back(MeshPart{name, material, {}, {}});
    return meshes.back();
}

MeshBuilder SceneAssembler::mesh(const std::string& name, const std::string& material)
{
    // The builder refers into `meshes`, so it must not outlive this assembler.
    return MeshBuilder(find(name, material), materialNamed(material).metresPerTile);
}

MeshBuilder SceneAssembler::mesh(const std::string& name, const std::string& material, float metresPerTile)
{
    return MeshBuilder(find(name, material), metresPerTile);
}

std::vector<MeshPart> SceneAssembler::parts() const
{
    std::vector<MeshPart> out;
    for (const auto& m : meshes)
        if (!m.indices.empty())
            out.push_back(m);
    return out;
}

std::vector<MeshPart> buildDojo()
{
    SceneAssembler scene;
    buildHall(scene);
    buildRoof(scene);
    buildFurniture(scene);
    buildLanterns(scene);
    buildShrineAndScrolls(scene);
    return scene.parts();
}
