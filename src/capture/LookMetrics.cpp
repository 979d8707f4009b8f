/*
 * Measures how a drawn frame looks, alone, against the lit frame or against its neighbours in
 * time. Each measure first turns its images into luminance from 0 to 1, stored row by row, and
 * works on those arrays. Box blur or tiles average strokes into local tone before the drawing is
 * compared with the lit frame, so that single lines do not decide the result. Measures that take
 * two images return zero or default figures when the sizes differ or are empty.
 */
#include "capture/LookMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

// The three weights add up to 1, so white has luminance 1.
constexpr float lumaRed = 0.2126f;
constexpr float lumaGreen = 0.7152f;
constexpr float lumaBlue = 0.0722f;

// Empty images fail too, so callers that pass this test can divide by the pixel count and the
// height.
bool sameSize(const FrameImage& a, const FrameImage& b)
{
    return a.width == b.width && a.height == b.height && a.width > 0 && a.height > 0;
}

std::size_t indexOf(const FrameImage& frame, int x, int y)
{
    return static_cast<std::size_t>(y) * frame.width + x;
}

// Searches a square that includes the pixel itself and is cut off at the frame's borders.
bool inkNear(const std::vector<float>& luminance, const FrameImage& frame, int x, int y)
{
    for (int dy = -strokeEdgeReach; dy <= strokeEdgeReach; ++dy)
        for (int dx = -strokeEdgeReach; dx <= strokeEdgeReach; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && nx < frame.width && ny >= 0 && ny < frame.height &&
                luminance[indexOf(frame, nx, ny)] < inkLuminance)
                return true;
        }
    return false;
}

float lightestAround(const std::vector<float>& luminance, const FrameImage& frame, int x, int y, int reach)
{
    // Luminance is never negative, so zero is a fitting start. The pixel itself is in the square,
    // so the result is at least its own value.
    float lightest = 0.0f;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && nx < frame.width && ny >= 0 && ny < frame.height)
                lightest = std::max(lightest, luminance[indexOf(frame, nx, ny)]);
        }
    return lightest;
}

// Length of the run of set mask pixels through (x, y) along one axis.
int runThrough(const std::vector<bool>& mask, const FrameImage& frame, int x, int y, int stepX, int stepY)
{
    // Counts the pixel itself, which the caller has found to be set. From the middle of 0 1 1 1 0
    // each direction adds one, giving 3.
    int length = 1;
    for (int direction : {-1, 1}) {
        int cx = x + direction * stepX, cy = y + direction * stepY;
        while (cx >= 0 && cx < frame.width && cy >= 0 && cy < frame.height && mask[indexOf(frame, cx, cy)]) {
            ++length;
            cx += direction * stepX;
            cy += direction * stepY;
        }
    }
    return length;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    // For an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3. The values
    // are taken by copy because nth_element reorders them.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Mean over the square of the given radius around every pixel (clamped at
// the borders), through a summed-area table.
std::vector<double> boxBlur(const std::vector<float>& values, int width, int height, int radius)
{
    // One extra row and column of zeros stand before the first pixels, so the sums below need no
    // special case at the top and left.
    const auto w = static_cast<std::size_t>(width) + 1;
    std::vector<double> sums(w * (static_cast<std::size_t>(height) + 1), 0.0);
    // Entry (x + 1, y + 1) becomes the sum of all pixels from the corner through (x, y). The sums
    // above and to the left both contain the upper-left block, so it is subtracted once.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sums[(y + 1) * w + x + 1] = values[static_cast<std::size_t>(y) * width + x] + sums[y * w + x + 1] +
                                        sums[(y + 1) * w + x] - sums[y * w + x];
    std::vector<double> blurred(values.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The ends x1 and y1 are exclusive. The divisor is the clipped area: with radius 1 a
            // corner pixel of a large image averages 2 x 2 = 4 pixels, not 9. Four lookups give
            // the sum whatever the radius.
            const int x0 = std::max(0, x - radius), x1 = std::min(width, x + radius + 1);
            const int y0 = std::max(0, y - radius), y1 = std::min(height, y + radius + 1);
            const double sum = sums[y1 * w + x1] - sums[y0 * w + x1] - sums[y1 * w + x0] + sums[y0 * w + x0];
            blurred[static_cast<std::size_t>(y) * width + x] = sum / ((x1 - x0) * (y1 - y0));
        }
    return blurred;
}

// Ranks 0..n-1 of the values, ties sharing their mean rank.
std::vector<double> ranksOf(const std::vector<double>& values)
{
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<double> ranks(values.size());
    for (std::size_t first = 0; first < order.size();) {
        // Finds the end of a group of equal values. For 5, 7, 7, 9 the group of sevens spans
        // positions 1 to 2, so both get rank 1.5 and the ranks are 0, 1.5, 1.5, 3.
        std::size_t last = first;
        while (last + 1 < order.size() && values[order[last + 1]] == values[order[first]])
            ++last;
        const double shared = 0.5 * static_cast<double>(first + last);
        for (std::size_t k = first; k <= last; ++k)
            ranks[order[k]] = shared;
        first = last + 1;
    }
    return ranks;
}

double pearson(const std::vector<double>& a, const std::vector<double>& b)
{
    const double n = static_cast<double>(a.size());
    if (a.empty() || a.size() != b.size())
        return 0.0;
    const double meanA = std::accumulate(a.begin(), a.end(), 0.0) / n;
    const double meanB = std::accumulate(b.begin(), b.end(), 0.0) / n;
    double covariance = 0.0, varianceA = 0.0, varianceB = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        covariance += (a[i] - meanA) * (b[i] - meanB);
        varianceA += (a[i] - meanA) * (a[i] - meanA);
        varianceB += (b[i] - meanB) * (b[i] - meanB);
    }
    // A series without variation has no correlation; returning zero avoids a division by zero.
    if (varianceA <= 0.0 || varianceB <= 0.0)
        return 0.0;
    return covariance / std::sqrt(varianceA * varianceB);
}

// Mean of each whole tile, and its share of pixels passing `dark`, row by
// row of tiles (a partial tile at the right or bottom edge is left out).
struct Tiles {
    std::vector<double> mean;
    std::vector<double> darkShare;
};

// Images of equal size give equally long lists in the same order, so tile k covers the same area
// in both. tileToneFigures relies on this.
Tiles tilesOf(const std::vector<float>& luminance, int width, int height, int size, float dark)
{
    Tiles tiles;
    for (int ty = 0; ty + size <= height; ty += size)
        for (int tx = 0; tx + size <= width; tx += size) {
            double sum = 0.0;
            int darkCount = 0;
            for (int y = ty; y < ty + size; ++y)
                for (int x = tx; x < tx + size; ++x) {
                    const float value = luminance[static_cast<std::size_t>(y) * width + x];
                    sum += value;
                    darkCount += value < dark ? 1 : 0;
                }
            tiles.mean.push_back(sum / (size * size));
            tiles.darkShare.push_back(static_cast<double>(darkCount) / (size * size));
        }
    return tiles;
}

// Sobel gradient of a luminance image, per pixel (zero on the border), in
// luminance per pixel.
struct Gradient {
    std::vector<float> x;
    std::vector<float> y;
};

// The weights 1, 2, 1 add up to 4 and the compared columns or rows lie 2 pixels apart, hence the
// division by 8. A ramp of 0.1 per pixel gives 4 * 0.2 / 8 = 0.1.
Gradient sobel(const std::vector<float>& l, int width, int height)
{
    Gradient g{std::vector<float>(l.size(), 0.0f), std::vector<float>(l.size(), 0.0f)};
    auto at = [&](int x, int y) { return l[static_cast<std::size_t>(y) * width + x]; };
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            g.x[i] = ((at(x + 1, y - 1) + 2.0f * at(x + 1, y) + at(x + 1, y + 1)) -
                      (at(x - 1, y - 1) + 2.0f * at(x - 1, y) + at(x - 1, y + 1))) / 8.0f;
            g.y[i] = ((at(x - 1, y + 1) + 2.0f * at(x, y + 1) + at(x + 1, y + 1)) -
                      (at(x - 1, y - 1) + 2.0f * at(x, y - 1) + at(x + 1, y - 1))) / 8.0f;
        }
    return g;
}

// Whether the drawing's local tone steps across direction (nx, ny) near
// (x, y): the two sides compared at `edgeSideOffset` pixels.
bool drawnStepNear(const std::vector<double>& tone, int width, int height, int x, int y, float nx, float ny)
{
    // Clamping repeats the border pixels, so a sample outside the image is still a valid read.
    auto sample = [&](int px, int py) {
        px = std::clamp(px, 0, width - 1);
        py = std::clamp(py, 0, height - 1);
        return tone[static_cast<std::size_t>(py) * width + px];
    };
    // Expects (nx, ny) to have length 1. With an offset of 5, direction (0.6, 0.8) gives the
    // whole-pixel offset (3, 4).
    const int ox = static_cast<int>(std::lround(nx * edgeSideOffset));
    const int oy = static_cast<int>(std::lround(ny * edgeSideOffset));
    // Moves both samples together around the pixel, so a step drawn slightly beside the lit edge
    // still counts. The absolute difference accepts a step in either sense, from dark to light or
    // back.
    for (int dy = -edgeMatchReach; dy <= edgeMatchReach; ++dy)
        for (int dx = -edgeMatchReach; dx <= edgeMatchReach; ++dx) {
            const int qx = x + dx, qy = y + dy;
            if (std::fabs(sample(qx + ox, qy + oy) - sample(qx - ox, qy - oy)) >= drawnEdgeStep)
                return true;
        }
    return false;
}

} // namespace

std::vector<float> luminanceOf(const FrameImage& frame)
{
    std::vector<float> values(static_cast<std::size_t>(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t* p = frame.pixel(x, y);
            values[indexOf(frame, x, y)] = (lumaRed * p[0] + lumaGreen * p[1] + lumaBlue * p[2]) / 255.0f;
        }
    return values;
}

float meanLuminance(const FrameImage& frame)
{
    const std::vector<float> values = luminanceOf(frame);
    if (values.empty())
        return 0.0f;
    // The start value 0.0 makes the sum a double; a float sum would lose small terms over many
    // pixels.
    return static_cast<float>(std::accumulate(values.begin(), values.end(), 0.0) / values.size());
}

ToneShares toneShares(const FrameImage& drawn)
{
    ToneShares shares;
    const std::vector<float> luminance = luminanceOf(drawn);
    if (luminance.empty())
        return shares;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            const float value = luminance[indexOf(drawn, x, y)];
            // Each pixel falls into exactly one of paper, ink and mid-grey, so these three shares
            // add up to 1. Wash is a part of mid-grey: the grey with no ink close by, which leaves
            // out the soft edges of strokes.
            if (value >= paperLuminance) {
                shares.paper += 1.0;
            } else if (value < inkLuminance) {
                shares.ink += 1.0;
            } else {
                shares.midGrey += 1.0;
                shares.wash += inkNear(luminance, drawn, x, y) ? 0.0 : 1.0;
            }
        }
    const double count = static_cast<double>(luminance.size());
    shares.paper /= count;
    shares.midGrey /= count;
    shares.ink /= count;
    shares.wash /= count;
    return shares;
}

ContourFigures contourFigures(const FrameImage& withContours, const FrameImage& withoutContours)
{
    ContourFigures figures;
    if (!sameSize(withContours, withoutContours))
        return figures;
    const std::vector<float> with = luminanceOf(withContours);
    const std::vector<float> without = luminanceOf(withoutContours);
    std::vector<bool> line(with.size());
    std::size_t lineCount = 0;
    for (std::size_t i = 0; i < with.size(); ++i) {
        // Positive where the contours made the pixel darker.
        const float darkening = without[i] - with[i];
        const int x = static_cast<int>(i % static_cast<std::size_t>(withContours.width));
        const int y = static_cast<int>(i / static_cast<std::size_t>(withContours.width));
        // The first test finds lines drawn over lighter ground. The second finds lines where the
        // ground was already dark and the darkening is small: the pixel must be dark, must have
        // changed at all by contourChange, and must stand out from the lightest pixel around it.
        line[i] = darkening >= contourDarkening ||
                  (with[i] < contourInkLuminance && std::fabs(darkening) >= contourChange &&
                   lightestAround(with, withContours, x, y, contourGroundReach) - with[i] >= contourContrast);
        lineCount += line[i] ? 1 : 0;
    }
    figures.inkShare = static_cast<double>(lineCount) / static_cast<double>(with.size());

    // Across a line the shorter of its horizontal and vertical runs.
    std::vector<double> widths;
    widths.reserve(lineCount);
    for (int y = 0; y < withContours.height; ++y)
        for (int x = 0; x < withContours.width; ++x)
            if (line[indexOf(withContours, x, y)])
                widths.push_back(std::min(runThrough(line, withContours, x, y, 1, 0),
                                          runThrough(line, withContours, x, y, 0, 1)));
    // Without line pixels the median is 0, and so is the share of the height.
    figures.medianWidthPixels = median(std::move(widths));
    figures.widthShareOfHeight = figures.medianWidthPixels / withContours.height;
    return figures;
}

double toneCorrelation(const FrameImage& lit, const FrameImage& drawn, int blurRadius)
{
    if (!sameSize(lit, drawn))
        return 0.0;
    // The blur turns hatching into an average grey. Correlation ignores a uniform change of
    // brightness or contrast, so only the layout of light and dark is compared.
    return pearson(boxBlur(luminanceOf(lit), lit.width, lit.height, blurRadius),
                   boxBlur(luminanceOf(drawn), drawn.width, drawn.height, blurRadius));
}

TileToneFigures tileToneFigures(const FrameImage& lit, const FrameImage& drawn)
{
    TileToneFigures figures;
    if (!sameSize(lit, drawn))
        return figures;
    const Tiles litTiles = tilesOf(luminanceOf(lit), lit.width, lit.height, toneTileSize, tileInkLuminance);
    const Tiles drawnTiles = tilesOf(luminanceOf(drawn), drawn.width, drawn.height, toneTileSize, tileInkLuminance);
    // Frames smaller than one tile end here; the tile lookups below need at least one entry.
    if (litTiles.mean.empty())
        return figures;
    // Correlating ranks instead of means asks only whether the tiles keep their order from dark to
    // bright, not whether the tones are proportional.
    figures.rankCorrelation = pearson(ranksOf(litTiles.mean), ranksOf(drawnTiles.mean));

    // The lit frame's tiles from darkest to brightest; a fifth at each end.
    std::vector<std::size_t> order(litTiles.mean.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Equally bright tiles keep their row order, so the choice at each end is repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return litTiles.mean[a] < litTiles.mean[b]; });
    // With a share of 0.2, 12 tiles give 2, while 3 tiles would give 0 and are raised to 1 to keep
    // the divisions below valid.
    const std::size_t fifth = std::max<std::size_t>(1, static_cast<std::size_t>(order.size() * toneTileFifth));
    for (std::size_t k = 0; k < fifth; ++k) {
        figures.inkInDarkest += drawnTiles.darkShare[order[k]];
        figures.inkInBrightest += drawnTiles.darkShare[order[order.size() - 1 - k]];
    }
    figures.inkInDarkest /= static_cast<double>(fifth);
    figures.inkInBrightest /= static_cast<double>(fifth);
    return figures;
}

EdgeFigures edgeFigures(const FrameImage& lit, const FrameImage& drawn)
{
    EdgeFigures figures;
    if (!sameSize(lit, drawn))
        return figures;
    const int width = lit.width, height = lit.height;
    const Gradient gradient = sobel(luminanceOf(lit), width, height);
    std::vector<float> magnitude(gradient.x.size());
    for (std::size_t i = 0; i < magnitude.size(); ++i)
        magnitude[i] = std::hypot(gradient.x[i], gradient.y[i]);
    std::vector<float> sorted = magnitude;
    std::sort(sorted.begin(), sorted.end());
    // Takes the magnitude that only the strongest share of pixels reaches: with a share of 0.25
    // and 1001 pixels this is sorted entry 750. The lower limit strongEdgeStep keeps faint
    // variation in an almost flat frame from counting as edges.
    const float strongest = std::max(strongEdgeStep, sorted[static_cast<std::size_t>((1.0 - strongEdgeShare) * (sorted.size() - 1))]);
    // The median magnitude, so at least half of all pixels are no steeper than this.
    const float flattest = sorted[sorted.size() / 2];

    // Blurred first, so that the test looks for a change of tone between two areas and not for
    // single strokes.
    const std::vector<double> tone = boxBlur(luminanceOf(drawn), width, height, edgeToneRadius);
    std::size_t edges = 0, matched = 0, flats = 0, flatMatched = 0;
    // Borders are left out: the sides across an edge must lie in the frame.
    const int margin = edgeSideOffset + edgeMatchReach + 1;
    // A frame too small for the margins on both sides runs no pixels, and both shares come out as
    // 0.
    for (int y = margin; y < height - margin; ++y)
        for (int x = margin; x < width - margin; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            // Dividing the gradient by its magnitude gives the unit direction across the edge.
            // This needs a magnitude above zero, which a positive strongEdgeStep ensures.
            if (magnitude[i] >= strongest) {
                ++edges;
                matched += drawnStepNear(tone, width, height, x, y, gradient.x[i] / magnitude[i],
                                         gradient.y[i] / magnitude[i]) ? 1 : 0;
            } else if (magnitude[i] <= flattest) {
                ++flats;
                // A flat pixel has no useful gradient direction, so a fixed horizontal one is
                // used. The resulting share shows how often a step is found where the lit frame
                // has none, a base level for reading matchedShare.
                flatMatched += drawnStepNear(tone, width, height, x, y, 1.0f, 0.0f) ? 1 : 0;
            }
        }
    figures.matchedShare = edges > 0 ? static_cast<double>(matched) / edges : 0.0;
    figures.flatMatchedShare = flats > 0 ? static_cast<double>(flatMatched) / flats : 0.0;
    return figures;
}

StillFigures stillFigures(const std::vector<FrameImage>& frames)
{
    StillFigures figures;
    int pairs = 0;
    // Compares each frame with the one before it. A pair of unequal sizes is skipped and not
    // counted in pairs, so it does not pull the means down.
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (!sameSize(frames[i - 1], frames[i]))
            continue;
        const std::vector<float> before = luminanceOf(frames[i - 1]);
        const std::vector<float> after = luminanceOf(frames[i]);
        double change = 0.0;
        std::size_t changed = 0;
        for (std::size_t p = 0; p < before.size(); ++p) {
            const float difference = std::fabs(after[p] - before[p]);
            change += difference;
            changed += difference > visibleChange ? 1 : 0;
        }
        figures.meanChange += change / static_cast<double>(before.size());
        figures.changedShare += static_cast<double>(changed) / static_cast<double>(before.size());
        ++pairs;
    }
    // Fewer than two frames, or no matching pair, leave the figures at their defaults.
    if (pairs > 0) {
        figures.meanChange /= pairs;
        figures.changedShare /= pairs;
    }
    return figures;
}
