// Non-wooden surfaces: plaster, tatami, papers, bronze, drum skin, stone,
// cushion cloth and the armour's lacing. All but the drum skin tile.

#include "textures/PainterKit.h"
#include "textures/SurfacePainter.h"

using namespace paint;

namespace {

// Adds `delta` along a soft line (wrapping around the tile), for paper fibres.
void fibre(Image& image, glm::vec2 from, glm::vec2 to, float width, glm::vec3 delta)
{
    glm::vec2 d = to - from;
    float length = glm::length(d);
    int steps = std::max(1, static_cast<int>(length * 2)); // a stamp every half texel
    // Half a texel more than `cover` reaches, to make up for the flooring of p. The stamps at both
    // ends have a fade of about 0, so a fibre of zero length leaves practically no trace.
    float radius = width * 0.5f + 1.0f;
    for (int i = 0; i <= steps; ++i) {
        glm::vec2 p = from + d * (static_cast<float>(i) / steps);
        // Fibres fade in and out along their length.
        float along = std::sin(3.14159265f * i / steps);
        for (int dy = -static_cast<int>(radius); dy <= static_cast<int>(radius); ++dy) {
            for (int dx = -static_cast<int>(radius); dx <= static_cast<int>(radius); ++dx) {
                // Floor, not a plain cast, which would round negative positions towards zero; a
                // fibre may leave the tile here and wrapped() brings it back on the far side.
                int px = static_cast<int>(std::floor(p.x)) + dx, py = static_cast<int>(std::floor(p.y)) + dy;
                float dist = glm::length(glm::vec2(px + 0.5f, py + 0.5f) - p);
                // Neighbouring stamps overlap about 2 (width + 1) times per texel.
                float cover = std::clamp(width * 0.5f + 0.5f - dist, 0.0f, 1.0f) * along / (2.0f * (width + 1.0f));
                for (int c = 0; c < 3; ++c)
                    image.wrapped(px, py, c) += delta[c] * cover;
            }
        }
    }
}

// `maxLength` is in texels: callers pass a share of the width, so lengths grow with the tile while
// fibre thickness stays at 0.6 to 1.4 texels. The random sign makes a fibre either lighten or
// darken the paper.
void scatterFibres(Image& image, Rng& rng, int count, float maxLength, glm::vec3 delta)
{
    for (int i = 0; i < count; ++i) {
        glm::vec2 from(rng.range(0, image.width()), rng.range(0, image.height()));
        float angle = rng.range(0, 6.2831853f);
        float length = rng.range(maxLength * 0.3f, maxLength);
        glm::vec2 to = from + length * glm::vec2(std::cos(angle), std::sin(angle));
        fibre(image, from, to, rng.range(0.6f, 1.4f), delta * (rng.uniform() < 0.5f ? -1.0f : 1.0f));
    }
}

// Painters that skip an image keep these values: the two papers leave height and specular as they
// are, while plaster, drum skin, stone and cushion cloth leave only the specular.
PaintedSurface blank(int width, int height)
{
    return {Image(width, height, 3), Image(width, height, 1, 0.5f), Image(width, height, 3, 0.1f)};
}

} // namespace

PaintedSurface paintPlaster(int width, int height, uint32_t seed)
{
    PaintedSurface s = blank(width, height);
    forEachTexel(width, height, [&](int x, int y, float u, float v) {
        float mottle = tileFbm(u, v, 4, 4, 4, 0.55f, seed);
        float fine = tileFbm(u, v, 64, 64, 2, 0.5f, seed + 1u);
        float trowel = tileFbm(u, v, 5, 18, 2, 0.5f, seed + 2u);
        float speck = hashUnit(x, y, seed + 3u) > 0.9985f ? 1.0f : 0.0f;
        glm::vec3 colour(0.87f, 0.84f, 0.77f);
        colour *= 0.9f + 0.14f * mottle + 0.06f * (fine - 0.5f) + 0.05f * (trowel - 0.5f);
        colour = mix(colour, glm::vec3(0.45f, 0.42f, 0.38f), speck * 0.6f);
        put(s.diffuse, x, y, colour);
        // Base and weights add up to exactly 1, so noise of 0 to 1 stays in the height range.
        s.height.at(x, y, 0) = 0.5f + 0.25f * mottle + 0.15f * fine + 0.1f * trowel;
    });
    return s;
}

// Strands run along v and binding threads along u. Whole numbers of both per tile make the pattern
// meet itself at the edges; a fractional count would show a seam.
PaintedSurface paintTatami(int width, int height, uint32_t seed)
{
    constexpr int kStrands = 96;  // rush strands across one mat width
    constexpr int kWarps = 12;    // binding threads along the mat
    PaintedSurface s = blank(width, height);
    forEachTexel(width, height, [&](int x, int y, float u, float v) {
        int strand = static_cast<int>(u * kStrands);
        float across = fract(u * kStrands);
        // An arch over each strand, 0 at its sides and 1 in the middle, shared by colour, height
        // and gloss.
        float bump = std::sin(3.14159265f * across);
        float strandRand = hashUnit(strand, static_cast<int>(v * 4), seed);
        // Distance to the nearest thread in thread spacings, 0 on it and 0.5 halfway. At v = 0.25,
        // v * 12 is 3 and warp is 1; at v = 0.27 it is 3.24 and warp is 0.
        float warp = 1.0f - smoothstep(0.0f, 0.06f, std::min(fract(v * kWarps), 1.0f - fract(v * kWarps)));
        float streak = tileFbm(u, v, 32, 3, 2, 0.5f, seed + 7u);
        glm::vec3 colour = mix(glm::vec3(0.62f, 0.60f, 0.36f), glm::vec3(0.78f, 0.73f, 0.48f),
                               0.35f + 0.35f * strandRand + 0.3f * streak);
        colour *= 0.78f + 0.22f * bump;
        colour = mix(colour, glm::vec3(0.42f, 0.40f, 0.25f), warp * 0.5f);
        put(s.diffuse, x, y, colour);
        s.height.at(x, y, 0) = 0.3f + 0.5f * bump - 0.2f * warp;
        putGrey(s.specular, x, y, 0.2f + 0.15f * bump);
    });
    return s;
}

PaintedSurface paintShojiPaper(int width, int height, uint32_t seed)
{
    PaintedSurface s = blank(width, height);
    forEachTexel(width, height, [&](int x, int y, float u, float v) {
        float cloud = tileFbm(u, v, 6, 6, 4, 0.6f, seed);
        put(s.diffuse, x, y, glm::vec3(0.95f, 0.93f, 0.88f) * (0.95f + 0.07f * cloud));
    });
    Rng rng(seed);
    // Has to follow the texel loop: fibres add to the colour already there, and put() would
    // overwrite them.
    scatterFibres(s.diffuse, rng, 900, width * 0.08f, glm::vec3(0.05f, 0.05f, 0.045f));
    return s;
}

PaintedSurface paintLanternPaper(int width, int height, uint32_t seed)
{
    constexpr int kRibs = 10; // bamboo ribs showing through the paper
    PaintedSurface s = blank(width, height);
    forEachTexel(width, height, [&](int x, int y, float u, float v) {
        float cloud = tileFbm(u, v, 5, 5, 4, 0.6f, seed);
        // Ribs cross the tile at every tenth of v and fade out within 0.035 of their spacing, or
        // 0.0035 of the tile: under 2 texels each side in a 512-row image. They tint the paper
        // only; the height stays flat.
        float rib = 1.0f - smoothstep(0.0f, 0.035f, std::min(fract(v * kRibs), 1.0f - fract(v * kRibs)));
        glm::vec3 colour = glm::vec3(0.97f, 0.84f, 0.60f) * (0.93f + 0.08f * cloud);
        colour = mix(colour, glm::vec3(0.55f, 0.38f, 0.2f), rib * 0.6f);
        put(s.diffuse, x, y, colour);
    });
    Rng rng(seed);
    scatterFibres(s.diffuse, rng, 600, width * 0.06f, glm::vec3(0.05f, 0.04f, 0.02f));
    return s;
}

PaintedSurface paintBronze(int width, int height, uint32_t seed)
{
    PaintedSurface s = blank(width, height);
    forEachTexel(width, height, [&](int x, int y, float u, float v) {
        float patinaNoise = tileFbm(u, v, 8, 8, 5, 0.6f, seed);
        // Noise below 0.5 leaves bare metal, and the cap of 0.8 lets some metal show through the
        // thickest patina.
        float patina = smoothstep(0.5f, 0.75f, patinaNoise) * 0.8f;
        float fine = tileFbm(u, v, 32, 32, 3, 0.5f, seed + 1u);
        float pit = hashUnit(x, y, seed + 2u) > 0.996f ? 1.0f : 0.0f;
        glm::vec3 metal = mix(glm::vec3(0.52f, 0.38f, 0.2f), glm::vec3(0.3f, 0.2f, 0.1f), fine);
        glm::vec3 colour = mix(metal, glm::vec3(0.36f, 0.5f, 0.42f) * (0.85f + 0.3f * fine), patina);
        colour *= 1.0f - 0.5f * pit;
        put(s.diffuse, x, y, colour);
        s.height.at(x, y, 0) = 0.5f + 0.2f * patina + 0.15f * fine - 0.4f * pit;
        // Patina dulls the metal: the first factor drops from 0.85 on bare metal to 0.33 at full
        // patina (0.85 - 0.65 * 0.8).
        putGrey(s.specular, x, y, (0.85f - 0.65f * patina) * (0.8f + 0.2f * fine));
    });
    return s;
}

PaintedSurface paintDrumSkin(int width, int height, uint32_t seed)
{
    constexpr int kTacks = 40;             // iron tacks holding the hide
    constexpr float kTackRing = 0.465f;    // their distance from the centre (texture units)
    constexpr float kTackRadius = 0.0095f;
    PaintedSurface s = blank(width, height);
    forEachTexel(width, height, [&](int x, int y, float u, float v) {
        glm::vec2 p(u - 0.5f, v - 0.5f);
        float r = glm::length(p);
        float hide = tileFbm(u, v, 5, 5, 5, 0.55f, seed);
        glm::vec3 colour = glm::vec3(0.87f, 0.79f, 0.61f) * (0.88f + 0.18f * hide);
        // Darker where the hide wraps over the rim, lighter where it is struck.
        colour = mix(colour, glm::vec3(0.55f, 0.42f, 0.27f), smoothstep(0.36f, 0.5f, r) * 0.8f);
        colour *= 1.0f + 0.08f * (1.0f - smoothstep(0.0f, 0.18f, r));
        float angle = std::atan2(p.y, p.x);
        // Picks the nearest of the tacks, spaced 0.157 radians apart: an angle of 0.2 gives 1.27,
        // rounded to slot 1 at 0.157. Testing one tack is enough because neighbours are about
        // 0.073 apart, far beyond the tack radius. Slots -20 and 20 are the same tack.
        float slot = std::round(angle / 6.2831853f * kTacks);
        float tackAngle = slot * 6.2831853f / kTacks;
        glm::vec2 tack = kTackRing * glm::vec2(std::cos(tackAngle), std::sin(tackAngle));
        float tackDist = glm::length(p - tack);
        float inTack = 1.0f - smoothstep(kTackRadius * 0.8f, kTackRadius, tackDist);
        // The highlight sits off the tack's middle and adds up to 0.4 to the dark iron; the mix by
        // inTack keeps it from spilling onto the hide.
        float shine = 1.0f - smoothstep(0.0f, kTackRadius * 0.5f, glm::length(p - tack - glm::vec2(-0.003f, 0.003f)));
        colour = mix(colour, glm::vec3(0.12f, 0.11f, 0.1f) + glm::vec3(0.4f) * shine, inTack);
        put(s.diffuse, x, y, colour);
        s.height.at(x, y, 0) = 0.5f + 0.1f * hide + 0.4f * inTack;
    });
    return s;
}

PaintedSurface paintStone(int width, int height, uint32_t seed)
{
    PaintedSurface s = blank(width, height);
    forEachTexel(width, height, [&](int x, int y, float u, float v) {
        float body = tileFbm(u, v, 4, 4, 5, 0.55f, seed);
        // Mineral grains: dark mica and pale feldspar flecks a few texels wide.
        float grains = tileFbm(u, v, 90, 90, 2, 0.4f, seed + 1u);
        float darkGrain = smoothstep(0.68f, 0.76f, grains);
        // Pale flecks take the low end of a second noise, full below 0.26 and gone above 0.32. Its
        // own seed and cell count keep them from following the dark ones.
        float lightGrain = 1.0f - smoothstep(0.26f, 0.32f, tileFbm(u, v, 70, 70, 2, 0.4f, seed + 2u));
        glm::vec3 colour = glm::vec3(0.55f, 0.54f, 0.51f) * (0.82f + 0.3f * body);
        colour = mix(colour, glm::vec3(0.22f, 0.22f, 0.23f), darkGrain * 0.6f);
        colour = mix(colour, glm::vec3(0.82f, 0.81f, 0.78f), lightGrain * 0.45f);
        put(s.diffuse, x, y, colour);
        s.height.at(x, y, 0) = 0.4f + 0.4f * body + 0.1f * darkGrain + 0.1f * lightGrain;
    });
    return s;
}

PaintedSurface paintCushionCloth(int width, int height, uint32_t seed)
{
    constexpr int kThreadTexels = 4;   // width of one woven thread
    constexpr int kStitchGrid = 4;     // sashiko stitch lines per tile
    constexpr int kStitchDashes = 24;  // dashes per tile along a stitch line
    PaintedSurface s = blank(width, height);
    forEachTexel(width, height, [&](int x, int y, float u, float v) {
        // Threads are counted in texels and alternate like a chessboard, so the pattern repeats
        // every 8 texels; width and height must be multiples of 8 for the weave to meet at the
        // tile's edges.
        int tx = x / kThreadTexels, ty = y / kThreadTexels;
        bool warpOnTop = ((tx + ty) % 2) == 0;
        // Measured across the thread on top; the half texel samples the arch symmetrically, as
        // 0.38, 0.92, 0.92, 0.38.
        float across = (warpOnTop ? (x % kThreadTexels) : (y % kThreadTexels)) + 0.5f;
        float bump = std::sin(3.14159265f * across / kThreadTexels);
        float dye = tileFbm(u, v, 6, 6, 3, 0.5f, seed);
        glm::vec3 colour = glm::vec3(0.17f, 0.22f, 0.42f) * (0.8f + 0.25f * dye) * (0.8f + 0.25f * bump);
        // White running stitches in a square grid.
        float lineU = std::min(fract(u * kStitchGrid), 1.0f - fract(u * kStitchGrid));
        float lineV = std::min(fract(v * kStitchGrid), 1.0f - fract(v * kStitchGrid));
        // Lines of constant u are dashed along v and the other way round. There are 6 dashes per
        // grid square, so at each crossing both lines begin a dash.
        bool dashU = fract(v * kStitchDashes) < 0.6f;
        bool dashV = fract(u * kStitchDashes) < 0.6f;
        float stitch = std::max(dashU ? 1.0f - smoothstep(0.004f, 0.007f, lineU) : 0.0f,
                                dashV ? 1.0f - smoothstep(0.004f, 0.007f, lineV) : 0.0f);
        colour = mix(colour, glm::vec3(0.9f, 0.88f, 0.82f), stitch);
        put(s.diffuse, x, y, colour);
        s.height.at(x, y, 0) = 0.4f + 0.3f * bump + 0.3f * stitch;
    });
    return s;
}

PaintedSurface paintArmourLacing(int width, int height, uint32_t seed)
{
    constexpr int kRows = 8;    // rows of lamellae
    constexpr int kCords = 40;  // silk cords across one tile
    constexpr float kPlateEdge = 0.22f; // share of a row where the lacquered plate shows
    PaintedSurface s = blank(width, height);
    forEachTexel(width, height, [&](int x, int y, float u, float v) {
        float rowLocal = fract(v * kRows);
        int row = static_cast<int>(v * kRows);
        // Odd rows shift by half a cord. The even number of rows keeps the alternation intact from
        // the last row to the first of the next tile.
        float cordLocal = fract(u * kCords + 0.5f * (row % 2));
        int cord = static_cast<int>(u * kCords);
        float round = std::sin(3.14159265f * cordLocal);
        glm::vec3 colour;
        float h;
        float gloss;
        // The last 22% of a row is bare plate: v = 0.11 gives rowLocal 0.88, hence plate with t =
        // 0.45; v = 0.05 gives 0.4, hence cords.
        if (rowLocal > 1.0f - kPlateEdge) {
            float t = (rowLocal - (1.0f - kPlateEdge)) / kPlateEdge;
            colour = glm::vec3(0.06f, 0.05f, 0.045f) * (0.8f + 0.5f * std::sin(3.14159265f * t));
            h = 0.9f;
            gloss = 0.9f;
        } else {
            float variation = hashUnit(cord, row, seed);
            colour = glm::vec3(0.64f, 0.12f, 0.09f) * (0.85f + 0.25f * variation) * (0.55f + 0.45f * round);
            // Cords reach 0.3 to 0.7, below the plate's 0.9, and their gloss falls to 0 at the
            // cord's sides.
            h = 0.3f + 0.4f * round;
            gloss = 0.35f * round;
        }
        put(s.diffuse, x, y, colour);
        s.height.at(x, y, 0) = h;
        putGrey(s.specular, x, y, gloss);
    });
    return s;
}
