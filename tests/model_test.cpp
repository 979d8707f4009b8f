// Model import: paths and material grouping (GL-free), then Collada files
// made on the spot, imported through Assimp and drawn with a probe program
// that logs every draw call.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "content/HatchingMode.h"
#include "content/MaterialGrouping.h"
#include "content/Model.h"
#include "content/ModelImport.h"
#include "content/ModelPaths.h"
#include "support/ColourTarget.h"
#include "support/ContentFixtures.h"
#include "support/DrawProbe.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

// Exercises the path helpers and groupByMaterial as plain functions, then drives whole models
// through the ModelTest fixture. There, import() writes a Collada text to a temporary folder and
// builds a Model from it, and the draw helpers clear the probe's log, draw, and return one record
// per logged draw. A mesh is recognised in that log by the numeric tag given to triangleMesh, and
// overwritten shininess values reveal which mesh's material set-up was in force. Images and tonal
// art map folders have to be on disk before import() runs. Blend state, viewport and the running
// material id outlive a single model, so tests put them back or count relative to them.
TEST(ModelPaths, DirectoryIsThePathUpToItsLastSlash)
{
    EXPECT_EQ(modelDirectory("models/scene/ombral_scene_start.dae"), "models/scene");
    EXPECT_EQ(modelDirectory("scene.dae"), "scene.dae") << "no slash: the whole path";
    // The only slash is at index 0, so nothing lies in front of it and the result is empty, unlike
    // the case without a slash, which returns the whole path.
    EXPECT_EQ(modelDirectory("/scene.dae"), "");
}

TEST(ModelPaths, TonalArtMapFolderKeepsTheKeysSeparatorsAndDropsFromItsFirstDot)
{
    EXPECT_EQ(tonalArtMapFolder("models/scene", "img/wood.png"), "models/scene/img/wood/TAM/");
    // The cut is made at the first dot, not the last: "img/wood.final.png" shrinks to "img/wood"
    // and so shares its folder with "img/wood.png" above. The slash inside the key survives, which
    // keeps the folder beside the image.
    EXPECT_EQ(tonalArtMapFolder("models/scene", "img/wood.final.png"), "models/scene/img/wood/TAM/");
    EXPECT_EQ(tonalArtMapFolder("models/scene", "wood"), "models/scene/wood/TAM/");
}

namespace {

Material materialWithShininess(float shininess)
{
    Material material;
    // Shininess is the one field set here, so it alone tells the test materials apart.
    material.shininess = shininess;
    return material;
}

}  // namespace

TEST(MaterialGrouping, GroupsFollowTheirFirstMemberAndKeepCollectionOrder)
{
    const Material a = materialWithShininess(1), b = materialWithShininess(2), c = materialWithShininess(3);
    struct Case {
        const char* description;
        std::vector<Material> materials;
        std::vector<std::size_t> expected;
    };
    // The expected values are indices into the input, not materials. In the first case A opens a
    // group at 0 and takes 2, B opens one at 1 and takes 4, and C stands alone at 3, which gives 0
    // 2 1 4 3. Groups are therefore ordered by first appearance, never by shininess, as "all
    // different" shows with 3, 2, 1 left in place.
    const std::vector<Case> cases = {
        {"A B A C B", {a, b, a, c, b}, {0, 2, 1, 4, 3}},
        {"no meshes", {}, {}},
        {"one material", {a, a, a}, {0, 1, 2}},
        {"all different", {c, b, a}, {0, 1, 2}},
        {"ids do not matter", {a, b, materialWithShininess(1)}, {0, 2, 1}},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(groupByMaterial(testCase.materials), testCase.expected) << testCase.description;
}

TEST(MaterialGrouping, MaterialUnequalToItselfIsStillKept)
{
    // NaN compares unequal even to itself, so a grouping that finds members by equality alone
    // would not find this material in its own group.
    const Material broken = materialWithShininess(std::numeric_limits<float>::quiet_NaN());
    const Material a = materialWithShininess(1);
    // Index 0 forms a group of its own, a gathers 1 and 3, and index 2 comes last because it does
    // not match index 0 either. All four indices must appear exactly once; a lost index would mean
    // a mesh that vanishes from the model.
    EXPECT_EQ(groupByMaterial({broken, a, broken, a}), (std::vector<std::size_t>{0, 1, 3, 2}));
}

namespace {

constexpr int firstUnit = 3;

// A box of six inward planes around the origin, half size 100.
FrustumPlanes bigBox()
{
    // The position in this array decides which plane a normal belongs to, so the order has to
    // match the plane constants: index 2, facing +x, is used as LeftPlane, and the one facing -z
    // as NearPlane.
    const glm::vec3 normals[] = {{0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    FrustumPlanes planes;
    for (std::size_t i = 0; i < planes.size(); ++i) {
        planes[i].normal = normals[i];
        // The signed distance of a point is dot(normal, point) + d, positive on the inner side.
        // For the left plane that is x + 100: 100 at the origin, 0 at x = -100 and negative
        // beyond.
        planes[i].d = 100.0f;
    }
    return planes;
}

// Planes that every sphere lies behind.
FrustumPlanes cullEverything()
{
    FrustumPlanes planes = bigBox();
    // The distance to the left plane becomes x - 1000000, hugely negative for test meshes that lie
    // a few units from the origin. One plane is enough, since a sphere wholly behind a single
    // plane is outside.
    planes[LeftPlane].d = -1.0e6f;
    return planes;
}

ColladaMaterial colourMaterial(const std::string& name, float red, std::optional<float> opacity = std::nullopt)
{
    // Callers vary red to make materials unequal, while green, blue and shininess stay the same.
    // The name does not count as a difference: two materials with different names and equal values
    // are grouped as one. Without an opacity the imported material ends up fully opaque, at 1.0.
    ColladaMaterial material;
    material.name = name;
    material.diffuse = glm::vec3(red, 0.5f, 0.5f);
    material.shininess = 8.0f;
    material.opacity = opacity;
    return material;
}

std::vector<std::string> meshNames(const Model& model)
{
    // The names come out in stored order, which is the order after grouping, so they also confirm
    // the indices a test uses afterwards.
    std::vector<std::string> names;
    for (const Mesh& mesh : model.meshes)
        names.push_back(mesh.name);
    return names;
}

std::vector<float> drawnTags(const std::vector<DrawRecord>& draws)
{
    // Tags keep the order in which the draws were logged, so comparing them checks both which
    // meshes were drawn and when.
    std::vector<float> tags;
    for (const DrawRecord& draw : draws)
        tags.push_back(draw.tag);
    return tags;
}

// GoogleTest builds a new fixture for each test, so every test gets its own folder and probe. The
// probe is held by pointer because it cannot be created along with the fixture, only once SetUp
// has a GL context ready.
class ModelTest : public GlTest {
protected:
    void SetUp() override
    {
        // The base class has to run first: the probe owns a shader program, and building one needs
        // a current GL context.
        GlTest::SetUp();
        probe = std::make_unique<DrawProbe>();
    }

    // Writes the document as scene.dae in the temporary folder and imports it.
    std::unique_ptr<Model> import(const std::string& document, std::string* printed = nullptr)
    {
        // The file name is fixed, so a second import in the same test overwrites the first file.
        // Image paths inside the document are relative to this folder.
        const std::string path = dir.write("scene.dae", document);
        // Capturing has to start before the Model is constructed, because the constructor does the
        // import and prints its lines while doing so.
        StdoutCapture output;
        auto model = std::make_unique<Model>(path);
        const std::string text = output.text();
        // The output is captured even when the caller does not ask for it, which keeps import
        // lines out of the test's own output.
        if (printed != nullptr)
            *printed = text;
        return model;
    }

    // Draws like a scene object in both halves of the scene pass, written
    // then blended: program current, "model" and "alpha" set.
    std::vector<DrawRecord> drawAndLog(Model& model, const FrustumPlanes& planes,
                                       const glm::mat4& objectToWorld = glm::mat4(1.0f))
    {
        // Without this the records of an earlier call would be returned again, and tests that draw
        // several times would count them twice.
        probe->clearLog();
        probe->shader.use();
        probe->shader.setMat4("model", objectToWorld);
        // The starting value matters to tests that read alpha back: opaque draws are expected to
        // log this 1.0, and only a transparent mesh changes it.
        probe->shader.setFloat("alpha", 1.0f);
        for (const MeshBlending half : {MeshBlending::written, MeshBlending::blended})
            model.draw(probe->shader, firstUnit, planes, objectToWorld, litAndHatchedHatching, 1.0f, half);
        // Both halves go into one log, so records of the blended half follow all those of the
        // written half. A mesh drawn in both would show up twice.
        return probe->log();
    }

    std::vector<DrawRecord> drawPrepassAndLog(Model& model, const FrustumPlanes& planes,
                                              const glm::mat4& objectToWorld = glm::mat4(1.0f))
    {
        probe->clearLog();
        probe->shader.use();
        // The pre-pass takes no shader and draws with whichever program is current, hence use()
        // above. The matrix is passed for culling and ordering; the "model" uniform is not set
        // here. The last argument is the object's alpha, fully opaque.
        model.drawPrepassDepth(planes, objectToWorld, 1.0f);
        return probe->log();
    }

    std::vector<DrawRecord> drawDepthAndLog(const Model& model, const FrustumPlanes& planes,
                                            const glm::mat4& objectToWorld = glm::mat4(1.0f))
    {
        probe->clearLog();
        probe->shader.use();
        // Unlike the pre-pass, this call takes no object alpha, and it works on a const model.
        model.drawDepth(planes, objectToWorld);
        return probe->log();
    }

    TempDir dir;
    std::unique_ptr<DrawProbe> probe;
};

}  // namespace

TEST_F(ModelTest, ImportPrintsEachNewTexturePathThenTheSortingLines)
{
    writeUniformPng((dir.path() / "img/wood.png").string(), 4, 4, 3, 100);
    writeUniformPng((dir.path() / "img/metal.png").string(), 4, 4, 3, 150);
    writeUniformPng((dir.path() / "img/bumps.png").string(), 4, 4, 3, 200);
    // The two folders get different tone counts, 1 and 2, so that the checks on tones can tell
    // which folder each tonal art map was read from. The bump image needs no folder, since it is
    // used only as a normal map.
    writeTonalArtMapFolder((dir.path() / "img/wood/TAM/").string(), 1);
    writeTonalArtMapFolder((dir.path() / "img/metal/TAM/").string(), 2);

    ColladaMaterial woodWithBumps = colourMaterial("woodWithBumps", 0.1f);
    woodWithBumps.diffuseImage = "img/wood.png";
    woodWithBumps.specularImage = "img/metal.png";
    woodWithBumps.normalImage = "img/bumps.png";
    ColladaMaterial woodAgain = colourMaterial("woodAgain", 0.2f);
    woodAgain.diffuseImage = "img/wood.png";
    ColladaMaterial metal = colourMaterial("metal", 0.3f);
    metal.diffuseImage = "img/metal.png";
    // This material uses the wood image only as a specular map. It shows that the texture is found
    // again across uses, while no tonal art map is attached to the material.
    ColladaMaterial woodShine = colourMaterial("woodShine", 0.4f);
    woodShine.specularImage = "img/wood.png";

    std::string printed;
    const auto model = import(colladaDocument({woodWithBumps, woodAgain, metal, woodShine},
                                              {triangleMesh("m0", "woodWithBumps", 0), triangleMesh("m1", "woodAgain", 1),
                                               triangleMesh("m2", "metal", 2), triangleMesh("m3", "woodShine", 3)}),
                              &printed);

    // The order is that of first use: the first mesh's diffuse, specular and normal maps. Wood is
    // used by three materials and metal by two, yet each path is printed once, because a path
    // already loaded is not announced again.
    EXPECT_EQ(printed, "img/wood.png\nimg/metal.png\nimg/bumps.png\nSorting meshes by Material.\nSorting done.\n");
    ASSERT_EQ(model->meshes.size(), 4u);
    ASSERT_EQ(model->loadedTextures.size(), 3u);
    EXPECT_EQ(model->loadedTextures[0].path, "img/wood.png");
    EXPECT_EQ(model->loadedTextures[1].path, "img/metal.png");
    EXPECT_EQ(model->loadedTextures[2].path, "img/bumps.png");
    ASSERT_EQ(model->tonalArtMaps.size(), 2u);
    EXPECT_EQ(model->tonalArtMaps[0].name, "img/wood.png");
    EXPECT_EQ(model->tonalArtMaps[0].tones, 1);
    // Metal was first loaded as a specular map, which made no tonal art map. Its map came only
    // with the third mesh, which uses the image as a diffuse map, and so it takes the second
    // place.
    EXPECT_EQ(model->tonalArtMaps[1].name, "img/metal.png");
    EXPECT_EQ(model->tonalArtMaps[1].tones, 2);

    const Material& first = model->meshes[0].material;
    // The texture fields are positions in loadedTextures, not GL names: 0 is wood, 1 metal and 2
    // bumps. The tonalArtMap field likewise indexes tonalArtMaps, a separate list with its own
    // numbering.
    EXPECT_EQ(first.diffuseTexture, 0);
    EXPECT_EQ(first.specularTexture, 1);
    EXPECT_EQ(first.normalTexture, 2);
    EXPECT_EQ(first.heightTexture, noTexture) << "Collada gives no height maps";
    EXPECT_EQ(first.tonalArtMap, 0);
    EXPECT_EQ(model->meshes[1].material.diffuseTexture, 0) << "same diffuse path, same texture";
    EXPECT_EQ(model->meshes[1].material.tonalArtMap, 0) << "and the same tonal art map";
    EXPECT_EQ(model->meshes[2].material.diffuseTexture, 1) << "the specular map reused as a diffuse map";
    EXPECT_EQ(model->meshes[2].material.tonalArtMap, 1);
    const Material& shine = model->meshes[3].material;
    EXPECT_EQ(shine.specularTexture, 0) << "a diffuse map reused as a specular map";
    EXPECT_EQ(shine.diffuseTexture, noTexture);
    EXPECT_EQ(shine.tonalArtMap, noTexture) << "only diffuse uses create tonal art maps";
}

TEST_F(ModelTest, FailedImportPrintsOnlyTheErrorLineAndLeavesTheModelEmpty)
{
    for (const char* content : {"", "this is not a scene file"}) {
        std::string printed;
        const auto model = import(content, &printed);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix; the importer's own wording after it is left open.
        EXPECT_EQ(printed.rfind("ERROR::ASSIMP:: ", 0), 0u) << printed;
        // A single newline means the sorting lines were not printed either, so the import stopped
        // at the error.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_TRUE(model->meshes.empty());
        // Drawing a model whose import failed has to work and simply draw nothing, so callers need
        // not check for it first.
        EXPECT_TRUE(drawAndLog(*model, bigBox()).empty());
    }

    StdoutCapture output;
    // Built directly and not through import(), which would create the file. The directory is
    // filled in even though loading fails.
    const Model missing("no-such-file.dae");
    EXPECT_EQ(output.text().rfind("ERROR::ASSIMP:: ", 0), 0u);
    EXPECT_EQ(missing.directory, "no-such-file.dae") << "a path without '/' is its own directory";
}

TEST_F(ModelTest, MeshesAreGroupedByMaterialAndSharedMaterialsShareIds)
{
    // Collection order A B A C B; materialA2 is a second file material equal to A.
    ColladaMaterial materialA2 = colourMaterial("A", 0.1f);
    // Only the name differs from the first material, so merging the two shows that equality goes
    // by values.
    materialA2.name = "A2";
    const std::vector<ColladaMaterial> materials = {colourMaterial("A", 0.1f), colourMaterial("B", 0.2f), materialA2,
                                                    colourMaterial("C", 0.3f)};
    const std::vector<ColladaMesh> meshes = {triangleMesh("m0", "A", 0), triangleMesh("m1", "B", 1),
                                             triangleMesh("m2", "A2", 2), triangleMesh("m3", "C", 3),
                                             triangleMesh("m4", "B", 4)};
    // The counter is global and keeps growing with each import in the process, so ids can only be
    // checked relative to its value just before this one.
    const int firstId = nextMaterialId;
    const auto model = import(colladaDocument(materials, meshes));

    EXPECT_EQ(meshNames(*model), (std::vector<std::string>{"m0", "m2", "m1", "m4", "m3"}));
    // In collection order the meshes draw ids +0 to +4. m2 then takes m0's +0 and m4 takes m1's
    // +1, leaving m3 with +3. Read in the grouped order m0 m2 m1 m4 m3, that gives 0 0 1 1 3, and
    // the counter stands at +5.
    std::vector<int> ids;
    for (const Mesh& mesh : model->meshes)
        ids.push_back(mesh.material.id);
    // Every converted mesh drew an id; repeats took the earlier one.
    EXPECT_EQ(ids, (std::vector<int>{firstId, firstId, firstId + 1, firstId + 1, firstId + 3}));
    EXPECT_EQ(nextMaterialId, firstId + 5);
    // The list has one entry per distinct material, while the ids have gaps: the third entry has
    // id +3. An id is therefore not a position in this list.
    ASSERT_EQ(model->materials.size(), 3u);
    EXPECT_EQ(model->materials[0].id, firstId);
    EXPECT_EQ(model->materials[1].id, firstId + 1);
    EXPECT_EQ(model->materials[2].id, firstId + 3);
}

TEST_F(ModelTest, NodesAreWalkedDepthFirstAndTheirTransformsIgnored)
{
    const std::vector<ColladaMesh> meshes = {triangleMesh("x", "A", 1), triangleMesh("y", "A", 2),
                                             triangleMesh("z", "A", 3), triangleMesh("w", "A", 4)};
    const ColladaNode inner{"inner", {"y"}, {}, glm::vec3(50.0f, 0.0f, 0.0f)};
    const ColladaNode outer{"outer", {"x"}, {inner}, glm::vec3(20.0f, 0.0f, 0.0f)};
    const ColladaNode second{"second", {"z", "w"}, {}, glm::vec3(0.0f)};
    // All four meshes share one material, so grouping leaves their order alone and the names show
    // the walk itself: outer's own mesh, then its child's, then the second node's.
    const auto model = import(colladaDocument({colourMaterial("A", 0.1f)}, meshes, {outer, second}));

    EXPECT_EQ(meshNames(*model), (std::vector<std::string>{"x", "y", "z", "w"}));
    ASSERT_EQ(model->meshes.size(), 4u);
    // Mesh y has tag 2 and its first vertex at x = 2. Had the node offsets of 20 and 50 been
    // applied, x would be 72.
    EXPECT_EQ(model->meshes[1].vertices[0].position, glm::vec3(2.0f, -0.5f, 0.0f)) << "file coordinates";
}

TEST_F(ModelTest, VertexAttributesFallBackToZeroWhenTheFileHasNone)
{
    ColladaMesh bare = triangleMesh("bare", "A", 1);
    bare.normals.clear();
    bare.texCoords.clear();
    ColladaMesh noUv = triangleMesh("noUv", "A", 2);
    noUv.texCoords.clear();
    const ColladaMesh full = triangleMesh("full", "A", 3);
    // The materials are the same, so the meshes keep the order bare, noUv, full, and the indices
    // below rely on that.
    const auto model = import(colladaDocument({colourMaterial("A", 0.1f)}, {bare, noUv, full}));
    ASSERT_EQ(model->meshes.size(), 3u);

    const Mesh& bareMesh = model->meshes[0];
    ASSERT_EQ(bareMesh.vertices.size(), 3u);
    EXPECT_EQ(bareMesh.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    for (const Vertex& vertex : bareMesh.vertices) {
        EXPECT_EQ(vertex.normal, glm::vec3(0.0f));
        EXPECT_EQ(vertex.texCoords, glm::vec2(0.0f));
        EXPECT_EQ(vertex.tangent, glm::vec3(0.0f));
        EXPECT_EQ(vertex.bitangent, glm::vec3(0.0f));
    }
    for (const Vertex& vertex : model->meshes[1].vertices) {
        // Normals from the file are kept even where texture coordinates are absent; just the
        // tangent and bitangent fall back to zero.
        EXPECT_EQ(vertex.normal, glm::vec3(0, 0, 1));
        EXPECT_EQ(vertex.tangent, glm::vec3(0.0f)) << "no tangents without texture coordinates";
        EXPECT_EQ(vertex.bitangent, glm::vec3(0.0f));
    }
    const Mesh& fullMesh = model->meshes[2];
    // The import stores 1 - v, so the file's v = 1 becomes 0 here and v = 0 becomes 1 on the next
    // line; u is unchanged.
    EXPECT_EQ(fullMesh.vertices[2].texCoords, glm::vec2(0.0f, 0.0f)) << "v is flipped: file (0, 1)";
    EXPECT_EQ(fullMesh.vertices[0].texCoords, glm::vec2(0.0f, 1.0f)) << "v is flipped: file (0, 0)";
    // Only the length is checked, with a tolerance, because the tangent vectors are computed
    // during import and not read from the file.
    EXPECT_NEAR(glm::length(fullMesh.vertices[0].tangent), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(fullMesh.vertices[0].bitangent), 1.0f, 1e-4f);
}

TEST_F(ModelTest, MaterialColoursShininessAndOpacityComeFromTheFile)
{
    ColladaMaterial material = colourMaterial("A", 0.25f, 0.6f);
    material.ambient = glm::vec3(0.1f, 0.2f, 0.3f);
    material.specular = glm::vec3(0.4f, 0.5f, 0.75f);
    material.emission = glm::vec3(0.125f, 0.0f, 1.0f);
    material.shininess = 12.0f;
    const auto model = import(colladaDocument({material, colourMaterial("B", 0.5f)},
                                              {triangleMesh("m0", "A", 0), triangleMesh("m1", "B", 1)}));
    ASSERT_EQ(model->meshes.size(), 2u);
    const Material& imported = model->meshes[0].material;
    // Colours are compared exactly, so they have to survive being written as text and parsed back
    // without any change. Opacity below is allowed a few units in the last place.
    EXPECT_EQ(imported.ambientColor, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(imported.diffuseColor, glm::vec3(0.25f, 0.5f, 0.5f));
    EXPECT_EQ(imported.specularColor, glm::vec3(0.4f, 0.5f, 0.75f));
    EXPECT_EQ(imported.emissiveColor, glm::vec3(0.125f, 0.0f, 1.0f));
    EXPECT_EQ(imported.shininess, 12.0f);
    EXPECT_FLOAT_EQ(imported.opacity, 0.6f);
    // Material B was written without an opacity, which has to mean opaque; a default of 0 would
    // make it invisible.
    EXPECT_EQ(model->meshes[1].material.opacity, 1.0f);
}

TEST_F(ModelTest, DrawSkipsTheMaterialOfANeighbourAndDrawsTransparentMeshesLast)
{
    // Collection order: A(1) T(2) A(3) B(4); T is 60 % opaque.
    const auto model = import(colladaDocument(
        {colourMaterial("A", 0.1f), colourMaterial("T", 0.2f, 0.6f), colourMaterial("B", 0.3f)},
        {triangleMesh("a1", "A", 1), triangleMesh("t2", "T", 2), triangleMesh("a3", "A", 3),
         triangleMesh("b4", "B", 4)}));
    // The lines below address meshes by index, so a wrong order has to stop the test here.
    ASSERT_EQ(meshNames(*model), (std::vector<std::string>{"a1", "a3", "t2", "b4"}));
    // Same id, different shininess: a mesh drawn without its own set-up shows
    // its neighbour's value.
    model->meshes[0].material.shininess = 5.0f;
    model->meshes[1].material.shininess = 7.0f;

    const std::vector<DrawRecord> draws = drawAndLog(*model, bigBox());

    // The list order is a1 a3 t2 b4. The written half draws 1, 3 and 4 and passes over t2, which
    // follows in the blended half. The opaque triangles are equally far from the near plane, so
    // nothing moves them out of list order.
    EXPECT_EQ(drawnTags(draws), (std::vector<float>{1, 3, 4, 2}));
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].shininess, 5.0f);
    EXPECT_EQ(draws[1].shininess, 5.0f) << "the neighbour's material set-up stayed in force";
    EXPECT_EQ(draws[0].alpha, 1.0f);
    EXPECT_EQ(draws[2].alpha, 1.0f);
    EXPECT_FLOAT_EQ(draws[3].alpha, 0.6f);
    EXPECT_FLOAT_EQ(probe->uniformFloat("alpha"), 0.6f) << "alpha is left as the last transparent mesh set it";
}

TEST_F(ModelTest, OpaqueMeshesGoFrontToBackWithEachMaterialGroupKeptTogether)
{
    // The near plane of bigBox faces -z from z = 100: a smaller z lies
    // farther in front of it. List order after grouping: a1 a3 | b2 | t4.
    const auto model = import(colladaDocument(
        {colourMaterial("A", 0.1f), colourMaterial("B", 0.2f), colourMaterial("T", 0.3f, 0.5f)},
        {triangleMesh("a1", "A", 1, glm::vec3(0.0f, 0.0f, -9.0f)), triangleMesh("b2", "B", 2, glm::vec3(0.0f, 0.0f, -1.0f)),
         triangleMesh("a3", "A", 3, glm::vec3(0.0f, 0.0f, -5.0f)), triangleMesh("t4", "T", 4, glm::vec3(0.0f, 0.0f, 5.0f))}));
    ASSERT_EQ(meshNames(*model), (std::vector<std::string>{"a1", "a3", "b2", "t4"}));
    // Changing shininess after the import leaves the material ids alone, so both meshes still
    // count as one group, and the logged value tells which of them set the material up.
    model->meshes[0].material.shininess = 5.0f;
    model->meshes[1].material.shininess = 7.0f;

    const std::vector<DrawRecord> draws = drawAndLog(*model, bigBox());

    // B (nearest mesh at depth 101) before A (nearest at 105); within A the
    // nearer a3 first; the transparent mesh last, though it is the nearest.
    EXPECT_EQ(drawnTags(draws), (std::vector<float>{2, 3, 1, 4}));
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[1].shininess, 7.0f) << "a3 opens group A with its own set-up";
    EXPECT_EQ(draws[2].shininess, 7.0f) << "a1 follows in a3's material set-up";

    // Seen from the other side the order turns round, groups still whole.
    FrustumPlanes reversed = bigBox();
    // With d still 100 the distance is now z + 100: a1 at 91, a3 at 95, b2 at 99 and t4 at 105.
    // Group A, nearest at 91, now goes before B, and a1 before a3.
    reversed[NearPlane].normal = glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(drawnTags(drawAndLog(*model, reversed)), (std::vector<float>{1, 3, 2, 4}));

    // The depth pre-pass sets up no material, so nothing holds its order
    // back: strictly front to back, and no transparent mesh.
    EXPECT_EQ(drawnTags(drawPrepassAndLog(*model, bigBox())), (std::vector<float>{2, 3, 1}));
    // The pre-pass orders by the same distances. Facing -z they were 101 for b2, 105 for a3 and
    // 109 for a1; reversed they are 91 for a1, 95 for a3 and 99 for b2.
    EXPECT_EQ(drawnTags(drawPrepassAndLog(*model, reversed)), (std::vector<float>{1, 3, 2}));
}

TEST_F(ModelTest, DisabledMeshIsNotDrawnAndLeavesNoMaterialForItsNeighbour)
{
    const auto model = import(colladaDocument({colourMaterial("A", 0.1f), colourMaterial("B", 0.2f)},
                                              {triangleMesh("b0", "B", 0), triangleMesh("a1", "A", 1),
                                               triangleMesh("a2", "A", 2)}));
    ASSERT_EQ(meshNames(*model), (std::vector<std::string>{"b0", "a1", "a2"}));
    model->meshes[0].material.shininess = 3.0f;
    model->meshes[1].material.shininess = 5.0f;
    model->meshes[2].material.shininess = 7.0f;
    // a1 and a2 share a material id. If a disabled mesh still counted as the previous one, a2
    // would skip its set-up and be drawn with b0's value of 3.
    model->meshes[1].enabled = false;

    const std::vector<DrawRecord> draws = drawAndLog(*model, bigBox());
    EXPECT_EQ(drawnTags(draws), (std::vector<float>{0, 2}));
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].shininess, 7.0f) << "a2 sets up its own material, not b0's";
}

TEST_F(ModelTest, DrawingLeavesBlendingToThePass)
{
    const auto model = import(colladaDocument({colourMaterial("A", 0.1f), colourMaterial("T", 0.2f, 0.5f)},
                                              {triangleMesh("a", "A", 1), triangleMesh("t", "T", 2)}));
    // The states vary the switch and the factors separately, so a draw that forced either to a
    // fixed value would be noticed in at least one of them.
    const struct {
        bool enabled;
        GLenum source;
        GLenum destination;
    } before[] = {{false, GL_ONE, GL_ZERO}, {true, GL_ONE, GL_ZERO}, {false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}};
    for (const auto& state : before) {
        if (state.enabled)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        glBlendFunc(state.source, state.destination);
        // Both meshes have to be drawn, or the check would not cover the transparent one, where a
        // change of blend state is most likely.
        EXPECT_EQ(drawAndLog(*model, bigBox()).size(), 2u);
        GLint source = 0, destination = 0;
        glGetIntegerv(GL_BLEND_SRC_RGB, &source);
        glGetIntegerv(GL_BLEND_DST_RGB, &destination);
        EXPECT_EQ(static_cast<bool>(glIsEnabled(GL_BLEND)), state.enabled);
        EXPECT_EQ(static_cast<GLenum>(source), state.source);
        EXPECT_EQ(static_cast<GLenum>(destination), state.destination);
    }
    // Blending off with these factors is GL's initial state. It belongs to the context and not to
    // the fixture, so it is put back by hand.
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
}

TEST_F(ModelTest, TransparentMeshIsDrawnOutsideTheFrustumButCastsNoDepth)
{
    const auto model = import(colladaDocument({colourMaterial("A", 0.1f), colourMaterial("T", 0.2f, 0.5f)},
                                              {triangleMesh("a1", "A", 1), triangleMesh("t2", "T", 2)}));
    // The opaque mesh is culled by the same planes, so the one record left shows that draw() does
    // not apply culling to transparent meshes.
    EXPECT_EQ(drawnTags(drawAndLog(*model, cullEverything())), (std::vector<float>{2}));
    // Here the planes cull nothing, so t2 is absent because it is transparent and not because of
    // where it lies.
    EXPECT_EQ(drawnTags(drawDepthAndLog(*model, bigBox())), (std::vector<float>{1}));
}

TEST_F(ModelTest, SphereJustBehindAPlaneIsCulledAndOneCrossingItIsDrawn)
{
    const auto model = import(colladaDocument({colourMaterial("A", 0.1f)},
                                              {triangleMesh("m", "A", 1, glm::vec3(0.0f, 0.0f, 0.0f))}));
    ASSERT_EQ(model->meshes.size(), 1u);
    const Mesh& mesh = model->meshes[0];
    // A positive radius is needed for the two cases below to test the sphere: at zero they would
    // only test its centre.
    ASSERT_GT(mesh.boundingRadius, 0.0f);
    const float centreX = mesh.boundingCenter.x;
    const float margin = 0.01f;

    // Left plane x > p: the sphere's centre lies radius + margin behind it.
    FrustumPlanes behind = bigBox();
    // The centre's distance to the plane is centreX + d = -(radius + 0.01), so even the sphere's
    // nearest point is still 0.01 behind it.
    behind[LeftPlane].d = -(centreX + mesh.boundingRadius + margin);
    EXPECT_TRUE(drawAndLog(*model, behind).empty());
    EXPECT_TRUE(drawDepthAndLog(*model, behind).empty());

    FrustumPlanes crossing = bigBox();
    // Now the distance is -(radius - 0.01): the centre is still behind the plane, but the sphere
    // reaches 0.01 through it. A test on the centre alone would drop this mesh.
    crossing[LeftPlane].d = -(centreX + mesh.boundingRadius - margin);
    EXPECT_EQ(drawAndLog(*model, crossing).size(), 1u);
    EXPECT_EQ(drawDepthAndLog(*model, crossing).size(), 1u);

    // Culling places the sphere with the object matrix.
    const glm::mat4 movedRight = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    // Moving the object by 1 raises the distance to 0.99 - radius, which is greater than -radius,
    // so the sphere that was culled by this plane now crosses it.
    EXPECT_EQ(drawAndLog(*model, behind, movedRight).size(), 1u);
    EXPECT_EQ(drawDepthAndLog(*model, behind, movedRight).size(), 1u);
}

TEST_F(ModelTest, DrawDepthSkipsDisabledMeshesAndSetsNoUniform)
{
    const auto model = import(colladaDocument({colourMaterial("A", 0.1f), colourMaterial("B", 0.2f)},
                                              {triangleMesh("a", "A", 1), triangleMesh("b", "B", 2)}));
    model->meshes[0].enabled = false;
    probe->shader.use();
    // A marker value. Uniforms stay with their program between draws, so if it is still there
    // afterwards, drawDepth did not write other values over it.
    probe->shader.setIVec4("controls", glm::ivec4(7, 7, 7, 7));
    const std::vector<DrawRecord> draws = drawDepthAndLog(*model, bigBox());
    EXPECT_EQ(drawnTags(draws), (std::vector<float>{2}));
    EXPECT_EQ(probe->uniformIVec4("controls"), glm::ivec4(7, 7, 7, 7));
}

TEST_F(ModelTest, TwoModelsOfOneFileLoadTheirTexturesEachTime)
{
    writeUniformPng((dir.path() / "wood.png").string(), 4, 4, 3, 100);
    writeTonalArtMapFolder((dir.path() / "wood/TAM/").string(), 1);
    ColladaMaterial wood = colourMaterial("wood", 0.1f);
    wood.diffuseImage = "wood.png";
    const std::string document = colladaDocument({wood}, {triangleMesh("m", "wood", 1)});
    std::string firstOutput, secondOutput;
    const auto first = import(document, &firstOutput);
    // The first model is still alive here, so its texture names are taken and GL cannot hand them
    // out again. That is what makes the different ids below proof of a second load.
    const auto second = import(document, &secondOutput);
    // Equal output means that the texture path is announced again, so the record of loaded paths
    // belongs to each model and is not shared between them.
    EXPECT_EQ(firstOutput, secondOutput);
    EXPECT_EQ(secondOutput.rfind("wood.png\n", 0), 0u);
    EXPECT_NE(first->loadedTextures[0].id, second->loadedTextures[0].id);
    EXPECT_NE(first->tonalArtMaps[0].id, second->tonalArtMaps[0].id);
}

namespace {

// A square over the whole viewport whose program writes red at alpha 0.5.
ColladaMesh fullViewSquare(const std::string& name, const std::string& material)
{
    ColladaMesh mesh;
    mesh.name = name;
    mesh.material = material;
    // The corners are already clip-space positions: the program below passes x and y through
    // unchanged, so no camera or object matrix can move the square off the target.
    mesh.positions = {glm::vec3(-1, -1, 0), glm::vec3(1, -1, 0), glm::vec3(1, 1, 0), glm::vec3(-1, 1, 0)};
    mesh.normals.assign(4, glm::vec3(0, 0, 1));
    mesh.texCoords = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    return mesh;
}

Shader halfAlphaRedProgram()
{
    // The alpha of 0.5 makes blending visible. With blending off the pixel becomes full red, 255
    // and 0; with ordinary alpha blending over green it would be a mixture and fail the check for
    // a drawn pixel.
    return Shader::fromSources("#version 440 core\n"
                               "layout (location = 0) in vec3 position;\n"
                               "void main() { gl_Position = vec4(position.xy, 0.0, 1.0); }\n",
                               "#version 440 core\n"
                               "out vec4 colour;\n"
                               "void main() { colour = vec4(1.0, 0.0, 0.0, 0.5); }\n");
}

}  // namespace

TEST_F(ModelTest, OnlySurfacesThatMayShowThroughDrawInTheBlendedHalf)
{
    // The two images differ in channel count, 3 against 4, so only the second one carries alpha.
    writeUniformPng((dir.path() / "rgb.png").string(), 4, 4, 3, 200);
    writeUniformPng((dir.path() / "rgba.png").string(), 4, 4, 4, 200);
    ColladaMaterial colourOnly = colourMaterial("colourOnly", 0.1f);
    ColladaMaterial rgbMap = colourMaterial("rgbMap", 0.2f);
    rgbMap.diffuseImage = "rgb.png";
    ColladaMaterial rgbaMap = colourMaterial("rgbaMap", 0.3f);
    rgbaMap.diffuseImage = "rgba.png";
    const ColladaMaterial seeThrough = colourMaterial("seeThrough", 0.4f, 0.6f);

    struct Case {
        const char* material;
        float objectAlpha;
        MeshBlending half;
    };
    const Case cases[] = {
        {"colourOnly", 1.0f, MeshBlending::written},
        {"rgbMap", 1.0f, MeshBlending::written},
        {"rgbaMap", 1.0f, MeshBlending::blended},  // the map's alpha may cut the surface out
        {"seeThrough", 1.0f, MeshBlending::blended},
        {"colourOnly", 0.5f, MeshBlending::blended},  // the whole object fades
    };

    // The viewport and the two switches are read before the target is made and the state is
    // changed, so that the end of the test can restore them.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST), culling = glIsEnabled(GL_CULL_FACE);
    const ColourTarget target(4);
    ASSERT_TRUE(target.complete);
    // With depth test, culling and blending off, the only thing that decides whether the square
    // reaches the target is the model's choice for that half.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    Shader program = halfAlphaRedProgram();
    // The clear colour is the opposite of the drawn one in red and green, so an untouched pixel
    // reads 0 and 255, a drawn one 255 and 0.
    const GLfloat green[4] = {0.0f, 1.0f, 0.0f, 1.0f};

    for (const Case& testCase : cases) {
        const auto model = import(colladaDocument({colourOnly, rgbMap, rgbaMap, seeThrough},
                                                  {fullViewSquare("square", testCase.material)}));
        ASSERT_EQ(model->meshes.size(), 1u) << testCase.material;
        for (const MeshBlending half : {MeshBlending::written, MeshBlending::blended}) {
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
            glClearBufferfv(GL_COLOR, 0, green);
            model->draw(program, firstUnit, bigBox(), glm::mat4(1.0f), litAndHatchedHatching, testCase.objectAlpha,
                        half);
            unsigned char pixel[4] = {};
            glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            const bool drawn = pixel[0] == 255 && pixel[1] == 0;
            // Checked for both halves, so each surface has to appear in exactly one of them:
            // missing from both, it would never be seen, and in both it would be drawn twice.
            EXPECT_EQ(drawn, half == testCase.half)
                << testCase.material << " at object alpha " << testCase.objectAlpha << " in the "
                << (half == MeshBlending::written ? "written" : "blended") << " half";
        }
        // The depth pre-pass takes exactly the written half's surfaces: one
        // that may show through must not hide what lies behind it.
        glClearBufferfv(GL_COLOR, 0, green);
        // The pre-pass draws with the current program, and the target is still bound from the loop
        // above.
        program.use();
        // The object's alpha counts here too: the plain colour material is drawn at 1.0 but left
        // out at 0.5, when the whole object fades.
        model->drawPrepassDepth(bigBox(), glm::mat4(1.0f), testCase.objectAlpha);
        unsigned char pixel[4] = {};
        glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0] == 255 && pixel[1] == 0, testCase.half == MeshBlending::written)
            << testCase.material << " at object alpha " << testCase.objectAlpha << " in the depth pre-pass";
    }
    // GL keeps an error flag until it is read, so this one check covers the calls of all the cases
    // above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (culling)
        glEnable(GL_CULL_FACE);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
}
