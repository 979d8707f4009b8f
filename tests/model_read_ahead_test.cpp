// Reading a model ahead on a thread of its own: the model it gives is the
// one loading in place gives (same lines, same texels, objects usable in the
// main context), and a read that never meets a driver ends without reading
// images.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "content/Model.h"
#include "content/ModelReadAhead.h"
#include "support/ContentFixtures.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

namespace {

// A scene of two materials: a diffuse map with its tonal art map, a
// specular map, and a diffuse map whose file is missing.
std::string writeScene(const TempDir& dir)
{
    writeUniformPng((dir.path() / "img/wood.png").string(), 16, 8, 3, 100);
    writeUniformPng((dir.path() / "img/shine.png").string(), 8, 8, 4, 180);
    writeTonalArtMapFolder((dir.path() / "img/wood/TAM/").string(), 2);

    ColladaMaterial wood;
    wood.name = "wood";
    wood.diffuseImage = "img/wood.png";
    wood.specularImage = "img/shine.png";
    ColladaMaterial lost;
    lost.name = "lost";
    lost.diffuse = glm::vec3(0.2f);
    lost.diffuseImage = "img/lost.png";
    return dir.write("scene.dae", colladaDocument({wood, lost}, {triangleMesh("a", "wood", 0),
                                                                 triangleMesh("b", "lost", 1)}));
}

std::vector<unsigned char> textureLevel(GLenum target, GLuint texture, int level, GLenum format, std::size_t bytes)
{
    std::vector<unsigned char> texels(bytes);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(target, texture);
    glGetTexImage(target, level, format, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(target, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return texels;
}

using ModelReadAheadTest = GlTest;

}  // namespace

TEST_F(ModelReadAheadTest, GivesTheModelLoadingInPlaceGivesWithItsObjectsUsableHere)
{
    TempDir dir;
    const std::string path = writeScene(dir);

    StdoutCapture inPlaceOutput;
    const Model inPlace(path);
    const std::string inPlaceLines = inPlaceOutput.text();

    ModelReadAhead reading(path);
    reading.driverReady();
    ModelData read = reading.take();
    EXPECT_TRUE(read.imagesUploaded) << "take() uploads on this thread";
    StdoutCapture aheadOutput;
    const Model ahead(std::move(read));
    EXPECT_EQ(aheadOutput.text(), inPlaceLines);
    EXPECT_NE(inPlaceLines.find("Texture failed to load: " + dir.path().string() + "/img/lost.png\n"),
              std::string::npos)
        << inPlaceLines;

    ASSERT_EQ(ahead.meshes.size(), inPlace.meshes.size());
    ASSERT_EQ(ahead.loadedTextures.size(), 3u);
    ASSERT_EQ(inPlace.loadedTextures.size(), 3u);
    struct WoodLevel {
        int level;
        std::size_t bytes;  // RGB texels of 16x8, 8x4 and 1x1
    };
    for (const auto [level, bytes] : {WoodLevel{0, 16 * 8 * 3}, WoodLevel{1, 8 * 4 * 3}, WoodLevel{4, 1 * 1 * 3}}) {
        EXPECT_EQ(textureLevel(GL_TEXTURE_2D, ahead.loadedTextures[0].id, level, GL_RGB, bytes),
                  textureLevel(GL_TEXTURE_2D, inPlace.loadedTextures[0].id, level, GL_RGB, bytes))
            << "level " << level;
    }
    EXPECT_EQ(textureLevel(GL_TEXTURE_2D, ahead.loadedTextures[1].id, 0, GL_RGBA, 8 * 8 * 4),
              std::vector<unsigned char>(8 * 8 * 4, 180));

    ASSERT_EQ(ahead.tonalArtMaps.size(), 2u);
    const std::size_t toneLevel9Bytes = 2;  // 1 x 1 texel, two layers
    EXPECT_EQ(textureLevel(GL_TEXTURE_2D_ARRAY, ahead.tonalArtMaps[0].id, 9, GL_RED, toneLevel9Bytes),
              textureLevel(GL_TEXTURE_2D_ARRAY, inPlace.tonalArtMaps[0].id, 9, GL_RED, toneLevel9Bytes));
    EXPECT_EQ(ahead.tonalArtMaps[1].tones, 0) << "the missing image's folder has no settings";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ModelReadAheadTest, ASceneFileThatCrashesTheReaderCostsOneLineAndLeavesTheModelEmpty)
{
    TempDir dir;
    const std::string path = writeScene(dir);
    std::ifstream written(path);
    const std::string document((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    dir.write("scene.dae", withEmptyPositionArray(document));

    ModelReadAhead reading(path);
    reading.driverReady();
    StdoutCapture output;
    const Model model(reading.take());
    const std::string printed = output.text();
    EXPECT_EQ(printed.rfind("ERROR::ASSIMP:: the importer ", 0), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_TRUE(model.meshes.empty());
    EXPECT_TRUE(model.loadedTextures.empty());
}

TEST_F(ModelReadAheadTest, DecodedImagesHeldStayWithinTheBudgetWhileTheProgramIsBusyElsewhere)
{
    // Six materials with a 32 x 32 RGBA map each (5460 bytes with its
    // chain) and a budget of two of them.
    TempDir dir;
    std::vector<ColladaMaterial> materials;
    std::vector<ColladaMesh> meshes;
    for (int i = 0; i < 6; ++i) {
        const std::string image = "img/map" + std::to_string(i) + ".png";
        writeUniformPng((dir.path() / image).string(), 32, 32, 4, static_cast<unsigned char>(40 * i));
        ColladaMaterial material;
        material.name = "m" + std::to_string(i);
        material.diffuseImage = image;
        materials.push_back(material);
        meshes.push_back(triangleMesh("t" + std::to_string(i), material.name, static_cast<float>(i)));
    }
    const std::string path = dir.write("scene.dae", colladaDocument(materials, meshes));
    const std::size_t imageBytes = 5460;
    const std::size_t budget = 2 * imageBytes;

    ModelReadAhead reading(path, ModelReadAhead::defaultReader(), budget);
    reading.driverReady();
    // The program makes its targets and programs meanwhile; the reading
    // must not run ahead with every image.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ModelData read = reading.take();
    EXPECT_GE(read.peakHeldImageBytes, imageBytes);
    EXPECT_LE(read.peakHeldImageBytes, budget + imageBytes) << "six maps: " << 6 * imageBytes << " bytes";

    const Model model(std::move(read));
    ASSERT_EQ(model.loadedTextures.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(model.loadedTextures[i].path, "img/map" + std::to_string(i) + ".png");
        EXPECT_EQ(textureLevel(GL_TEXTURE_2D, model.loadedTextures[i].id, 0, GL_RGBA, 32 * 32 * 4),
                  std::vector<unsigned char>(32 * 32 * 4, static_cast<unsigned char>(40 * i)))
            << "map " << i;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ModelReading, ReadingPrintsNothingAndKeepsTheLinesInTheOrderLoadingMeetsThem)
{
    TempDir dir;
    const std::string path = writeScene(dir);
    const std::string folder = dir.path().string();

    StdoutCapture output;
    int layerLimitAsked = 0;
    const ModelData read =
        readModelData(path, {[&layerLimitAsked] { return ++layerLimitAsked, 8; }, [] { return false; }});
    EXPECT_EQ(output.text(), "");
    EXPECT_EQ(layerLimitAsked, 0) << "two tones fit every driver: the read need not wait for one";
    EXPECT_TRUE(read.imported);
    EXPECT_EQ(read.messages, "img/wood.png\nimg/shine.png\nimg/lost.png\n"
                             "Texture failed to load: " + folder + "/img/lost.png\n"
                             "Coudn't read config file for tonal Art map " + folder + "/img/lost/TAM/\n"
                             "levels or tones number missing in config file\n"
                             "Sorting meshes by Material.\nSorting done.\n");
    ASSERT_EQ(read.textures.size(), 3u);
    EXPECT_EQ(read.textures[0].read.smallerLevels.size(), 4u) << "16x8 down to 1x1";
    ASSERT_EQ(read.tonalArtMaps.size(), 2u);
    EXPECT_EQ(read.tonalArtMaps[0].read.tones.size(), 2u);
}

TEST(ModelReading, ReadWithoutADriverLeavesTheImagesUnreadAndEnds)
{
    TempDir dir;
    const std::string path = writeScene(dir);

    // The driver turns out gone after the first material's two textures
    // were read (its tonal art map comes next); from then on nothing is read.
    int imagesBeforeTheNews = 2;
    const ModelData read =
        readModelData(path, {[] { return -1; }, [&imagesBeforeTheNews] { return imagesBeforeTheNews-- <= 0; }});
    ASSERT_EQ(read.textures.size(), 3u);
    EXPECT_TRUE(read.textures[0].read.image.decoded());
    EXPECT_TRUE(read.textures[1].read.image.decoded());
    EXPECT_FALSE(read.textures[2].read.image.decoded());
    EXPECT_EQ(read.messages.find("Texture failed to load"), std::string::npos) << read.messages;
    ASSERT_EQ(read.tonalArtMaps.size(), 2u);
    EXPECT_FALSE(read.tonalArtMaps[0].read.settings.complete());

    // A read-ahead whose program never got a window must not wait for one.
    { ModelReadAhead abandoned(path); }
}

TEST(ModelReading, AReadAheadGivenUpEndsItsImportAtOnceEvenWhenTheImportHangs)
{
    // A program without a window gives up its read-ahead before it takes the
    // model: it must not wait for a hung import's limit first.
    TempDir dir;
    const std::string path = writeScene(dir);
    std::ifstream written(path);
    const std::string document((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    dir.write("scene.dae", withStrayCharacterInIndices(document));

    const auto start = std::chrono::steady_clock::now();
    { ModelReadAhead givenUp(path); }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0) << "not the " << importSilenceLimitSeconds << " s of a hang";
}

TEST_F(ModelReadAheadTest, AReadThatThrowsIsAFailedLoadOfOneLineAndTheProgramCarriesOn)
{
    // Memory running out while the images are decoded, say: the read throws
    // on the loading thread after the import.
    TempDir dir;
    const std::string path = writeScene(dir);
    const ModelReader runsOutOfMemory = [](const std::string& scene, const DriverQueries& driver,
                                           const MeshImport& import, ImageQueue* handoff) -> ModelData {
        readModelData(scene, driver, import, handoff);
        throw std::bad_alloc();
    };
    ModelReadAhead reading(path, runsOutOfMemory);
    reading.driverReady();
    StdoutCapture output;
    const Model model(reading.take());
    EXPECT_EQ(output.text(), "Model failed to load: " + path + " (std::bad_alloc)\n");
    EXPECT_TRUE(model.meshes.empty());
    EXPECT_TRUE(model.loadedTextures.empty());
    EXPECT_TRUE(model.tonalArtMaps.empty());
}

