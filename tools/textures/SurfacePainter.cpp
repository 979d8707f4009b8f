/*
 * Chooses how a material's images are made and derives normal maps. paintSurface() hands the
 * texture size and a seed to the painter for the material's surface and returns that painter's
 * images unchanged. normalMapFromHeight() is a separate step, not called from here, that turns a
 * height field into a normal map.
 */
#include "textures/SurfacePainter.h"

#include <cmath>
#include <stdexcept>

PaintedSurface paintSurface(const MaterialSpec& m)
{
    const int w = m.textureWidth, h = m.textureHeight;
    // Painters add small offsets to the seed for their separate noise layers. The factor keeps
    // neighbouring materials from sharing them: seeds 3 and 4 become 23757 and 31676.
    const uint32_t seed = m.hatch.seed * 7919u;
    switch (m.surface) {
    case Surface::FloorPlanks: return paintFloorPlanks(w, h, seed);
    case Surface::DarkTimber: return paintDarkTimber(w, h, seed);
    case Surface::LightWood: return paintLightWood(w, h, seed);
    case Surface::RoofBoards: return paintRoofBoards(w, h, seed);
    case Surface::DrumBody: return paintDrumBody(w, h, seed);
    case Surface::Plaster: return paintPlaster(w, h, seed);
    case Surface::Tatami: return paintTatami(w, h, seed);
    case Surface::ShojiPaper: return paintShojiPaper(w, h, seed);
    case Surface::LanternPaper: return paintLanternPaper(w, h, seed);
    case Surface::Bronze: return paintBronze(w, h, seed);
    case Surface::DrumSkin: return paintDrumSkin(w, h, seed);
    case Surface::Stone: return paintStone(w, h, seed);
    case Surface::CushionCloth: return paintCushionCloth(w, h, seed);
    case Surface::ArmourLacing: return paintArmourLacing(w, h, seed);
    case Surface::ScrollEnso: return paintScrollEnso(w, h, seed);
    case Surface::ScrollMountains: return paintScrollMountains(w, h, seed);
    case Surface::None: break;
    }
    // Reached for Surface::None and for a value without a case, as the switch has no default.
    throw std::runtime_error("material " + m.name + " has no surface to paint");
}

Image normalMapFromHeight(const Image& height, float strength)
{
    const int w = height.width(), h = height.height();
    Image normals(w, h, 3);
    // Slopes per texel are scaled to the texture's size so that a height field
    // looks alike at 512 and 1024 texels.
    const float scale = strength * static_cast<float>(w) / 512.0f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float dx = (height.wrapped(x + 1, y, 0) - height.wrapped(x - 1, y, 0)) * 0.5f * scale;
            // Image rows grow downwards while +v points up the image.
            float dy = (height.wrapped(x, y - 1, 0) - height.wrapped(x, y + 1, 0)) * 0.5f * scale;
            // A flat field gives (0, 0, 1), stored as (0.5, 0.5, 1). A slope dx of 0.1 lowers red
            // to about 0.45.
            float nx = -dx, ny = -dy, nz = 1.0f;
            float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            normals.setPixel(x, y, nx / length * 0.5f + 0.5f, ny / length * 0.5f + 0.5f, nz / length * 0.5f + 0.5f);
        }
    }
    return normals;
}
