// Wooden surfaces: floor planks, dark structural timber, pale hinoki, roof
// boards and the lacquered drum body. Grain runs along u (along v for the
// drum's staves), so the mesh builder's u-along-the-longest-axis mapping puts
// the grain along every beam.

#include "textures/PainterKit.h"
#include "textures/SurfacePainter.h"

using namespace paint;

namespace {

// Paints wood textures procedurally, filling a diffuse, a height and a specular image together in
// one pass over the texels. Two shared painters do most of the work: one lays rows of separate
// boards with dark joints, the other covers the tile with unbroken grain, and thin public
// functions supply their colours and proportions. The staved drum surface has its own loop because
// its grain is turned by a quarter. Variation comes from the seed and from board or stave numbers,
// with no state kept between calls.
constexpr int kFloorRows = 10;          // boards across one 2.4 m tile: 24 cm each
constexpr float kGrooveTexels = 2.0f;   // width of the dark joint between boards
constexpr int kRoofRows = 6;

// Which board of a row the coordinate u falls on, for rows cut at two joints.
int boardInRow(float u, float joint0, float joint1)
{
    // Sorting the joints makes their order irrelevant. Everything outside [a, b) is board 0, so
    // that board continues across the tile edge: with joints 0.9 and 0.3, both u = 0.95 and u =
    // 0.1 give 0.
    float a = std::min(joint0, joint1), b = std::max(joint0, joint1);
    return (u >= a && u < b) ? 1 : 0;
}

float distanceToJoint(float u, float joint)
{
    // Measures the shorter way round the repeating tile, so a joint near one edge also darkens the
    // opposite one: u = 0.98 and joint 0.03 give 0.05, not 0.95.
    float d = std::fabs(u - joint);
    return std::min(d, 1.0f - d);
}

struct BoardedWood {
    glm::vec3 light, dark;
    int rows;
    // Counted over the whole tile, not per board, so callers multiply by their row count.
    float ringsPerTile;
    float grooveDepth;
};

PaintedSurface paintBoards(int width, int height, uint32_t seed, const BoardedWood& style)
{
    PaintedSurface s{Image(width, height, 3), Image(width, height, 1), Image(width, height, 3)};
    // Expressed in board heights to match vLocal, whereas grooveU is in tile widths to match u.
    // With 10 rows and a height of 500, a board is 50 texels and this is 0.04.
    const float grooveV = kGrooveTexels / height * style.rows;
    const float grooveU = kGrooveTexels / width;
    forEachTexel(width, height, [&](int x, int y, float u, float v) {
        int row = static_cast<int>(v * style.rows);
        float vLocal = fract(v * style.rows);
        float joint0 = hashUnit(row, 1, seed);
        // The second joint lies 0.35 to 0.65 of a tile after the first for a hash in 0..1, so
        // neither board becomes a sliver.
        float joint1 = fract(joint0 + 0.35f + 0.3f * hashUnit(row, 2, seed));
        // Gives each board its own number, so row 3 holds boards 6 and 7, and every hash below
        // stays constant within a board.
        int board = row * 2 + boardInRow(u, joint0, joint1);
        float boardRand = hashUnit(board, 3, seed);

        glm::vec2 grain = woodGrain(u + boardRand * 5.0f, v + boardRand, style.ringsPerTile, 1.2f, seed + board);
        glm::vec3 tint = mix(glm::vec3(1.0f), glm::vec3(1.08f, 0.92f, 0.85f), hashUnit(board, 4, seed));
        glm::vec3 colour = mix(style.light, style.dark, grain.x * 0.55f + (grain.y - 0.5f) * 0.6f);
        colour *= tint * (0.85f + 0.3f * boardRand);
        // Edges of a board are a little darker, rubbed with dirt.
        float edge = std::min(vLocal, 1.0f - vLocal) / (grooveV * 4.0f);
        colour *= 0.85f + 0.15f * smoothstep(0.0f, 1.0f, edge);

        // Taking the maximum rather than the sum keeps the groove at 1 or less where joints meet.
        float groove = std::max(1.0f - smoothstep(0.0f, grooveV, std::min(vLocal, 1.0f - vLocal)),
                                std::max(1.0f - smoothstep(0.0f, grooveU, distanceToJoint(u, joint0)),
                                         1.0f - smoothstep(0.0f, grooveU, distanceToJoint(u, joint1))));
        colour = mix(colour, style.dark * 0.35f, groove);
        put(s.diffuse, x, y, colour);
        s.height.at(x, y, 0) = 1.0f - style.grooveDepth * groove - 0.04f * grain.x - 0.03f * grain.y;
        putGrey(s.specular, x, y, (0.55f + 0.2f * grain.y) * (1.0f - groove * 0.9f));
    });
    return s;
}

PaintedSurface paintSolidWood(int width, int height, uint32_t seed, glm::vec3 light, glm::vec3 dark,
                              float ringsPerTile, float warp, float gloss)
{
    PaintedSurface s{Image(width, height, 3), Image(width, height, 1), Image(width, height, 3)};
    forEachTexel(width, height, [&](int x, int y, float u, float v) {
        glm::vec2 grain = woodGrain(u, v, ringsPerTile, warp, seed);
        float blotch = tileFbm(u, v, 3, 3, 3, 0.5f, seed + 5u);
        glm::vec3 colour = mix(light, dark, grain.x * 0.45f + (grain.y - 0.5f) * 0.9f);
        // A blotch of 0.5 gives a factor of 1, so the noise lightens as well as darkens.
        colour *= 0.88f + 0.24f * blotch;
        put(s.diffuse, x, y, colour);
        s.height.at(x, y, 0) = 0.7f - 0.12f * grain.x - 0.08f * grain.y;
        putGrey(s.specular, x, y, gloss * (0.75f + 0.35f * grain.y));
    });
    return s;
}

} // namespace

PaintedSurface paintFloorPlanks(int width, int height, uint32_t seed)
{
    return paintBoards(width, height, seed,
                       {{0.64f, 0.49f, 0.33f}, {0.42f, 0.29f, 0.18f}, kFloorRows, kFloorRows * 3.0f, 0.8f});
}

PaintedSurface paintRoofBoards(int width, int height, uint32_t seed)
{
    return paintBoards(width, height, seed,
                       {{0.47f, 0.35f, 0.23f}, {0.26f, 0.18f, 0.11f}, kRoofRows, kRoofRows * 4.0f, 0.7f});
}

PaintedSurface paintDarkTimber(int width, int height, uint32_t seed)
{
    return paintSolidWood(width, height, seed, {0.25f, 0.16f, 0.10f}, {0.10f, 0.065f, 0.045f}, 26.0f, 0.8f, 0.45f);
}

PaintedSurface paintLightWood(int width, int height, uint32_t seed)
{
    return paintSolidWood(width, height, seed, {0.82f, 0.70f, 0.52f}, {0.64f, 0.50f, 0.34f}, 32.0f, 0.5f, 0.3f);
}

PaintedSurface paintDrumBody(int width, int height, uint32_t seed)
{
    constexpr int kStaves = 16; // the drum's barrel is built of staves running along v
    PaintedSurface s{Image(width, height, 3), Image(width, height, 1), Image(width, height, 3)};
    forEachTexel(width, height, [&](int x, int y, float u, float v) {
        int stave = static_cast<int>(u * kStaves);
        float staveRand = hashUnit(stave, 9, seed);
        // The coordinates are swapped so that the grain follows v, along the staves.
        glm::vec2 grain = woodGrain(v + staveRand, u + staveRand, 20.0f, 0.8f, seed + stave);
        glm::vec3 colour = mix(glm::vec3(0.50f, 0.19f, 0.09f), glm::vec3(0.26f, 0.08f, 0.04f),
                               grain.x * 0.5f + (grain.y - 0.5f) * 0.5f);
        colour *= 0.9f + 0.2f * staveRand;
        float seam = 1.0f - smoothstep(0.0f, 0.012f, std::min(fract(u * kStaves), 1.0f - fract(u * kStaves)));
        colour = mix(colour, glm::vec3(0.12f, 0.04f, 0.02f), seam * 0.8f);
        put(s.diffuse, x, y, colour);
        s.height.at(x, y, 0) = 1.0f - 0.5f * seam;
        putGrey(s.specular, x, y, (0.8f + 0.2f * grain.y) * (1.0f - 0.6f * seam));
    });
    return s;
}
