// Model import in the helper process: the same meshes, materials, look-ups and
// lines as an import in place, and one error line instead of a dead or stuck
// program when Assimp's reader crashes or never finishes on a file.

#include <algorithm>
#include <chrono>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/IsolatedImport.h"
#include "support/ContentFixtures.h"
#include "support/TempDir.h"

namespace {

// Lists every look-up in order and answers like a model's catalogue.
class ListingCatalogue final : public MaterialTextureCatalogue {
public:
    int textureIndex(const std::string& path) override { return indexOf(path, textures, "texture "); }
    int tonalArtMapIndex(const std::string& diffusePath) override
    {
        return indexOf(diffusePath, tonalArtMaps, "tonal art map ");
    }

    // Holds both kinds of look-up in one list, repeats included, so comparing two catalogues also
    // compares the order in which the kinds alternate.
    std::vector<std::string> lookups;

private:
    // Lists the look-up before searching, so a repeated path is listed again but keeps its first
    // index: wood, shine, wood answers 0, 1, 0 and leaves two known paths.
    int indexOf(const std::string& path, std::vector<std::string>& known, const std::string& kind)
    {
        lookups.push_back(kind + path);
        for (std::size_t i = 0; i < known.size(); ++i)
            if (known[i] == path)
                return static_cast<int>(i);
        known.push_back(path);
        return static_cast<int>(known.size() - 1);
    }

    // Each kind numbers its own paths from 0, so one path may have different indices as a texture
    // and as a tonal art map.
    std::vector<std::string> textures;
    std::vector<std::string> tonalArtMaps;
};

ColladaMaterial imageMaterial(const std::string& name, const std::string& diffuse, const std::string& specular)
{
    ColladaMaterial material;
    material.name = name;
    material.diffuse = glm::vec3(0.3f, 0.6f, 0.9f);
    material.shininess = 12.0f;
    material.diffuseImage = diffuse;
    material.specularImage = specular;
    material.opacity = 0.75f;
    return material;
}

ColladaMesh texturedTriangle(const std::string& name, const std::string& material, float tag)
{
    ColladaMesh mesh = triangleMesh(name, material, tag);
    mesh.normals = {glm::vec3(0, 0, 1), glm::vec3(0, 0, 1), glm::vec3(0, 0, 1)};
    mesh.texCoords = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1)};
    return mesh;
}

// The two materials name the same two images in swapped roles, so paths repeat across look-ups.
// Meshes a and c share a material with b between them, so the order of the meshes is not the order
// of the materials.
std::string sceneDocument()
{
    return colladaDocument({imageMaterial("wood", "img/wood.png", "img/shine.png"),
                            imageMaterial("shine", "img/shine.png", "img/wood.png")},
                           {texturedTriangle("a", "wood", 0), texturedTriangle("b", "shine", 1),
                            texturedTriangle("c", "wood", 2)});
}

// The stand-in helper: `steps` steps of `pauseMilliseconds` each, each
// reported as progress, then either a hang or one mesh and one texture
// look-up.
std::vector<std::string> standInHelper(int steps, int pauseMilliseconds, bool hangsAfterwards)
{
    return {STAND_IN_IMPORT, std::to_string(steps), std::to_string(pauseMilliseconds),
            hangsAfterwards ? "hang" : "finish"};
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A crash the sanitizers catch ends the child with a status, not a signal.
#if defined(__SANITIZE_ADDRESS__)
const std::string crashFailure = "ended with exit status ";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in a nested #if because a compiler without __has_feature could not parse
// the call, even behind a defined() check in the same condition.
const std::string crashFailure = "ended with exit status ";
#else
const std::string crashFailure = "crashed (signal ";
#endif
#else
const std::string crashFailure = "crashed (signal ";
#endif

}  // namespace

// Imports one file twice, first in this process and then through the helper, and uses the first
// outcome as the expected one.
TEST(IsolatedImport, GivesWhatAnImportInPlaceGives)
{
    TempDir dir;
    const std::string path = dir.write("scene.dae", sceneDocument());

    ListingCatalogue inPlaceCatalogue;
    std::vector<Mesh> inPlaceMeshes;
    std::vector<Material> inPlaceMaterials;
    std::ostringstream inPlaceLog;
    // Both imports draw ids from this global counter, so its value is kept to start the second
    // import from the same id.
    const int firstId = nextMaterialId;
    ASSERT_TRUE(importMeshes(path, inPlaceCatalogue, inPlaceMeshes, inPlaceMaterials, inPlaceLog));
    const int idsTaken = nextMaterialId - firstId;

    ListingCatalogue isolatedCatalogue;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::ostringstream log;
    // Without this rewind the isolated import would start idsTaken higher, and the comparisons of
    // material ids below would fail.
    nextMaterialId = firstId;
    ASSERT_TRUE(importMeshesIsolated(path, isolatedCatalogue, meshes, materials, log));

    EXPECT_EQ(log.str(), inPlaceLog.str());
    // The child has its own memory, so this catalogue sees only look-ups made again in this
    // process. Their order matters, because a new path's index depends on how many came before it.
    EXPECT_EQ(isolatedCatalogue.lookups, inPlaceCatalogue.lookups);
    EXPECT_EQ(nextMaterialId, firstId + idsTaken) << "the ids the child drew are drawn here too";
    ASSERT_EQ(materials.size(), inPlaceMaterials.size());
    for (std::size_t i = 0; i < materials.size(); ++i) {
        EXPECT_EQ(materials[i], inPlaceMaterials[i]);
        // Checked separately, so that the test does not depend on whether the materials' == takes
        // the id into account.
        EXPECT_EQ(materials[i].id, inPlaceMaterials[i].id);
    }
    ASSERT_EQ(meshes.size(), inPlaceMeshes.size());
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const Mesh& mesh = meshes[i];
        const Mesh& expected = inPlaceMeshes[i];
        EXPECT_EQ(mesh.name, expected.name);
        EXPECT_EQ(mesh.material, expected.material);
        EXPECT_EQ(mesh.material.id, expected.material.id);
        EXPECT_EQ(mesh.indices, expected.indices);
        ASSERT_EQ(mesh.vertices.size(), expected.vertices.size());
        for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
            EXPECT_EQ(mesh.vertices[v].position, expected.vertices[v].position);
            EXPECT_EQ(mesh.vertices[v].normal, expected.vertices[v].normal);
            EXPECT_EQ(mesh.vertices[v].texCoords, expected.vertices[v].texCoords);
            EXPECT_EQ(mesh.vertices[v].tangent, expected.vertices[v].tangent);
            EXPECT_EQ(mesh.vertices[v].bitangent, expected.vertices[v].bitangent);
        }
    }
}

TEST(IsolatedImport, AFileAssimpRejectsGivesItsOwnErrorLine)
{
    TempDir dir;
    const std::string path = dir.write("scene.dae", "this is not a scene file");
    ListingCatalogue catalogue;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::ostringstream log;
    EXPECT_FALSE(importMeshesIsolated(path, catalogue, meshes, materials, log));
    EXPECT_EQ(log.str().rfind("ERROR::ASSIMP:: ", 0), 0u) << log.str();
    // The failures of the helper itself are worded "the importer ...", so the absence of these
    // words shows that the rejection came back as an ordinary result.
    EXPECT_EQ(log.str().find("the importer"), std::string::npos) << "Assimp's own message: " << log.str();
}

TEST(IsolatedImport, AReaderThatCrashesOrNeverEndsCostsOneLineAndNothingElse)
{
    struct Case {
        const char* description;
        std::string document;
        std::string failure;
    };
    const std::string document = sceneDocument();
    const std::vector<Case> cases = {
        // An accessor that reads three values from an empty array.
        {"empty position array", withEmptyPositionArray(document), crashFailure},
        {"stray character in an index list", withStrayCharacterInIndices(document), "made no progress for 2 s"},
    };
    for (const Case& testCase : cases) {
        TempDir dir;
        const std::string path = dir.write("scene.dae", testCase.document);
        ListingCatalogue catalogue;
        std::vector<Mesh> meshes;
        std::vector<Material> materials;
        std::ostringstream log;
        // The expected text "made no progress for 2 s" in the table above quotes this limit, so
        // the two must change together.
        const int timeLimitSeconds = 2;
        EXPECT_FALSE(importMeshesIsolated(path, catalogue, meshes, materials, log, timeLimitSeconds))
            << testCase.description;
        const std::string printed = log.str();
        // Searching backwards from position 0 can match only at the very start. The signal number
        // or exit status that follows a crash is left unchecked, as it varies with the build.
        EXPECT_EQ(printed.rfind("ERROR::ASSIMP:: the importer " + testCase.failure, 0), 0u)
            << testCase.description << ": " << printed;
        EXPECT_NE(printed.find(" on " + path + "\n"), std::string::npos) << printed;
        // Together with the check before it, this makes the newline after the path the only one
        // printed.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_TRUE(catalogue.lookups.empty());
        EXPECT_TRUE(meshes.empty());
        EXPECT_TRUE(materials.empty());
    }
}

TEST(IsolatedImport, AnImportThatKeepsMovingOnIsNotCutOffHoweverLongItTakes)
{
    // Three seconds of steady progress against a limit of one second of
    // silence.
    constexpr int silenceLimitSeconds = 1;
    // Each pause of 250 ms is a quarter of the limit, while the twelve together exceed it. The
    // import can only finish if the limit counts from the last progress, not from the start.
    ImportChild child("slow.dae", standInHelper(12, 250, false));
    ListingCatalogue catalogue;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::ostringstream log;
    EXPECT_TRUE(child.finish(catalogue, meshes, materials, log, silenceLimitSeconds)) << log.str();
    EXPECT_EQ(log.str(), "slow import done\n");
    EXPECT_EQ(catalogue.lookups, std::vector<std::string>{"texture img/slow.png"});
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].name, "slow");
}

TEST(IsolatedImport, AnImportThatStopsMovingOnIsCaughtOnceSilentForTheLimit)
{
    constexpr int silenceLimitSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    ImportChild child("stuck.dae", standInHelper(6, 250, true));
    ListingCatalogue catalogue;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::ostringstream log;
    EXPECT_FALSE(child.finish(catalogue, meshes, materials, log, silenceLimitSeconds));
    EXPECT_EQ(log.str(), "ERROR::ASSIMP:: the importer made no progress for 1 s on stuck.dae\n");
    // Six steps of 250 ms take 1.5 s and the silence adds 1 s, about 2.5 s in all. A limit counted
    // from the start would end after about 1 s and fail here.
    EXPECT_GE(secondsSince(start), 2.0) << "the progress made first counts";
    EXPECT_TRUE(meshes.empty());
    EXPECT_TRUE(catalogue.lookups.empty());
}

TEST(IsolatedImport, AHelperThatCannotStartCostsOneLine)
{
    ImportChild child("scene.dae", {"/nonexistent/ombral-import"});
    ListingCatalogue catalogue;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::ostringstream log;
    EXPECT_FALSE(child.finish(catalogue, meshes, materials, log));
    // A helper that cannot be started is reported by finish, and the line ends with the system's
    // own text for the error.
    EXPECT_EQ(log.str(), "ERROR::ASSIMP:: cannot start the importer for scene.dae: No such file or directory\n");
    EXPECT_TRUE(meshes.empty());
}

TEST(IsolatedImport, AbandoningEndsAWaitingImportAtOnce)
{
    TempDir dir;
    // This document keeps the reader busy without end, so the import cannot finish by itself
    // before it is abandoned.
    const std::string path = dir.write("scene.dae", withStrayCharacterInIndices(sceneDocument()));
    ImportChild child(path);
    ListingCatalogue catalogue;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::ostringstream log;
    // Starts as true so that the false expected below can only come from finish.
    bool imported = true;
    const auto start = std::chrono::steady_clock::now();
    std::thread finishing([&] { imported = child.finish(catalogue, meshes, materials, log); });
    // Gives the other thread time to be waiting inside finish, which is the state that abandon has
    // to end.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    child.abandon();
    // The other thread writes imported and log, so both may be read only after this join.
    finishing.join();
    EXPECT_FALSE(imported);
    // The bound is generous for a slow machine; it only has to tell an abandoned wait from one
    // that ran into the default silence limit.
    EXPECT_LT(secondsSince(start), 10.0) << "not the " << importSilenceLimitSeconds << " s of a hang";
    EXPECT_EQ(log.str(), "ERROR::ASSIMP:: the importer was abandoned on " + path + "\n");
}
