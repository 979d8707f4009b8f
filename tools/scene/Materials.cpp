/*
 * Builds the table of surface looks once and serves it as a list or by name. Entries begin in one
 * of two helpers, for painted textures or plain colours, and are then adjusted field by field
 * before being copied into the list; whatever is left unset keeps the `MaterialSpec` default. The
 * list is constant after its first use, so references into it stay valid while the program runs. A
 * name is both the lookup key and the stem of the texture paths, so renaming an entry also moves
 * its image files.
 */
#include "scene/Materials.h"

#include <stdexcept>

namespace {

// Starts with a square texture and leaves colours, shininess and opacity at their defaults;
// callers override them afterwards, as the scrolls do with their height.
MaterialSpec textured(const std::string& name, Surface surface, int size, float metresPerTile, HatchStyle hatch)
{
    MaterialSpec m;
    m.name = name;
    m.surface = surface;
    m.textureWidth = size;
    m.textureHeight = size;
    m.metresPerTile = metresPerTile;
    m.hatch = hatch;
    return m;
}

// Leaves `surface` at None, which makes `textured()` false. Ambient is a tenth of diffuse, so a
// red of 0.52 gets 0.052 in shadow.
MaterialSpec colourOnly(const std::string& name, glm::vec3 diffuse, glm::vec3 specular, float shininess)
{
    MaterialSpec m;
    m.name = name;
    m.diffuseColor = diffuse;
    m.ambientColor = diffuse * 0.1f;
    m.specularColor = specular;
    m.shininess = shininess;
    return m;
}

// The order of the push_back calls is the order callers see. Each push copies the local, so a
// field must be set before its push to count.
std::vector<MaterialSpec> buildMaterials()
{
    std::vector<MaterialSpec> all;

    // Wood: hatching follows the grain, so strokes run along u.
    MaterialSpec floor = textured("floor_planks", Surface::FloorPlanks, 1024, 2.4f, {0.0f, 0.20f, 4.6f, 11});
    floor.normalMap = floor.specularMap = true;
    floor.specularColor = glm::vec3(0.35f);
    floor.shininess = 48.0f;
    all.push_back(floor);

    // The braces fill `HatchStyle` in field order: angle, length share, width, seed. With 2.0
    // metres per tile, a share of 0.24 gives strokes averaging 0.48 metres. Every textured entry
    // has its own seed, from 11 to 26.
    MaterialSpec timber = textured("dark_timber", Surface::DarkTimber, 1024, 2.0f, {0.0f, 0.24f, 5.0f, 12});
    timber.normalMap = timber.specularMap = true;
    timber.specularColor = glm::vec3(0.25f);
    timber.shininess = 32.0f;
    all.push_back(timber);

    MaterialSpec lightWood = textured("light_wood", Surface::LightWood, 512, 1.2f, {8.0f, 0.18f, 4.2f, 13});
    lightWood.specularColor = glm::vec3(0.15f);
    all.push_back(lightWood);

    // At 90 degrees the strokes run along v here, not along u as on the floor and the dark timber.
    MaterialSpec roof = textured("roof_boards", Surface::RoofBoards, 512, 2.0f, {90.0f, 0.22f, 5.0f, 14});
    roof.normalMap = true;
    all.push_back(roof);

    // Plaster and paper: diagonal hatching, the classic pencil shading.
    MaterialSpec plaster = textured("plaster", Surface::Plaster, 1024, 3.0f, {45.0f, 0.17f, 4.6f, 15});
    plaster.normalMap = true;
    plaster.specularColor = glm::vec3(0.05f);
    all.push_back(plaster);

    // Tatami: the rush strands run along v; strokes go across them.
    MaterialSpec tatami = textured("tatami", Surface::Tatami, 512, 0.9f, {0.0f, 0.13f, 4.0f, 16});
    tatami.normalMap = true;
    all.push_back(tatami);

    MaterialSpec shoji = textured("shoji_paper", Surface::ShojiPaper, 512, 1.0f, {60.0f, 0.16f, 3.8f, 17});
    shoji.opacity = 0.82f;
    all.push_back(shoji);

    MaterialSpec lantern = textured("lantern_paper", Surface::LanternPaper, 512, 1.0f, {0.0f, 0.15f, 3.8f, 18});
    lantern.opacity = 0.78f;
    // The one entry with an emissive colour: the paper keeps a warm tone even where no light
    // reaches it.
    lantern.emissiveColor = glm::vec3(0.55f, 0.4f, 0.22f);
    all.push_back(lantern);

    MaterialSpec bronze = textured("bronze", Surface::Bronze, 512, 0.8f, {-35.0f, 0.13f, 4.2f, 19});
    bronze.normalMap = bronze.specularMap = true;
    bronze.specularColor = glm::vec3(0.6f);
    bronze.shininess = 64.0f;
    all.push_back(bronze);

    MaterialSpec skin = textured("drum_skin", Surface::DrumSkin, 512, 1.0f, {30.0f, 0.18f, 4.2f, 20});
    all.push_back(skin);

    MaterialSpec drum = textured("drum_body", Surface::DrumBody, 512, 1.4f, {90.0f, 0.18f, 4.6f, 21});
    // A specular map without a normal map varies the gloss while the shading stays smooth.
    drum.specularMap = true;
    drum.specularColor = glm::vec3(0.5f);
    drum.shininess = 80.0f;
    all.push_back(drum);

    MaterialSpec stone = textured("stone", Surface::Stone, 512, 1.0f, {-60.0f, 0.12f, 5.0f, 22});
    stone.normalMap = true;
    all.push_back(stone);

    MaterialSpec cloth = textured("cushion_cloth", Surface::CushionCloth, 512, 0.6f, {-45.0f, 0.14f, 4.2f, 23});
    cloth.normalMap = true;
    all.push_back(cloth);

    MaterialSpec enso = textured("scroll_enso", Surface::ScrollEnso, 512, 1.0f, {75.0f, 0.18f, 3.8f, 24});
    // The 1:2 shape matches the quad made by `hangScroll`, so texels stay square: on the 1.6 by
    // 3.2 scroll, 512 / 1.6 and 1024 / 3.2 both give 320 per metre.
    enso.textureHeight = 1024;
    all.push_back(enso);

    MaterialSpec mountains = textured("scroll_mountains", Surface::ScrollMountains, 512, 1.0f, {105.0f, 0.18f, 3.8f, 25});
    mountains.textureHeight = 1024;
    all.push_back(mountains);

    MaterialSpec lacing = textured("armour_lacing", Surface::ArmourLacing, 512, 0.4f, {90.0f, 0.13f, 4.2f, 26});
    lacing.normalMap = true;
    lacing.specularColor = glm::vec3(0.3f);
    lacing.shininess = 40.0f;
    all.push_back(lacing);

    // Colour-only materials: small parts where a texture would not show.
    all.push_back(colourOnly("tatami_border", {0.08f, 0.08f, 0.13f}, glm::vec3(0.05f), 8.0f));
    all.push_back(colourOnly("iron", {0.13f, 0.13f, 0.14f}, glm::vec3(0.5f), 40.0f));
    all.push_back(colourOnly("black_lacquer", {0.05f, 0.045f, 0.04f}, glm::vec3(0.7f), 90.0f));
    all.push_back(colourOnly("red_lacquer", {0.52f, 0.09f, 0.05f}, glm::vec3(0.6f), 80.0f));
    all.push_back(colourOnly("rope", {0.82f, 0.74f, 0.52f}, glm::vec3(0.05f), 8.0f));
    all.push_back(colourOnly("white_paper", {0.95f, 0.95f, 0.92f}, glm::vec3(0.05f), 8.0f));
    all.push_back(colourOnly("gold_leaf", {0.8f, 0.62f, 0.25f}, glm::vec3(0.8f), 64.0f));

    MaterialSpec glass = colourOnly("skylight_glass", {0.7f, 0.8f, 0.85f}, glm::vec3(0.9f), 120.0f);
    // `colourOnly` takes no opacity, so it is set here, before the copy into the list.
    glass.opacity = 0.25f;
    all.push_back(glass);
    return all;
}

} // namespace

const std::vector<MaterialSpec>& dojoMaterials()
{
    // Built on the first call, so code that runs during static initialisation can also use it;
    // since C++11 concurrent first calls wait for one build.
    static const std::vector<MaterialSpec> materials = buildMaterials();
    return materials;
}

// Scans for an exact, case-sensitive match; with duplicate names the first would win.
const MaterialSpec& materialNamed(const std::string& name)
{
    for (const auto& m : dojoMaterials())
        if (m.name == name)
            return m;
    // An unknown name throws instead of falling back to a default, so a typing error shows up at
    // once.
    throw std::runtime_error("unknown material " + name);
}
