// The baked tonal art maps beside every diffuse texture of the dojo: complete
// folders, tones that darken step by step and nest (every stroke of a lighter
// tone stays in the darker ones), tiles without seams, and a whole import
// through the system's own Model that loads every map without a message.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "content/Model.h"
#include "content/TonalArtMapSettings.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"

namespace {

const std::string sceneFolder = "models/scene";
const std::string scenePath = sceneFolder + "/ombral_scene_start.dae";
constexpr int minimumTones = 6;
constexpr int minimumSize = 512;        // the loader always allocates 10 mip levels
constexpr int nestingTolerance = 2;     // 8-bit rounding of two nearly equal values
constexpr double minimumToneStep = 3.0; // mean grey levels between neighbouring tones
constexpr double seamLimit = 0.55;      // see seamScore: 0 seamless, 1 a plain cut
constexpr double measurableSeamGrey = 210.0; // tones at least this dark hold enough strokes to measure

struct GreyImage {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels; // first channel of the file

    int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    double mean() const
    {
        double sum = 0;
        for (unsigned char p : pixels)
            sum += p;
        return sum / pixels.size();
    }
};

GreyImage loadGrey(const std::string& path)
{
    GreyImage image;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 0);
    if (data == nullptr)
        return image;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = data[i * channels];
    stbi_image_free(data);
    return image;
}

// Diffuse texture paths of the scene, as the model import finds them.
std::vector<std::string> diffusePaths()
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(scenePath, 0);
    std::set<std::string> paths;
    if (scene != nullptr)
        for (unsigned i = 0; i < scene->mNumMaterials; ++i)
            if (aiGetMaterialTextureCount(scene->mMaterials[i], aiTextureType_DIFFUSE) > 0) {
                aiString path;
                aiGetMaterialTexture(scene->mMaterials[i], aiTextureType_DIFFUSE, 0, &path);
                paths.insert(path.C_Str());
            }
    return {paths.begin(), paths.end()};
}

// The folder the model import composes: the path up to its first dot, then "/TAM/".
std::string tonalArtMapFolder(const std::string& diffusePath)
{
    return sceneFolder + "/" + diffusePath.substr(0, diffusePath.find('.')) + "/TAM/";
}

struct TonalArtMapFiles {
    TonalArtMapSettings settings;
    std::vector<GreyImage> tones;
};

TonalArtMapFiles loadTonalArtMap(const std::string& folder)
{
    TonalArtMapFiles files;
    std::ifstream config(folder + "config.ini");
    if (!config)
        return files;
    StdoutCapture quiet;
    files.settings = parseTonalArtMapSettings(config, folder);
    EXPECT_EQ(quiet.text(), "") << folder << "config.ini";
    for (int tone = 0; tone < files.settings.tones; ++tone)
        files.tones.push_back(loadGrey(folder + "tone" + std::to_string(tone) + "/level0.png"));
    return files;
}

// Mean absolute difference between two columns (or rows) of an image.
double lineDifference(const GreyImage& image, int a, int b, bool columns)
{
    double sum = 0;
    int count = columns ? image.height : image.width;
    for (int i = 0; i < count; ++i)
        sum += columns ? std::abs(image.at(a, i) - image.at(b, i)) : std::abs(image.at(i, a) - image.at(i, b));
    return sum / count;
}

// How much the wrap-around edge looks like a cut: 0 when the last and first
// lines are as alike as neighbouring lines inside the image, 1 when they are
// as unrelated as lines half the image apart.
double seamScore(const GreyImage& image, bool columns)
{
    int size = columns ? image.width : image.height;
    double neighbours = 0, apart = 0;
    for (int i = 0; i + 1 < size; ++i)
        neighbours += lineDifference(image, i, i + 1, columns);
    for (int i = 0; i < size; ++i)
        apart += lineDifference(image, i, (i + size / 2) % size, columns);
    neighbours /= size - 1;
    apart /= size;
    return (lineDifference(image, size - 1, 0, columns) - neighbours) / std::max(apart - neighbours, 1e-6);
}

GreyImage crop(const GreyImage& image, int x0, int y0, int size)
{
    GreyImage part;
    part.width = part.height = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            part.pixels.push_back(static_cast<unsigned char>(image.at(x0 + x, y0 + y)));
    return part;
}

class DataTonalArtMaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::ifstream(scenePath).good())
            << scenePath << " is missing: configure with -DOMBRAL_BAKE_DATA=ON and build (target ombral_bake_data)";
        paths = diffusePaths();
        ASSERT_GE(paths.size(), 10u);
    }
    std::vector<std::string> paths;
};

TEST_F(DataTonalArtMaps, EveryDiffuseTextureHasACompleteFolder)
{
    for (const auto& path : paths) {
        const std::string folder = tonalArtMapFolder(path);
        SCOPED_TRACE(folder);
        TonalArtMapFiles map = loadTonalArtMap(folder);
        ASSERT_TRUE(map.settings.complete()) << "config.ini missing or incomplete";
        EXPECT_GE(map.settings.tones, minimumTones);
        EXPECT_GE(std::max(map.settings.width, map.settings.height), minimumSize);
        for (size_t tone = 0; tone < map.tones.size(); ++tone) {
            EXPECT_EQ(map.tones[tone].width, map.settings.width) << "tone " << tone;
            EXPECT_EQ(map.tones[tone].height, map.settings.height) << "tone " << tone;
        }
    }
}

TEST_F(DataTonalArtMaps, TonesDarkenStepByStepAndNest)
{
    for (const auto& path : paths) {
        TonalArtMapFiles map = loadTonalArtMap(tonalArtMapFolder(path));
        ASSERT_GE(map.tones.size(), static_cast<size_t>(minimumTones)) << path;
        for (size_t tone = 0; tone + 1 < map.tones.size(); ++tone) {
            SCOPED_TRACE(path + " tones " + std::to_string(tone) + " and " + std::to_string(tone + 1));
            const GreyImage& lighter = map.tones[tone];
            const GreyImage& darker = map.tones[tone + 1];
            EXPECT_GT(lighter.mean() - darker.mean(), minimumToneStep);
            int violations = 0;
            for (size_t i = 0; i < lighter.pixels.size(); ++i)
                violations += darker.pixels[i] > lighter.pixels[i] + nestingTolerance;
            EXPECT_EQ(violations, 0) << "texels lighter in the darker tone";
        }
        // The lightest tone is mostly paper, the darkest mostly graphite.
        EXPECT_GT(map.tones.front().mean(), 220.0) << path;
        EXPECT_LT(map.tones.back().mean(), 110.0) << path;
    }
}

TEST_F(DataTonalArtMaps, TonesTileWithoutSeams)
{
    // The lightest tones hold too few strokes for a line-to-line statistic;
    // they are measured through the darker tones, which contain all their
    // strokes (the nesting test checks that).
    double worst = 0;
    for (const auto& path : paths) {
        TonalArtMapFiles map = loadTonalArtMap(tonalArtMapFolder(path));
        for (size_t tone = 0; tone < map.tones.size(); ++tone) {
            if (map.tones[tone].mean() > measurableSeamGrey)
                continue;
            SCOPED_TRACE(path + " tone " + std::to_string(tone));
            for (bool columns : {true, false}) {
                double score = seamScore(map.tones[tone], columns);
                worst = std::max(worst, score);
                EXPECT_LT(score, seamLimit) << (columns ? "left/right" : "top/bottom") << " edge";
            }
        }
    }
    std::printf("worst seam score %.3f\n", worst);
}

TEST_F(DataTonalArtMaps, SeamScoreFlagsTheSameStrokesCutOutOfTheTile)
{
    // An interior square of a baked tone does not wrap: its edges are cuts.
    double lowest = 1e9;
    for (const auto& path : paths) {
        TonalArtMapFiles map = loadTonalArtMap(tonalArtMapFolder(path));
        ASSERT_FALSE(map.tones.empty());
        const GreyImage& middle = map.tones[map.tones.size() / 2];
        GreyImage cut = crop(middle, middle.width / 8, middle.height / 8, middle.width * 3 / 4);
        SCOPED_TRACE(path);
        double score = std::max(seamScore(cut, true), seamScore(cut, false));
        lowest = std::min(lowest, score);
        EXPECT_GT(score, seamLimit);
    }
    std::printf("lowest seam score of a cut %.3f\n", lowest);
}

class DataModelImport : public GlTest {};

TEST_F(DataModelImport, WholeSceneLoadsThroughTheModelWithoutAnyProblem)
{
    ASSERT_TRUE(std::ifstream(scenePath).good()) << scenePath << " is missing";
    StdoutCapture output;
    Model model(scenePath);
    const std::string printed = output.text();
    for (const char* problem : {"ERROR", "failed", "Unsupported", "Coudn't", "missing", "number"})
        EXPECT_EQ(printed.find(problem), std::string::npos) << problem << " in:\n" << printed;
    EXPECT_GE(model.meshes.size(), 24u);
    EXPECT_GE(model.tonalArtMaps.size(), 10u);
    for (const auto& map : model.tonalArtMaps) {
        SCOPED_TRACE(map.name);
        EXPECT_NE(map.id, 0u);
        EXPECT_GE(map.tones, minimumTones);
        GLint layers = 0;
        glBindTexture(GL_TEXTURE_2D_ARRAY, map.id);
        glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 0, GL_TEXTURE_DEPTH, &layers);
        glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
        EXPECT_EQ(layers, map.tones);
    }
    for (const auto& texture : model.loadedTextures) {
        SCOPED_TRACE(texture.path);
        EXPECT_GT(texture.width, 0);
        EXPECT_TRUE(texture.channels == 3 || texture.channels == 4);
    }
}

} // namespace
