// The two hanging scrolls: a silk mount around a paper panel holding an ink
// painting, an ensō (the zen circle) or misty mountains under a moon. These
// map once onto a scroll (no tiling); the image's first row is its top.

#include "textures/PainterKit.h"
#include "textures/SurfacePainter.h"

using namespace paint;

namespace {

// The mount's layout, in shares of the image's width (x) and height (y).
constexpr float kSideBorder = 0.1f;
constexpr float kTopBorder = 0.2f;
constexpr float kBottomBorder = 0.14f;
constexpr float kGoldBand = 0.035f;

const glm::vec3 kInk(0.07f, 0.06f, 0.06f);
const glm::vec3 kSealRed(0.72f, 0.16f, 0.12f);

// With the shares above, the paper covers fx 0.1 to 0.9 and fy 0.235 to 0.825.
bool inPaper(float fx, float fy)
{
    return fx > kSideBorder && fx < 1 - kSideBorder && fy > kTopBorder + kGoldBand &&
           fy < 1 - kBottomBorder - kGoldBand;
}

// Silk brocade with a small diamond pattern, gold bands above and below the paper.
glm::vec3 mountColour(float fx, float fy, int x, int y, uint32_t seed)
{
    bool gold = fx > kSideBorder && fx < 1 - kSideBorder &&
                ((fy > kTopBorder && fy <= kTopBorder + kGoldBand) ||
                 (fy >= 1 - kBottomBorder - kGoldBand && fy < 1 - kBottomBorder));
    // Taxicab distance from the middle of a 14-texel cell: 0 at the middle, 1 in the corners. The
    // motif fills distances up to 0.18 and is gone at 0.24. The cell is counted in texels, so a
    // larger image gets more diamonds, not larger ones.
    float diamond = std::fabs(fract(x / 14.0f) - 0.5f) + std::fabs(fract(y / 14.0f) - 0.5f);
    float motif = 1.0f - smoothstep(0.18f, 0.24f, diamond);
    float sheen = hashUnit(x / 2, y / 2, seed) * 0.06f;
    glm::vec3 base = gold ? glm::vec3(0.72f, 0.58f, 0.30f) : glm::vec3(0.36f, 0.38f, 0.27f);
    glm::vec3 accent = gold ? glm::vec3(0.85f, 0.72f, 0.42f) : glm::vec3(0.46f, 0.46f, 0.33f);
    return mix(base, accent, motif) * (0.94f + sheen);
}

glm::vec3 paperColour(float fx, float fy, uint32_t seed)
{
    float cloud = tileFbm(fx, fy, 5, 10, 4, 0.6f, seed);
    return glm::vec3(0.93f, 0.90f, 0.81f) * (0.94f + 0.08f * cloud);
}

// The artist's red seal: a square with pale carved marks.
float sealMask(float px, float py, glm::vec2 corner, float size, uint32_t seed, bool& carved)
{
    // Position inside the seal, 0 to 1 on both axes. The result covers the whole square; `carved`
    // is reported apart, and the caller leaves those texels unpainted so the scroll shows through.
    float lx = (px - corner.x) / size, ly = (py - corner.y) / size;
    carved = false;
    if (lx < 0 || lx > 1 || ly < 0 || ly > 1)
        return 0.0f;
    int cx = static_cast<int>(lx * 5), cy = static_cast<int>(ly * 5);
    carved = lx > 0.1f && lx < 0.9f && ly > 0.1f && ly < 0.9f && hashUnit(cx, cy, seed) > 0.55f &&
             (fract(lx * 5) < 0.6f || fract(ly * 5) < 0.45f);
    return 1.0f;
}

// Positions scale with the image, while the brush marks' lengths, jitter and thickness are fixed
// in texels. The painters call this last because it overwrites texels instead of blending.
void drawSealAndSignature(Image& image, uint32_t seed)
{
    const int w = image.width(), h = image.height();
    glm::vec2 sealCorner(0.72f * w, 0.74f * h);
    float sealSize = 0.07f * w;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool carved = false;
            if (sealMask(x + 0.5f, y + 0.5f, sealCorner, sealSize, seed, carved) > 0 && !carved)
                put(image, x, y, kSealRed * (0.9f + 0.1f * hashUnit(x, y, seed)));
        }
    }
    // A short column of brush marks: the signature above the seal.
    Rng rng(seed);
    for (int mark = 0; mark < 5; ++mark) {
        float cy = (0.56f + 0.032f * mark) * h;
        float cx = 0.755f * w + rng.range(-3, 3);
        float len = rng.range(6, 12);
        float angle = rng.range(-0.6f, 0.6f) + (mark % 2 ? 1.4f : 0.0f);
        for (float t = -len; t <= len; t += 0.5f) {
            float px = cx + std::cos(angle) * t, py = cy + std::sin(angle) * t;
            // Thins from 2.2 texels in the middle to about 0.63 at the ends (1 - 1 / 1.4 = 0.286).
            // The window of 3 texels either way below must grow if this radius does.
            float radius = 2.2f * (1.0f - std::fabs(t) / (len * 1.4f));
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    int ix = static_cast<int>(px) + dx, iy = static_cast<int>(py) + dy;
                    if (ix < 0 || iy < 0 || ix >= w || iy >= h)
                        continue;
                    if (glm::length(glm::vec2(ix + 0.5f - px, iy + 0.5f - py)) < radius)
                        put(image, ix, iy, kInk);
                }
        }
    }
}

// Height stays at a flat 0.5 and the specular grey at 0.1; both scroll painters change only the
// diffuse image.
PaintedSurface scrollBase(int width, int height, uint32_t seed)
{
    PaintedSurface s{Image(width, height, 3), Image(width, height, 1, 0.5f), Image(width, height, 3, 0.1f)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float fx = (x + 0.5f) / width, fy = (y + 0.5f) / height;
            put(s.diffuse, x, y, inPaper(fx, fy) ? paperColour(fx, fy, seed) : mountColour(fx, fy, x, y, seed));
        }
    return s;
}

} // namespace

// Works texel by texel in polar form: the angle tells how far along the stroke a texel lies (t),
// the radius how far off its middle line (across), and the two together decide the ink.
PaintedSurface paintScrollEnso(int width, int height, uint32_t seed)
{
    // A full turn is about 6.283 radians, so the ring stays open over the remaining 0.63, some 36
    // degrees.
    constexpr float kSweep = 5.65f;       // radians the brush travels around the circle
    constexpr float kStartAngle = 3.75f;  // where the brush lands (lower left)
    constexpr float kBrushWidth = 0.055f; // share of the image width
    PaintedSurface s = scrollBase(width, height, seed);
    const glm::vec2 centre(0.5f * width, 0.47f * height);
    const float radius = 0.29f * width;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            glm::vec2 p(x + 0.5f - centre.x, y + 0.5f - centre.y);
            float r = glm::length(p);
            float angle = std::atan2(p.y, p.x);
            // Distance back from the start angle, wrapped into one turn because atan2 returns -pi
            // to pi. An angle of -3 gives 6.75, wrapped to 0.467, hence t = 0.083. A t above 1, up
            // to about 1.11, is the open gap.
            float travelled = kStartAngle - angle;
            travelled -= 6.2831853f * std::floor(travelled / 6.2831853f);
            float t = travelled / kSweep;
            // Where the brush lands it leaves a round blot, just before the stroke starts.
            glm::vec2 landing = centre + radius * glm::vec2(std::cos(kStartAngle), std::sin(kStartAngle));
            // The divisor is the brush's full width at t = 0, so the solid part of the blot, out
            // to 0.5, is as wide as the stroke it joins.
            float blot = 1.0f - smoothstep(0.5f, 0.62f, glm::length(glm::vec2(x + 0.5f, y + 0.5f) - landing) /
                                                             (kBrushWidth * width * 1.25f));
            if (t > 1.0f) {
                if (blot > 0.0f) {
                    glm::vec3 paper(s.diffuse.at(x, y, 0), s.diffuse.at(x, y, 1), s.diffuse.at(x, y, 2));
                    put(s.diffuse, x, y, mix(paper, kInk, blot * 0.95f));
                }
                continue;
            }
            // The brush presses hard where it lands and lifts as it runs dry.
            float brush = kBrushWidth * width * (1.25f - 0.75f * t) * (1.0f + 0.15f * std::sin(t * 9.0f));
            float centreLine = radius * (1.0f + 0.035f * std::sin(t * 4.0f + 1.0f));
            float across = (r - centreLine) / (brush * 0.5f);
            if (std::fabs(across) > 1.0f)
                continue;
            // The noise coordinate covers 0 to 18 across the stroke but 0 to 2 along it, which
            // draws the noise out into streaks that follow the brush.
            float bristles = tileNoise((across + 1.0f) * 9.0f, t * 2.0f, 64, 64, seed + 3u);
            float dryness = smoothstep(0.35f, 1.0f, t) * 0.9f;
            float edge = 1.0f - smoothstep(0.82f, 1.0f, std::fabs(across));
            // Dryness acts as a threshold on the bristles. At t = 0.2 it is 0 and the added 0.12
            // alone gives full ink; at t = 1 it is 0.9, so only bristles above 0.82 leave any.
            float ink = edge * smoothstep(dryness - 0.08f, dryness + 0.08f, bristles + 0.15f * (1 - t));
            glm::vec3 paper(s.diffuse.at(x, y, 0), s.diffuse.at(x, y, 1), s.diffuse.at(x, y, 2));
            put(s.diffuse, x, y, mix(paper, kInk, std::clamp(ink, 0.0f, 1.0f) * 0.95f));
        }
    }
    drawSealAndSignature(s.diffuse, seed + 11u);
    return s;
}

// Tints the paper that scrollBase() painted: sky and moon first, then the ranges from far to near,
// each blended over what lies behind it.
PaintedSurface paintScrollMountains(int width, int height, uint32_t seed)
{
    constexpr int kLayers = 4; // mountain ranges from far to near
    const float ridgeBase[kLayers] = {0.50f, 0.58f, 0.66f, 0.74f};
    const float ridgeHeight[kLayers] = {0.16f, 0.12f, 0.1f, 0.07f};
    const float inkDensity[kLayers] = {0.22f, 0.38f, 0.58f, 0.85f};
    const float mistDepth[kLayers] = {0.06f, 0.07f, 0.08f, 0.12f};
    PaintedSurface s = scrollBase(width, height, seed);
    const glm::vec2 moon(0.66f * width, 0.36f * height);
    const float moonRadius = 0.075f * width;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float fx = (x + 0.5f) / width, fy = (y + 0.5f) / height;
            if (!inPaper(fx, fy))
                continue;
            glm::vec3 colour(s.diffuse.at(x, y, 0), s.diffuse.at(x, y, 1), s.diffuse.at(x, y, 2));
            // A pale wash in the sky, left blank where the moon shines.
            float moonDist = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - moon) / moonRadius;
            // The wash is gone by fy 0.5 and zero inside the moon's disc, where moonDist is at
            // most 1.
            float sky = 0.12f * (1.0f - smoothstep(0.25f, 0.5f, fy)) * smoothstep(1.0f, 1.6f, moonDist);
            float moonRim = (1.0f - smoothstep(0.0f, 0.05f, std::fabs(moonDist - 1.0f))) * 0.35f;
            colour = mix(colour, kInk, sky + moonRim);
            for (int layer = 0; layer < kLayers; ++layer) {
                uint32_t layerSeed = seed + 101u * (layer + 1);
                float ridgeNoise = 0.6f * tileNoise(fx * 3, 0.5f, 3, 1, layerSeed) +
                                   0.3f * tileNoise(fx * 8, 0.5f, 8, 1, layerSeed + 1u) +
                                   0.1f * tileNoise(fx * 23, 0.5f, 23, 1, layerSeed + 2u);
                // Squaring flattens middling noise and leaves the peaks: in the farthest range
                // noise 0.5 lifts the ridge by 0.064 to fy 0.436, noise 1 by 0.256 to 0.244.
                // Smaller fy is higher up.
                float ridge = ridgeBase[layer] - ridgeHeight[layer] * ridgeNoise * ridgeNoise * 1.6f;
                if (fy < ridge)
                    continue;
                float below = fy - ridge;
                float wash = 1.0f - smoothstep(0.0f, mistDepth[layer], below);
                float texture = 0.8f + 0.2f * tileFbm(fx, fy, 16, 32, 3, 0.5f, layerSeed + 3u);
                float outline = 1.0f - smoothstep(0.0f, 0.004f, below);
                // Ink is densest at the ridge and thins over the mist depth to 35% of its
                // strength. The outline term keeps the crest at full strength whatever the texture
                // does there.
                float density = std::max(inkDensity[layer] * (0.35f + 0.65f * wash) * texture, outline * inkDensity[layer]);
                // The nearest range stays solid to the bottom, the others melt into mist.
                if (layer < kLayers - 1)
                    density *= 1.0f - smoothstep(0.05f, 0.12f, below);
                colour = mix(colour, kInk, std::clamp(density, 0.0f, 1.0f));
            }
            put(s.diffuse, x, y, colour);
        }
    }
    drawSealAndSignature(s.diffuse, seed + 13u);
    return s;
}
