// Bakes the dojo: every texture with its normal and specular maps, a tonal
// art map beside every diffuse texture, and last the Collada scene file.
// Usage: ombral_bake_scene [output root]   (default: the working directory)
// Writes <root>/models/scene/ombral_scene_start.dae and its img/ folder.
// Everything is seeded, so two bakes give the same bytes.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "scene/ColladaWriter.h"
#include "scene/Materials.h"
#include "scene/SceneAssembler.h"
#include "textures/SurfacePainter.h"
#include "textures/TonalArtMapPainter.h"

namespace {

constexpr const char* kSceneFolder = "models/scene";
constexpr const char* kSceneFile = "ombral_scene_start.dae";
constexpr float kNormalStrength = 2.5f;

bool bakeMaterial(const MaterialSpec& m, const std::string& folder)
{
    PaintedSurface surface = paintSurface(m);
    bool ok = surface.diffuse.writePng(folder + "/" + m.diffusePath());
    if (m.normalMap)
        ok = normalMapFromHeight(surface.height, kNormalStrength).writePng(folder + "/" + m.normalPath()) && ok;
    if (m.specularMap)
        ok = surface.specular.writePng(folder + "/" + m.specularPath()) && ok;
    ok = writeTonalArtMap(paintTonalArtMap(m.hatch), folder + "/" + m.tonalArtMapFolder()) && ok;
    if (!ok)
        std::fprintf(stderr, "could not write the images of %s\n", m.name.c_str());
    return ok;
}

// Materials are independent: bake them on all cores, each worker taking the next one.
bool bakeAllMaterials(const std::string& folder)
{
    std::vector<const MaterialSpec*> textured;
    for (const auto& m : dojoMaterials())
        if (m.textured())
            textured.push_back(&m);
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            for (size_t i = next++; i < textured.size(); i = next++)
                if (!bakeMaterial(*textured[i], folder))
                    ok = false;
        });
    for (auto& t : pool)
        t.join();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : ".";
    const std::string folder = root + "/" + kSceneFolder;
    auto start = std::chrono::steady_clock::now();

    std::vector<MeshPart> parts = buildDojo();
    size_t triangles = 0;
    for (const auto& p : parts)
        triangles += p.triangleCount();

    if (!bakeAllMaterials(folder))
        return 1;
    // The scene file goes last: its presence means the bake is complete.
    if (!writeCollada(folder + "/" + kSceneFile, dojoMaterials(), parts)) {
        std::fprintf(stderr, "could not write %s/%s\n", folder.c_str(), kSceneFile);
        return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("Baked %zu meshes (%zu triangles), %zu materials into %s in %.1f s\n", parts.size(), triangles,
                dojoMaterials().size(), folder.c_str(), seconds);
    return 0;
}
