#pragma once
// Paints the procedural texture set of one material: the diffuse colour, a
// height field (for its normal map) and a gloss map (for its specular map).

#include "common/Image.h"
#include "scene/Materials.h"

struct PaintedSurface {
    Image diffuse;  // RGB
    Image height;   // one channel, 0..1, tileable like the diffuse image
    Image specular; // RGB grey, the strength of highlights
};

PaintedSurface paintSurface(const MaterialSpec& material);

// Tangent-space normal map (RGB, +v is up in the image, OpenGL convention)
// from a tileable height field; `strength` scales the slopes.
Image normalMapFromHeight(const Image& height, float strength);

// The individual painters, grouped by family in their own files.
PaintedSurface paintFloorPlanks(int width, int height, uint32_t seed);
PaintedSurface paintDarkTimber(int width, int height, uint32_t seed);
PaintedSurface paintLightWood(int width, int height, uint32_t seed);
PaintedSurface paintRoofBoards(int width, int height, uint32_t seed);
PaintedSurface paintDrumBody(int width, int height, uint32_t seed);
PaintedSurface paintPlaster(int width, int height, uint32_t seed);
PaintedSurface paintTatami(int width, int height, uint32_t seed);
PaintedSurface paintShojiPaper(int width, int height, uint32_t seed);
PaintedSurface paintLanternPaper(int width, int height, uint32_t seed);
PaintedSurface paintBronze(int width, int height, uint32_t seed);
PaintedSurface paintDrumSkin(int width, int height, uint32_t seed);
PaintedSurface paintStone(int width, int height, uint32_t seed);
PaintedSurface paintCushionCloth(int width, int height, uint32_t seed);
PaintedSurface paintArmourLacing(int width, int height, uint32_t seed);
PaintedSurface paintScrollEnso(int width, int height, uint32_t seed);
PaintedSurface paintScrollMountains(int width, int height, uint32_t seed);
