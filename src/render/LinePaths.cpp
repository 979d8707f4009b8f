/*
 * Turns loose line segments into polylines and a drawing order for a pen. Segments of one kind are
 * joined where their ends match bit for bit, then thinned, then reordered, flipped or rotated, and
 * finally measured. The steps share no state beyond the vector of paths they hand on. Thinning
 * belongs before ordering, because it can turn a flat loop into an open stroke, which changes
 * where the pen stops. Ordering and measuring both expect paths of one kind to lie next to each
 * other, as chaining leaves them.
 */
#include "render/LinePaths.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace {

// A point's exact bits: chains join only ends that are the same point.
std::uint64_t pointKey(const glm::vec2& point)
{
    // Adding zero turns -0.0 into +0.0. The two compare equal but differ in their bits, so without
    // this a chain would break at such a point.
    const glm::vec2 tidy = point + glm::vec2(0.0f);
    std::uint64_t key = 0;
    std::memcpy(&key, &tidy, sizeof key);
    return key;
}

// Chains segments of one kind.
void chainKind(const std::vector<LineSegment>& segments, LineKind kind, std::vector<LinePath>& paths)
{
    // Ends as indices, each segment once whichever way round.
    std::unordered_map<std::uint64_t, std::uint32_t> endIndex;
    // Numbered in order of first appearance, so the paths' order follows the input and not the
    // hash map's.
    std::vector<glm::vec2> ends;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    const auto indexOf = [&](const glm::vec2& point) {
        // The size before the push is the index the new point is about to get; for a known point
        // emplace changes nothing and returns the old index.
        const auto [entry, added] = endIndex.emplace(pointKey(point), static_cast<std::uint32_t>(ends.size()));
        if (added)
            ends.push_back(point);
        return entry->second;
    };
    for (const LineSegment& segment : segments) {
        if (segment.kind != kind)
            continue;
        const std::uint32_t a = indexOf(segment.a);
        const std::uint32_t b = indexOf(segment.b);
        // A segment without length would be an edge from an end to itself. Its end stays listed,
        // but with no edges no walk starts there.
        if (a != b)
            edges.emplace_back(std::min(a, b), std::max(a, b));
    }
    std::sort(edges.begin(), edges.end());
    // Smaller index first makes both directions of a segment the same pair, and sorting puts equal
    // pairs side by side, as unique needs.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    // Each end's segments.
    std::vector<std::uint32_t> firstAt(ends.size() + 1, 0);
    // Counts are stored one slot late so that the running sum gives each end's first slot. Edges
    // (0,1) and (1,2) count 0 1 2 1 and sum to 0 1 3 4: end 1 owns slots 1 and 2 of edgesAt.
    for (const auto& [a, b] : edges) {
        ++firstAt[a + 1];
        ++firstAt[b + 1];
    }
    for (std::size_t i = 1; i < firstAt.size(); ++i)
        firstAt[i] += firstAt[i - 1];
    std::vector<std::uint32_t> edgesAt(edges.size() * 2);
    // A write position for each end, copied so that firstAt keeps the range starts.
    std::vector<std::uint32_t> filled(firstAt.begin(), firstAt.end() - 1);
    for (std::uint32_t e = 0; e < edges.size(); ++e) {
        edgesAt[filled[edges[e].first]++] = e;
        edgesAt[filled[edges[e].second]++] = e;
    }
    std::vector<char> used(edges.size(), 0);
    // These positions only move forward, as a used edge is never freed, so all searches together
    // pass over edgesAt about once.
    std::vector<std::uint32_t> nextUnused(firstAt.begin(), firstAt.end() - 1);
    // Finds an unused edge at this end, or -1, without marking it; walkFrom does the marking. An
    // edge may have been used from its other end, hence the check.
    const auto takeEdgeAt = [&](std::uint32_t end) -> std::int64_t {
        for (std::uint32_t& i = nextUnused[end]; i < firstAt[end + 1]; ++i)
            if (!used[edgesAt[i]])
                return edgesAt[i];
        return -1;
    };

    // Follows unused edges until it reaches an end with none left. It goes straight on through a
    // junction: where three lines meet, one walk takes two of them and another walk the third.
    const auto walkFrom = [&](std::uint32_t start) {
        LinePath path;
        path.kind = kind;
        path.points.push_back(ends[start]);
        std::uint32_t at = start;
        for (std::int64_t e = takeEdgeAt(at); e >= 0; e = takeEdgeAt(at)) {
            used[static_cast<std::size_t>(e)] = 1;
            const auto& [a, b] = edges[static_cast<std::size_t>(e)];
            at = a == at ? b : a;
            path.points.push_back(ends[at]);
        }
        if (path.points.size() < 2)
            return;
        // With duplicates gone the shortest loop is a triangle, walked as A B C A: four points, of
        // which the repeated last one is dropped.
        if (at == start && path.points.size() > 3) {
            path.points.pop_back();
            path.closed = true;
        }
        paths.push_back(std::move(path));
    };
    // Open chains from their ends first (an end not shared by exactly two),
    // then what is left is loops.
    for (std::uint32_t end = 0; end < ends.size(); ++end)
        if (firstAt[end + 1] - firstAt[end] != 2)
            while (takeEdgeAt(end) >= 0)
                walkFrom(end);
    for (std::uint32_t end = 0; end < ends.size(); ++end)
        while (takeEdgeAt(end) >= 0)
            walkFrom(end);
}

// Measures to the segment and not to its endless line, so a point where the chain doubles back
// beyond an end still counts as far away.
float distanceToSegment(const glm::vec2& point, const glm::vec2& a, const glm::vec2& b)
{
    const glm::vec2 along = b - a;
    const float lengthSquared = glm::dot(along, along);
    if (lengthSquared <= 0.0f)
        return glm::length(point - a);
    const float t = std::clamp(glm::dot(point - a, along) / lengthSquared, 0.0f, 1.0f);
    return glm::length(point - (a + along * t));
}

// Marks the point farthest from the chord first..last if it lies beyond the tolerance, then treats
// both sides alike. For (0,0) (1,0.1) (2,0) at 0.25 the middle point is 0.1 off and goes; at (1,1)
// it stays. A span without inner points keeps farthest at -1 and ends there.
void keepNeeded(const std::vector<glm::vec2>& points, std::size_t first, std::size_t last, float tolerance,
                std::vector<char>& keep)
{
    // An explicit stack: a long chain must not exhaust the call stack.
    std::vector<std::pair<std::size_t, std::size_t>> spans{{first, last}};
    while (!spans.empty()) {
        const auto [from, to] = spans.back();
        spans.pop_back();
        float farthest = -1.0f;
        std::size_t farthestAt = from;
        for (std::size_t i = from + 1; i < to; ++i) {
            const float distance = distanceToSegment(points[i], points[from], points[to]);
            if (distance > farthest) {
                farthest = distance;
                farthestAt = i;
            }
        }
        if (farthest > tolerance) {
            keep[farthestAt] = 1;
            spans.emplace_back(from, farthestAt);
            spans.emplace_back(farthestAt, to);
        }
    }
}

double polylineLength(const LinePath& path)
{
    double length = 0.0;
    for (std::size_t i = 1; i < path.points.size(); ++i)
        length += glm::length(path.points[i] - path.points[i - 1]);
    // The closing stretch is not among the stored points, so it is added here.
    if (path.closed && path.points.size() > 2)
        length += glm::length(path.points.front() - path.points.back());
    return length;
}

glm::vec2 lastPointDrawn(const LinePath& path)
{
    return path.closed ? path.points.front() : path.points.back();
}

} // namespace

std::vector<LinePath> chainSegments(const std::vector<LineSegment>& segments)
{
    std::vector<LinePath> paths;
    for (LineKind kind : lineKinds)
        chainKind(segments, kind, paths);
    return paths;
}

std::vector<glm::vec2> simplifyPolyline(const std::vector<glm::vec2>& points, float tolerance)
{
    if (points.size() < 3)
        return points;
    std::vector<char> keep(points.size(), 0);
    keep.front() = keep.back() = 1;
    keepNeeded(points, 0, points.size() - 1, tolerance, keep);
    std::vector<glm::vec2> kept;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (keep[i])
            kept.push_back(points[i]);
    return kept;
}

void simplifyPaths(std::vector<LinePath>& paths, float tolerance)
{
    for (LinePath& path : paths) {
        if (!path.closed) {
            path.points = simplifyPolyline(path.points, tolerance);
            continue;
        }
        // A loop is simplified as two halves split at its point farthest
        // from the start, so both ends of each half are kept.
        std::size_t farthestAt = 0;
        // Starts below zero so that the first point compared is accepted even at distance 0. A
        // closed path must have points here; chained loops have at least three.
        float farthest = -1.0f;
        for (std::size_t i = 1; i < path.points.size(); ++i) {
            const float distance = glm::length(path.points[i] - path.points[0]);
            if (distance > farthest) {
                farthest = distance;
                farthestAt = i;
            }
        }
        std::vector<glm::vec2> first(path.points.begin(),
                                     path.points.begin() + static_cast<std::ptrdiff_t>(farthestAt) + 1);
        std::vector<glm::vec2> second(path.points.begin() + static_cast<std::ptrdiff_t>(farthestAt),
                                      path.points.end());
        // Repeating the start gives the second half the closing stretch, so that is simplified
        // too.
        second.push_back(path.points.front());
        first = simplifyPolyline(first, tolerance);
        second = simplifyPolyline(second, tolerance);
        std::vector<glm::vec2> loop(first.begin(), first.end());
        // Skips the split point, already the end of the first half, and the repeated start. A
        // square 0 1 2 3 splits at 2 into 0 1 2 and 2 3 0, which join to 0 1 2 3.
        loop.insert(loop.end(), second.begin() + 1, second.end() - 1);
        if (loop.size() < 3) {
            // Too flat to be a loop at this tolerance: a stroke there and back.
            path.closed = false;
            loop = {path.points.front(), path.points[farthestAt]};
        }
        path.points = std::move(loop);
    }
}

// Greedy: each round scans all untaken paths of the kind, so the time grows with the square of
// their number. On a tie the earlier candidate wins.
void orderForPenTravel(std::vector<LinePath>& paths)
{
    std::vector<LinePath> ordered;
    ordered.reserve(paths.size());
    for (std::size_t from = 0; from < paths.size();) {
        std::size_t to = from;
        while (to < paths.size() && paths[to].kind == paths[from].kind)
            ++to;
        std::vector<char> taken(to - from, 0);
        glm::vec2 pen(0.0f);
        for (std::size_t round = from; round < to; ++round) {
            float nearest = std::numeric_limits<float>::max();
            std::size_t nearestPath = from;
            std::size_t nearestPoint = 0;
            for (std::size_t i = from; i < to; ++i) {
                if (taken[i - from])
                    continue;
                const LinePath& path = paths[i];
                // Open: either end. Closed: any of its points.
                const std::size_t step = path.closed ? 1 : std::max<std::size_t>(1, path.points.size() - 1);
                for (std::size_t p = 0; p < path.points.size(); p += step) {
                    const glm::vec2 offset = path.points[p] - pen;
                    // The squared distance is enough for comparing.
                    const float distance = glm::dot(offset, offset);
                    if (distance < nearest) {
                        nearest = distance;
                        nearestPath = i;
                        nearestPoint = p;
                    }
                }
            }
            taken[nearestPath - from] = 1;
            // Leaves an emptied path behind; its taken flag keeps later rounds from looking at it.
            LinePath next = std::move(paths[nearestPath]);
            if (next.closed)
                std::rotate(next.points.begin(), next.points.begin() + static_cast<std::ptrdiff_t>(nearestPoint),
                            next.points.end());
            else if (nearestPoint != 0)
                std::reverse(next.points.begin(), next.points.end());
            // Must be read before next is moved away.
            pen = lastPointDrawn(next);
            ordered.push_back(std::move(next));
        }
        from = to;
    }
    paths = std::move(ordered);
}

// Expects the paths in drawing order. The way from the origin to a kind's first path is not
// counted.
PathFigures pathFiguresOf(const std::vector<LinePath>& paths)
{
    PathFigures figures;
    figures.paths = paths.size();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        figures.length += polylineLength(paths[i]);
        // Each kind is a layer of its own, drawn with its own pen.
        if (i > 0 && paths[i].kind == paths[i - 1].kind && !paths[i].points.empty() && !paths[i - 1].points.empty())
            figures.penTravel += glm::length(paths[i].points.front() - lastPointDrawn(paths[i - 1]));
    }
    return figures;
}
