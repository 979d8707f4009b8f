// The floor of the demo's start-up: the least any start-up must do before
// it can draw the dojo. In one process it opens the same hidden GL window,
// imports the scene with Assimp (the demo's own import and mesh grouping),
// decodes every image the scene and its tonal art maps use and uploads each
// one once (level 0 only, no mipmaps), uploads the mesh buffers, and waits
// for the driver. It prints the time from process start to that point, with
// its phases. The demo's start-up (printed by ombral-capture) is measured
// from process start to its first finished frame, the same way.
// Run from the build directory, where models/scene/ lies:
//   bench/startup_floor_bench

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "app/Application.h"
#include "gl/Gl.h"
#include "app/Globals.h"
#include "capture/ProcessStats.h"
#include "content/ModelImport.h"
#include "content/MipmapChain.h"
#include "content/ModelPaths.h"
#include "content/TonalArtMapSettings.h"
#include "render/SceneAssembly.h"

namespace {

// The capture's default frame size; only the window's size depends on it.
constexpr std::uint32_t windowWidth = 1280;
constexpr std::uint32_t windowHeight = 720;
// Zero makes stb_image keep the file's own channel count, which formatFor then turns into the
// upload format.
constexpr int keepFileChannels = 0;
// Ten levels are the full chain of a 512-pixel side, 512 down to 1. glTexStorage3D rejects more
// levels than the size allows, so the longer side of a tone must be at least 512.
constexpr GLsizei toneArrayLevels = 10;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

GLenum formatFor(int channels)
{
    switch (channels) {
    case 1: return GL_RED;
    case 2: return GL_RG;
    case 3: return GL_RGB;
    // Four channels end up here. A failed decode does not, because the callers skip images without
    // pixels.
    default: return GL_RGBA;
    }
}

// Decoded images wait here until the upload phase, so decoding and
// uploading are timed apart.
struct FloorImage {
    int width = 0;
    int height = 0;
    int channels = 0;
    // Null marks a failed decode. The struct does not free the pixels, and copies share the
    // pointer, so main releases them once at its end.
    unsigned char* pixels = nullptr;
};

// Passed to the mesh import, which gets its texture and tonal art map indices here. An image is
// decoded during the first lookup of its path, so decoding happens inside the import and its time
// has to be taken out again afterwards.
class DecodingCatalogue final : public MaterialTextureCatalogue {
public:
    explicit DecodingCatalogue(std::string directory) : directory(std::move(directory)) {}

    // Repeated paths return the first index without decoding again: asking for a, b, a gives 0, 1,
    // 0. A failed decode still gets an entry, which keeps texturePaths and textures in step.
    int textureIndex(const std::string& path) override
    {
        for (std::size_t i = 0; i < texturePaths.size(); ++i)
            if (texturePaths[i] == path)
                return static_cast<int>(i);
        texturePaths.push_back(path);
        textures.push_back(decode(directory + "/" + path));
        return static_cast<int>(texturePaths.size() - 1);
    }

    int tonalArtMapIndex(const std::string& diffusePath) override
    {
        for (std::size_t i = 0; i < tonalArtMapKeys.size(); ++i)
            if (tonalArtMapKeys[i] == diffusePath)
                return static_cast<int>(i);
        tonalArtMapKeys.push_back(diffusePath);
        // File names are appended to this folder without a separator, so it has to end in one.
        const std::string folder = tonalArtMapFolder(directory, diffusePath);
        std::ifstream settingsFile(folder + "config.ini");
        const TonalArtMapSettings settings = parseTonalArtMapSettings(settingsFile, folder);
        std::vector<FloorImage> tones;
        for (int tone = 0; tone < settings.tones; ++tone)
            tones.push_back(decode(folder + "tone" + std::to_string(tone) + "/level0.png"));
        // A map without tones is stored as an empty list, so the indices still match
        // tonalArtMapKeys; the upload functions skip such a list.
        tonalArtMaps.push_back(std::move(tones));
        return static_cast<int>(tonalArtMapKeys.size() - 1);
    }

    std::string directory;
    std::vector<std::string> texturePaths;
    std::vector<FloorImage> textures;
    std::vector<std::string> tonalArtMapKeys;
    std::vector<std::vector<FloorImage>> tonalArtMaps;
    // Summed over textures and tones, failed decodes included. main subtracts it from the time of
    // the import phase.
    double decodeMilliseconds = 0.0;
    // Counts successful decodes only, tones included, so it can differ from the sizes of the lists
    // above.
    int imageCount = 0;

private:
    FloorImage decode(const std::string& path)
    {
        const Clock::time_point start = Clock::now();
        FloorImage image;
        image.pixels = stbi_load(path.c_str(), &image.width, &image.height, &image.channels, keepFileChannels);
        if (image.pixels == nullptr)
            std::fprintf(stderr, "cannot decode %s\n", path.c_str());
        else
            ++imageCount;
        decodeMilliseconds += millisecondsSince(start);
        return image;
    }
};

// Leaves the new texture bound; uploadMipmappedTexture depends on that to add the smaller levels.
GLuint uploadTexture(const FloorImage& image)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLenum format = formatFor(image.channels);
    // The same unsized format describes both the storage and the source pixels, which leaves the
    // exact storage size to the driver.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image.width, image.height, 0, format,
                 GL_UNSIGNED_BYTE, image.pixels);
    return texture;
}

// The first tone sets the size of the array and of the uploads into it, so the other tones must
// have the same size. Without a first tone nothing is created and the result is 0; a later missing
// tone only leaves its layer unfilled.
GLuint uploadToneArray(const std::vector<FloorImage>& tones)
{
    if (tones.empty() || tones.front().pixels == nullptr)
        return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    const FloorImage& first = tones.front();
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, 1, GL_R8, first.width, first.height, static_cast<GLsizei>(tones.size()));
    for (std::size_t tone = 0; tone < tones.size(); ++tone)
        if (tones[tone].pixels != nullptr)
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, static_cast<GLint>(tone), first.width, first.height, 1,
                            formatFor(tones[tone].channels), GL_UNSIGNED_BYTE, tones[tone].pixels);
    return texture;
}

void uploadMesh(const Mesh& mesh)
{
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    // The indices go through GL_ARRAY_BUFFER too: the element array binding belongs to a vertex
    // array object, and none is made here. A buffer takes the same bytes through either target.
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
}

// Selects who computes the smaller levels: glGenerateMipmap in the driver, or halveImage with one
// upload per level.
enum class MipChainBuilder { driver, cpu };

// Level 0 and every smaller level of one texture.
void uploadMipmappedTexture(const FloorImage& image, MipChainBuilder builder)
{
    uploadTexture(image);
    if (builder == MipChainBuilder::driver) {
        glGenerateMipmap(GL_TEXTURE_2D);
        return;
    }
    const GLenum format = formatFor(image.channels);
    std::vector<std::uint8_t> level;
    const std::uint8_t* source = image.pixels;
    // Level 0 is already uploaded, so the loop starts at 1, and each pass halves the level before
    // it: a 512-pixel side becomes 256 at index 1 and 128 at index 2.
    for (int index = 1; index < fullMipLevelCount(image.width, image.height); ++index) {
        level = halveImage(source, mipLevelSize(image.width, index - 1), mipLevelSize(image.height, index - 1),
                           image.channels);
        // Depends on the unpack alignment of 1 set in main. A row of two RGB pixels is 6 bytes,
        // and the default alignment of 4 would step 8 bytes to the next row.
        glTexImage2D(GL_TEXTURE_2D, index, static_cast<GLint>(format), mipLevelSize(image.width, index),
                     mipLevelSize(image.height, index), 0, format, GL_UNSIGNED_BYTE, level.data());
        // The assignment to level may replace its buffer, so source has to be pointed at the new
        // data before the next pass reads it.
        source = level.data();
    }
}

// A tone array in the demo's storage of ten levels, with every level filled.
void uploadMipmappedToneArray(const std::vector<FloorImage>& tones, MipChainBuilder builder)
{
    // Stricter than uploadToneArray: the uploads below read GL_RED with one byte per pixel, so the
    // first tone must have a single channel.
    if (tones.empty() || tones.front().pixels == nullptr || tones.front().channels != 1)
        return;
    const int width = tones.front().width;
    const int height = tones.front().height;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, toneArrayLevels, GL_R8, width, height, static_cast<GLsizei>(tones.size()));
    for (std::size_t tone = 0; tone < tones.size(); ++tone) {
        const GLint layer = static_cast<GLint>(tone);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, width, height, 1, GL_RED, GL_UNSIGNED_BYTE,
                        tones[tone].pixels);
        // The driver builds the smaller levels for the whole array in one call after the loop,
        // once level 0 of the layers has been supplied.
        if (builder == MipChainBuilder::driver)
            continue;
        std::vector<std::uint8_t> level(tones[tone].pixels,
                                        tones[tone].pixels + static_cast<std::size_t>(width) * height);
        for (int index = 1; index < toneArrayLevels; ++index) {
            level = halveImage(level.data(), mipLevelSize(width, index - 1), mipLevelSize(height, index - 1), 1);
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, index, 0, 0, layer, mipLevelSize(width, index),
                            mipLevelSize(height, index), 1, GL_RED, GL_UNSIGNED_BYTE, level.data());
        }
    }
    if (builder == MipChainBuilder::driver)
        glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
}

} // namespace

int main()
{
    // Read before anything else, so that it covers only the time the process spent before main.
    const auto atMain = secondsSinceProcessStart();
    Clock::time_point phaseStart = Clock::now();
    // The window takes its size from these globals, so they are set before it opens.
    screenWidth = windowWidth;
    screenHeight = windowHeight;
    // Comes before all GL work, because opening the window also provides the context the uploads
    // need.
    if (!openMainWindow(false)) {
        std::fprintf(stderr, "no GL window (run under xvfb-run)\n");
        return 1;
    }
    const double windowMilliseconds = millisecondsSince(phaseStart);

    phaseStart = Clock::now();
    DecodingCatalogue catalogue(modelDirectory(dojoModelPath));
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    if (!importMeshes(dojoModelPath, catalogue, meshes, materials)) {
        std::fprintf(stderr, "cannot import %s (run from the build directory)\n", dojoModelPath);
        return 1;
    }
    // Decoding ran inside importMeshes, so its share is removed: 900 ms in total with 600 ms of
    // decoding leaves 300 ms for the import.
    const double importMilliseconds = millisecondsSince(phaseStart) - catalogue.decodeMilliseconds;

    phaseStart = Clock::now();
    // Decoded rows are tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const FloorImage& image : catalogue.textures)
        if (image.pixels != nullptr)
            uploadTexture(image);
    for (const auto& tones : catalogue.tonalArtMaps)
        uploadToneArray(tones);
    for (const Mesh& mesh : meshes)
        uploadMesh(mesh);
    // Without this wait the clock could stop while the driver is still working on the uploads.
    glFinish();
    const double uploadMilliseconds = millisecondsSince(phaseStart);
    // Taken before the printing and the mipmap comparison, so neither adds to the floor.
    const auto atEnd = secondsSinceProcessStart();

    std::printf("Start-up floor: %d meshes, %d images (%zu textures, %zu tonal art maps)\n",
                static_cast<int>(meshes.size()), catalogue.imageCount, catalogue.textures.size(),
                catalogue.tonalArtMaps.size());
    // A start time that cannot be determined prints as 0 here, while the total further down is
    // left out.
    std::printf("  process start to main   %8.0f ms\n", atMain.value_or(0.0) * 1000.0);
    std::printf("  GL window and context   %8.0f ms\n", windowMilliseconds);
    std::printf("  Assimp import, meshes   %8.0f ms\n", importMilliseconds);
    std::printf("  image decoding          %8.0f ms\n", catalogue.decodeMilliseconds);
    std::printf("  uploads                 %8.0f ms\n", uploadMilliseconds);
    if (atEnd)
        std::printf("Start-up floor: %.0f ms from process start to the uploads done\n", *atEnd * 1000.0);

    // Beyond the floor, for comparison: the textures and tonal art maps
    // again, each with its full mipmap chain, built by the driver
    // (glGenerateMipmap) and computed on the CPU (as the demo does now).
    for (const MipChainBuilder builder : {MipChainBuilder::driver, MipChainBuilder::cpu}) {
        // Both phases end with glFinish before the clock is read, so unfinished texture work does
        // not spill into the tonal art map time, nor the driver's pass into the CPU's.
        phaseStart = Clock::now();
        for (const FloorImage& image : catalogue.textures)
            if (image.pixels != nullptr)
                uploadMipmappedTexture(image, builder);
        glFinish();
        const double texturesMilliseconds = millisecondsSince(phaseStart);
        phaseStart = Clock::now();
        for (const auto& tones : catalogue.tonalArtMaps)
            uploadMipmappedToneArray(tones, builder);
        glFinish();
        std::printf("  (beyond the floor) uploads with mipmaps by the %s: textures %.0f ms, tonal art maps %.0f ms\n",
                    builder == MipChainBuilder::driver ? "driver" : "CPU", texturesMilliseconds,
                    millisecondsSince(phaseStart));
    }

    // The comparison above still reads these pixels, so they are freed only now. Failed decodes
    // hold null, which stbi_image_free accepts.
    for (FloorImage& image : catalogue.textures)
        stbi_image_free(image.pixels);
    for (auto& tones : catalogue.tonalArtMaps)
        for (FloorImage& image : tones)
            stbi_image_free(image.pixels);
    // Destroys the window with its context, and with that the textures and buffers, which are not
    // deleted one by one.
    glfwTerminate();
    return 0;
}
