// Where the start-up time of importing a scene goes: Assimp's parse, image
// decoding, and the whole import with uploads, mipmaps and tonal art maps.
// The fixture is a Collada scene of realistic size made on the spot.

#include <filesystem>
#include <random>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "content/Model.h"
#include "support/ContentFixtures.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

namespace {

// The parse and import benchmarks both compare their result with this count, so a fixture mesh
// that gets lost or merged is reported as an error.
constexpr int meshCount = 300;
constexpr int gridCells = 12;         // 2 x 12 x 12 = 288 triangles per mesh
constexpr int diffuseTextureCount = 30;
// Has to stay at or below diffuseTextureCount: specular images are written inside the loop over
// the diffuse ones, and the textures counter adds both constants.
constexpr int specularTextureCount = 6;
constexpr int textureSize = 512;
constexpr int toneCount = 6;
// A fixed seed gives the same pixels in each run, so decoding times stay comparable between runs.
constexpr unsigned randomSeed = 2018;

// Noise compresses and decodes like real photographs, unlike flat images.
void writeNoisePng(const std::string& path, int size, int channels, std::mt19937& random)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size * size * channels));
    for (auto& value : pixels)
        value = static_cast<unsigned char>(random() & 0xff);
    // stbi_write_png does not create folders, so the image's parent folder has to exist before the
    // write.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The last argument is the row stride in bytes: 512 x 3 = 1536 for an RGB image, with no
    // padding.
    stbi_write_png(path.c_str(), size, size, channels, pixels.data(), size * channels);
}

// Builds a sheet of 13 x 13 = 169 vertices, 1.2 wide, starting at offset along x. The fixture
// spaces the offsets 2.0 apart, so neighbouring meshes do not overlap.
ColladaMesh gridMesh(const std::string& name, const std::string& material, float offset)
{
    ColladaMesh mesh{name, material, {}, {}, {}, {}};
    for (int y = 0; y <= gridCells; ++y)
        for (int x = 0; x <= gridCells; ++x) {
            // The height cycles through five steps from 0 to 0.08: x = 3, y = 4 gives 12 % 5 = 2,
            // so 0.04. The normals ignore this relief.
            mesh.positions.emplace_back(offset + x * 0.1f, y * 0.1f, 0.02f * ((x * y) % 5));
            mesh.normals.emplace_back(0.0f, 0.0f, 1.0f);
            mesh.texCoords.emplace_back(x / float(gridCells), y / float(gridCells));
        }
    // A row has one more vertex than cells. The index y * row + x relies on the loops above
    // storing x fastest.
    const unsigned row = gridCells + 1;
    for (unsigned y = 0; y < unsigned(gridCells); ++y)
        for (unsigned x = 0; x < unsigned(gridCells); ++x) {
            // Cell x = 1, y = 2 has corner 2 * 13 + 1 = 27 and yields the triangles 27, 28, 41 and
            // 27, 41, 40, both wound the same way.
            const unsigned corner = y * row + x;
            mesh.triangles.insert(mesh.triangles.end(),
                                  {corner, corner + 1, corner + row + 1, corner, corner + row + 1, corner + row});
        }
    return mesh;
}

// The scene folder, written once per process.
struct SceneFixture {
    SceneFixture()
    {
        // One generator runs through all the images, so no image restarts the sequence and repeats
        // another's noise.
        std::mt19937 random(randomSeed);
        std::vector<ColladaMaterial> materials;
        for (int i = 0; i < diffuseTextureCount; ++i) {
            ColladaMaterial material;
            material.name = "material" + std::to_string(i);
            material.diffuseImage = "img/diffuse" + std::to_string(i) + ".png";
            writeNoisePng((folder.path() / material.diffuseImage).string(), textureSize, 3, random);
            const std::string tamFolder = (folder.path() / "img" / ("diffuse" + std::to_string(i)) / "TAM").string();
            // The tone count written here and the number of tone folders below come from the same
            // constant and must agree.
            folder.write("img/diffuse" + std::to_string(i) + "/TAM/config.ini",
                         "levels=4\ntones=" + std::to_string(toneCount) + "\nwidth=512\nheight=512\n");
            for (int tone = 0; tone < toneCount; ++tone)
                writeNoisePng(tamFolder + "/tone" + std::to_string(tone) + "/level0.png", textureSize, 1, random);
            if (i < specularTextureCount) {
                material.specularImage = "img/specular" + std::to_string(i) + ".png";
                writeNoisePng((folder.path() / material.specularImage).string(), textureSize, 3, random);
            }
            materials.push_back(material);
        }
        std::vector<ColladaMesh> meshes;
        // The materials are dealt out in turn: 300 meshes over 30 materials makes 10 meshes each,
        // and mesh0, mesh30 and mesh60 share material0.
        for (int i = 0; i < meshCount; ++i)
            meshes.push_back(gridMesh("mesh" + std::to_string(i), materials[i % diffuseTextureCount].name, i * 2.0f));
        scenePath = folder.write("scene.dae", colladaDocument(materials, meshes));
        // Runs after all the writes, so it finds 30 diffuse, 6 specular and 30 x 6 = 180 tone
        // images, 216 in all.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
            if (entry.path().extension() == ".png")
                images.push_back(entry.path().string());
    }

    TempDir folder;
    std::string scenePath;
    std::vector<std::string> images;
};

const SceneFixture& fixture()
{
    // Built on the first call. The benchmarks call this before their timed loops, so writing the
    // files is not measured.
    static SceneFixture scene;
    return scene;
}

void BM_AssimpParse(benchmark::State& state)
{
    const SceneFixture& scene = fixture();
    for (auto _ : state) {
        // The importer owns the scene it returns, so the pointer is valid only within the
        // iteration, and freeing the scene counts towards the measured time.
        Assimp::Importer importer;
        const aiScene* imported = importer.ReadFile(
            scene.scenePath, aiProcess_CalcTangentSpace | aiProcess_Triangulate | aiProcess_FlipUVs);
        if (imported == nullptr || imported->mNumMeshes != unsigned(meshCount))
            state.SkipWithError("the fixture did not import");
        benchmark::DoNotOptimize(imported);
    }
    state.counters["meshes"] = meshCount;
}

void BM_DecodeImages(benchmark::State& state)
{
    const SceneFixture& scene = fixture();
    for (auto _ : state) {
        for (const std::string& path : scene.images) {
            int width = 0, height = 0, channels = 0;
            // The final 0 keeps the channel count of the file, so tone images decode to one byte
            // per pixel.
            unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 0);
            benchmark::DoNotOptimize(pixels);
            stbi_image_free(pixels);
        }
    }
    state.counters["images"] = static_cast<double>(scene.images.size());
}

void BM_ModelImport(benchmark::State& state)
{
    const SceneFixture& scene = fixture();
    if (sharedGlWindow() == nullptr) {
        state.SkipWithError("no GL context (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        StdoutCapture quiet;
        Model model(scene.scenePath);
        // GL calls may return before the driver has done the work; waiting here brings the uploads
        // into the measured time.
        glFinish();
        if (model.meshes.size() != std::size_t(meshCount))
            state.SkipWithError("the fixture did not import completely");
    }
    state.counters["meshes"] = meshCount;
    // Comes from the fixture's constants, 30 + 6 = 36, and leaves out the tone images.
    state.counters["textures"] = diffuseTextureCount + specularTextureCount;
}

BENCHMARK(BM_AssimpParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelImport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
