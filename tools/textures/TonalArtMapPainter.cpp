#include "textures/TonalArtMapPainter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "common/Noise.h"
#include "common/Rng.h"

namespace {

constexpr int kCellTexels = 8;            // coarse grid that tells where the paper is still light
constexpr int kCandidates = 8;            // strokes tried per placed stroke; the one on the lightest spot wins
constexpr int kScoreSamples = 12;         // points along a candidate at which the coarse darkness is read
constexpr float kStampStep = 0.5f;        // texels between the brush stamps of one stroke
constexpr float kAngleJitterDegrees = 4.0f;
constexpr float kBowShare = 0.025f;       // how far a stroke bows, as a share of its length
constexpr int kFirstCrossTone = 5;        // from this tone on strokes cross the first layer: light and middle tones are single hatching
constexpr int kFirstDiagonalTone = 7;     // the darkest tone adds a third direction
constexpr float kPi = 3.14159265f;
// How much graphite the paper's tooth lets through.
constexpr float kGrainMean = 0.9f;
constexpr float kGrainContrast = 0.5f;
constexpr float kGrainFloor = 0.65f;
// Pencil pressure of a stroke: firm, so its core reads as a dark line.
constexpr float kPressureMin = 0.8f;
constexpr float kPressureMax = 0.95f;

float smoothstep(float edge0, float edge1, float x)
{
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

int wrap(int value, int size)
{
    int r = value % size;
    return r < 0 ? r + size : r;
}

class HatchCanvas {
public:
    HatchCanvas(int size, uint32_t seed)
        : size(size), cells(size / kCellTexels), darkness(size * size, 0.0f), grain(size * size),
          strokeAlpha(size * size, 0.0f), cellDarkness(cells * cells, 0.0f)
    {
        // The paper's tooth: graphite catches on its peaks and skips its pits.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
                float tooth = tileFbm(u, v, size / 2, size / 2, 2, 0.5f, seed);
                // Only a light tooth: the shader thresholds the strokes, and
                // a stroke broken into specks would read as grey dust.
                grain[y * size + x] = std::clamp(kGrainMean + kGrainContrast * (tooth - 0.5f), kGrainFloor, 1.0f);
            }
    }

    // Share of texels that the scene program draws as ink.
    float inkCoverage() const { return static_cast<float>(inkTexels) / (static_cast<float>(size) * size); }

    struct Stroke {
        glm::vec2 centre;
        glm::vec2 direction;
        float length;
        float width;
        float pressure;
        float bow;
    };

    glm::vec2 pointOn(const Stroke& s, float t) const
    {
        glm::vec2 side(-s.direction.y, s.direction.x);
        return s.centre + s.direction * ((t - 0.5f) * s.length) + side * (s.bow * 4.0f * t * (1.0f - t));
    }

    // Sum of coarse darkness under the stroke: lower means it lands on lighter paper.
    float coverageScore(const Stroke& s) const
    {
        float score = 0;
        for (int i = 0; i < kScoreSamples; ++i) {
            glm::vec2 p = pointOn(s, (i + 0.5f) / kScoreSamples);
            int cx = wrap(static_cast<int>(std::floor(p.x / kCellTexels)), cells);
            int cy = wrap(static_cast<int>(std::floor(p.y / kCellTexels)), cells);
            score += cellDarkness[cy * cells + cx];
        }
        return score;
    }

    void draw(const Stroke& s)
    {
        touched.clear();
        int steps = std::max(2, static_cast<int>(s.length / kStampStep));
        for (int i = 0; i <= steps; ++i) {
            float t = static_cast<float>(i) / steps;
            // A pencil lands softly, presses, and lifts off towards the end.
            float taper = smoothstep(0.0f, 0.08f, t) * (1.0f - smoothstep(0.72f, 1.0f, t));
            float pressure = s.pressure * taper * (1.0f - 0.25f * t);
            float radius = 0.5f * s.width * (0.6f + 0.4f * taper);
            glm::vec2 p = pointOn(s, t);
            int reach = static_cast<int>(std::ceil(radius + 1.0f));
            int px0 = static_cast<int>(std::floor(p.x)), py0 = static_cast<int>(std::floor(p.y));
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    float dist = glm::length(glm::vec2(px0 + dx + 0.5f, py0 + dy + 0.5f) - p);
                    float cover = std::clamp(radius + 0.5f - dist, 0.0f, 1.0f) * pressure;
                    if (cover <= 0)
                        continue;
                    int index = wrap(py0 + dy, size) * size + wrap(px0 + dx, size);
                    if (strokeAlpha[index] == 0.0f)
                        touched.push_back(index);
                    strokeAlpha[index] = std::max(strokeAlpha[index], cover);
                }
        }
        // Layers of graphite darken multiplicatively: darkness never drops,
        // which is what keeps the tones nested.
        for (int index : touched) {
            float alpha = strokeAlpha[index] * grain[index];
            float before = darkness[index];
            float after = 1.0f - (1.0f - before) * (1.0f - alpha);
            darkness[index] = after;
            if (before < kToneInkThreshold && after >= kToneInkThreshold)
                ++inkTexels;
            int cx = (index % size) / kCellTexels, cy = (index / size) / kCellTexels;
            cellDarkness[cy * cells + cx] += (after - before) / (kCellTexels * kCellTexels);
            strokeAlpha[index] = 0.0f;
        }
    }

    Image snapshot() const
    {
        Image image(size, size, 1);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                image.at(x, y, 0) = 1.0f - darkness[y * size + x];
        return image;
    }

private:
    int size;
    int cells;
    std::vector<float> darkness;
    std::vector<float> grain;
    std::vector<float> strokeAlpha;
    std::vector<float> cellDarkness;
    std::vector<int> touched;
    long inkTexels = 0;
};

// Stroke direction for a tone: one layer, then crossing, then a diagonal fill.
float strokeAngle(const HatchStyle& style, int tone, Rng& rng)
{
    float angle = style.angleDegrees;
    if (tone >= kFirstDiagonalTone)
        angle += rng.uniform() < 0.5f ? 90.0f : 45.0f;
    else if (tone >= kFirstCrossTone)
        angle += 90.0f;
    return angle + rng.gaussian() * kAngleJitterDegrees;
}

} // namespace

std::vector<Image> paintTonalArtMap(const HatchStyle& style)
{
    const int size = kTonalArtMapSize;
    Rng rng(style.seed * 104729u + 17u);
    HatchCanvas canvas(size, style.seed * 31u + 5u);
    std::vector<Image> tones;
    for (int tone = 0; tone < kTonalArtMapTones; ++tone) {
        while (canvas.inkCoverage() < kToneCoverage[tone]) {
            HatchCanvas::Stroke best{};
            float bestScore = 1e30f;
            for (int candidate = 0; candidate < kCandidates; ++candidate) {
                float angle = strokeAngle(style, tone, rng) * kPi / 180.0f;
                HatchCanvas::Stroke s;
                s.centre = glm::vec2(rng.range(0, size), rng.range(0, size));
                s.direction = glm::vec2(std::cos(angle), std::sin(angle));
                s.length = style.lengthFraction * size * rng.range(0.7f, 1.3f);
                s.width = style.widthPixels * rng.range(0.8f, 1.2f);
                s.pressure = std::min(1.0f, rng.range(kPressureMin, kPressureMax) + 0.01f * tone);
                s.bow = rng.gaussian() * kBowShare * s.length;
                float score = canvas.coverageScore(s);
                if (score < bestScore) {
                    bestScore = score;
                    best = s;
                }
            }
            canvas.draw(best);
        }
        tones.push_back(canvas.snapshot());
    }
    return tones;
}

bool writeTonalArtMap(const std::vector<Image>& tones, const std::string& folder)
{
    std::filesystem::create_directories(folder);
    bool ok = true;
    for (size_t i = 0; i < tones.size(); ++i)
        ok = tones[i].writePng(folder + "/tone" + std::to_string(i) + "/level0.png") && ok;
    std::ofstream config(folder + "/config.ini", std::ios::binary);
    // Only level 0 is stored: the loader computes the coarser mip levels.
    config << "levels=1\n"
           << "tones=" << tones.size() << "\n"
           << "width=" << tones.front().width() << "\n"
           << "height=" << tones.front().height() << "\n";
    return ok && static_cast<bool>(config);
}
