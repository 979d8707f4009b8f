// The drawing's lines as vectors, without GL: which mesh edges are lines and
// of what kind, clipping to the view, chaining into polylines, their
// simplification and their order for a pen.

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "render/FeatureEdges.h"
#include "render/LinePaths.h"
#include "render/LineProjection.h"
#include "render/LineVisibility.h"

namespace {

const glm::vec2 frameSize(320.0f, 180.0f);

// A unit cube around `centre` as flat-shaded meshes are built: four corners
// of its own per face, so the faces share no vertex until welded.
void addCube(LineMesh& mesh, const glm::vec3& centre, std::uint32_t material = 0)
{
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 normal = axes[axis] * side;
            const glm::vec3 u = axes[(axis + 1) % 3];
            const glm::vec3 v = glm::cross(normal, u);
            const glm::vec3 middle = centre + normal * 0.5f;
            std::vector<glm::vec3> corners = {middle - u * 0.5f - v * 0.5f, middle + u * 0.5f - v * 0.5f,
                                              middle + u * 0.5f + v * 0.5f, middle - u * 0.5f + v * 0.5f};
            mesh.add(corners, {0, 1, 2, 0, 2, 3}, glm::mat4(1.0f), material);
        }
}

int countOf(const std::vector<FeatureEdge>& edges, LineKind kind)
{
    return static_cast<int>(
        std::count_if(edges.begin(), edges.end(), [kind](const FeatureEdge& e) { return e.kind == kind; }));
}

glm::mat4 viewProjectionFrom(const glm::vec3& eye)
{
    return glm::perspective(glm::radians(30.0f), frameSize.x / frameSize.y, 0.1f, 100.0f) *
           glm::lookAt(eye, glm::vec3(0.0f), glm::vec3(0, 1, 0));
}

// The segments of every edge of `kind`, projected whole.
std::vector<LineSegment> projectedSegments(const EdgeAdjacency& adjacency, const std::vector<FeatureEdge>& edges,
                                           const glm::mat4& viewProjection)
{
    std::vector<LineSegment> segments;
    for (const FeatureEdge& edge : edges)
        if (const auto projected =
                projectSegment(viewProjection, adjacency.points[edge.a], adjacency.points[edge.b], frameSize))
            segments.push_back({projected->a, projected->b, edge.kind});
    return segments;
}

} // namespace

TEST(FeatureEdges, ACubeSeenFromACornerHasSixSilhouetteEdgesAndSixCreases)
{
    LineMesh mesh;
    addCube(mesh, glm::vec3(0.0f));
    const EdgeAdjacency adjacency = edgeAdjacencyOf(mesh);
    EXPECT_EQ(adjacency.points.size(), 8u);
    EXPECT_EQ(adjacency.edges.size(), 18u);  // 12 sides and 6 face diagonals
    const std::vector<FeatureEdge> edges = featureEdges(adjacency, glm::vec3(3.0f, 2.5f, 4.0f));
    // Three faces turned to the eye: the outline of six edges between them
    // and the three turned away; the other six sides are folds of 90
    // degrees; the diagonals of flat faces are no line.
    EXPECT_EQ(countOf(edges, LineKind::silhouette), 6);
    EXPECT_EQ(countOf(edges, LineKind::crease), 6);
    EXPECT_EQ(countOf(edges, LineKind::border), 0);
    EXPECT_EQ(countOf(edges, LineKind::materialBorder), 0);
}

struct KindCase {
    const char* description;
    float foldDegrees;        // the second face turned about the shared edge
    std::uint32_t secondMaterial;
    bool secondFaceThere;
    std::vector<LineKind> expected;
};

void PrintTo(const KindCase& testCase, std::ostream* out)
{
    *out << testCase.description;
}

class EdgeKinds : public ::testing::TestWithParam<KindCase> {};

// Two triangles on the edge x = 0 (from z = -1 to 1), the first in the
// plane y = 0, the second folded down by foldDegrees; the eye above them.
TEST_P(EdgeKinds, TheSharedEdgeIsTheKindItsFacesMake)
{
    const KindCase& c = GetParam();
    LineMesh mesh;
    mesh.add({{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}}, {0, 1, 2}, glm::mat4(1.0f), 0);
    const float fold = glm::radians(c.foldDegrees);
    if (c.secondFaceThere)
        mesh.add({{0, 0, 1}, {0, 0, -1}, {std::cos(fold), -std::sin(fold), 0}}, {0, 1, 2}, glm::mat4(1.0f),
                 c.secondMaterial);
    const EdgeAdjacency adjacency = edgeAdjacencyOf(mesh);
    std::vector<FeatureEdge> shared;
    for (const FeatureEdge& edge : featureEdges(adjacency, glm::vec3(0.2f, 5.0f, 0.3f)))
        if (adjacency.points[edge.a].x == 0.0f && adjacency.points[edge.b].x == 0.0f)
            shared.push_back(edge);
    ASSERT_EQ(shared.size(), c.expected.size());
    for (std::size_t i = 0; i < shared.size(); ++i)
        EXPECT_EQ(shared[i].kind, c.expected[i]);
}

const KindCase kindCases[] = {
    {"flat, one material: no line", 0.0f, 0, true, {}},
    {"folded less than the crease angle", creaseAngleDegrees - 5.0f, 0, true, {}},
    {"folded more than the crease angle", creaseAngleDegrees + 5.0f, 0, true, {LineKind::crease}},
    {"flat, two materials", 0.0f, 1, true, {LineKind::materialBorder}},
    {"folded and two materials: the fold wins", 60.0f, 1, true, {LineKind::crease}},
    {"one face: a border", 0.0f, 0, false, {LineKind::border}},
    {"folded under, turned away from the eye: a silhouette", 170.0f, 0, true, {LineKind::silhouette}},
};
INSTANTIATE_TEST_SUITE_P(Table, EdgeKinds, ::testing::ValuesIn(kindCases));

TEST(FeatureEdges, ASeamWhosePointsAreAFloatsLastBitsApartIsNoBorder)
{
    // A flat square of two triangles whose shared side was computed twice.
    const glm::vec3 nudge(std::nextafter(1.0f, 2.0f) - 1.0f);
    LineMesh mesh;
    mesh.add({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, {0, 1, 2}, glm::mat4(1.0f), 0);
    mesh.add({glm::vec3(0, 0, 0) + nudge, glm::vec3(1, 0, 1) - nudge, {0, 0, 1}}, {0, 1, 2}, glm::mat4(1.0f), 0);
    const EdgeAdjacency adjacency = edgeAdjacencyOf(mesh);
    EXPECT_EQ(adjacency.points.size(), 4u);
    int borders = 0;
    for (const FeatureEdge& edge : featureEdges(adjacency, glm::vec3(0.3f, 4.0f, 0.2f)))
        borders += edge.kind == LineKind::border ? 1 : 0;
    EXPECT_EQ(borders, 4);  // the square's own sides, not the seam
}

TEST(FeatureEdges, DegenerateAndNonFiniteTrianglesAreLeftOut)
{
    LineMesh mesh;
    const float nan = std::nanf("");
    mesh.add({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {nan, 0, 0}}, {0, 1, 2, 0, 0, 3, 0, 1, 4, 0, 1, 9},
             glm::mat4(1.0f), 0);
    const EdgeAdjacency adjacency = edgeAdjacencyOf(mesh);
    EXPECT_TRUE(adjacency.faceNormals.empty());
    EXPECT_TRUE(featureEdges(adjacency, glm::vec3(0, 0, 5)).empty());
}

TEST(LineProjection, ASegmentThroughTheNearPlaneIsCutThereAndOneBehindTheEyeIsDropped)
{
    const glm::mat4 viewProjection = viewProjectionFrom(glm::vec3(0, 0, 5));
    // From in front of the eye to behind it, across the middle of the frame.
    const auto cut = projectSegment(viewProjection, glm::vec3(0, 0, 0), glm::vec3(0, 0, 10), frameSize);
    ASSERT_TRUE(cut.has_value());
    EXPECT_NEAR(cut->a.x, frameSize.x / 2, 1e-3);
    EXPECT_NEAR(cut->a.y, frameSize.y / 2, 1e-3);
    EXPECT_NEAR(cut->depthB, 0.0f, 1e-4);  // ends on the near plane
    EXPECT_FALSE(projectSegment(viewProjection, glm::vec3(0, 0, 6), glm::vec3(1, 0, 7), frameSize).has_value());
    // Both ends inside: exactly the vertices' own projections.
    const auto whole = projectSegment(viewProjection, glm::vec3(0.1f, 0.2f, 0), glm::vec3(-0.3f, 0, 1), frameSize);
    ASSERT_TRUE(whole.has_value());
    const glm::vec3 end = clipToPixel(viewProjection * glm::vec4(-0.3f, 0, 1, 1), frameSize);
    EXPECT_EQ(whole->b, glm::vec2(end));
}

// The window depth the projection gives a point at this view distance.
float windowDepthAt(const glm::mat4& projection, float distance)
{
    const glm::vec4 clip = projection * glm::vec4(0.0f, 0.0f, -distance, 1.0f);
    return clip.z / clip.w * 0.5f + 0.5f;
}

TEST(LineVisibility, ASegmentBehindAnOccluderIsSplitAtItsOutlineAndOneInFrontIsWhole)
{
    const glm::mat4 projection = glm::perspective(glm::radians(30.0f), 2.0f, 0.1f, 100.0f);
    // A wall 10 units away, and a square 5 units away over x and y 40..60.
    DepthImage image;
    image.width = 100;
    image.height = 50;
    image.depth.assign(static_cast<std::size_t>(image.width) * image.height, windowDepthAt(projection, 10.0f));
    for (int y = 10; y < 40; ++y)
        for (int x = 40; x < 60; ++x)
            image.depth[static_cast<std::size_t>(y) * image.width + x] = windowDepthAt(projection, 5.0f);
    const LineDepthTest test(image, projection);
    EXPECT_NEAR(test.distanceOf(windowDepthAt(projection, 7.0f)), 7.0f, 1e-3f);

    // On the wall, across the square: two parts, ending within a pixel and
    // a half of the square's outline (the depth is read around each pixel).
    const float onWall = windowDepthAt(projection, 10.0f);
    const auto behind = test.visibleParts({{10.5f, 25.5f}, {90.5f, 25.5f}, onWall, onWall});
    ASSERT_EQ(behind.size(), 2u);
    EXPECT_EQ(behind[0].first, glm::vec2(10.5f, 25.5f));
    EXPECT_NEAR(behind[0].second.x, 40.0f, 1.5f);
    EXPECT_NEAR(behind[1].first.x, 60.0f, 1.5f);
    EXPECT_EQ(behind[1].second, glm::vec2(90.5f, 25.5f));

    // Nearer than the square: whole, its ends exactly kept.
    const float near = windowDepthAt(projection, 4.0f);
    const auto front = test.visibleParts({{10.5f, 25.5f}, {90.5f, 25.5f}, near, near});
    ASSERT_EQ(front.size(), 1u);
    EXPECT_EQ(front[0].first, glm::vec2(10.5f, 25.5f));
    EXPECT_EQ(front[0].second, glm::vec2(90.5f, 25.5f));

    // Well behind the wall: nothing.
    const float far = windowDepthAt(projection, 12.0f);
    EXPECT_TRUE(test.visibleParts({{10.5f, 5.5f}, {90.5f, 5.5f}, far, far}).empty());
}

TEST(LineChaining, ACubesSilhouetteIsOneClosedPathAndNoSegmentIsWrittenTwice)
{
    LineMesh mesh;
    addCube(mesh, glm::vec3(0.0f));
    const EdgeAdjacency adjacency = edgeAdjacencyOf(mesh);
    const std::vector<FeatureEdge> edges = featureEdges(adjacency, glm::vec3(3.0f, 2.5f, 4.0f));
    std::vector<LineSegment> segments = projectedSegments(adjacency, edges, viewProjectionFrom({3.0f, 2.5f, 4.0f}));
    // The same segments again, reversed: each is still written once.
    const std::size_t found = segments.size();
    for (std::size_t i = 0; i < found; ++i)
        segments.push_back({segments[i].b, segments[i].a, segments[i].kind});

    const std::vector<LinePath> paths = chainSegments(segments);
    std::vector<LinePath> outlines;
    std::size_t segmentsWritten = 0;
    for (const LinePath& path : paths) {
        segmentsWritten += path.closed ? path.points.size() : path.points.size() - 1;
        if (path.kind == LineKind::silhouette)
            outlines.push_back(path);
    }
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_TRUE(outlines[0].closed);
    EXPECT_EQ(outlines[0].points.size(), 6u);
    EXPECT_EQ(segmentsWritten, found);
}

TEST(LineChaining, OpenChainsRunEndToEndAndBranchesStartNewPaths)
{
    // A path a-b-c-d given out of order, and a T: e-f with f-g and f-h.
    const glm::vec2 a(0, 0), b(1, 0), c(2, 1), d(3, 1), e(10, 0), f(11, 0), g(12, 1), h(12, -1);
    const std::vector<LineSegment> segments = {{c, d, LineKind::crease}, {a, b, LineKind::crease},
                                               {c, b, LineKind::crease}, {e, f, LineKind::crease},
                                               {f, g, LineKind::crease}, {h, f, LineKind::crease}};
    const std::vector<LinePath> paths = chainSegments(segments);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0].points.size(), 4u);
    EXPECT_FALSE(paths[0].closed);
    std::size_t points = 0;
    for (const LinePath& path : paths)
        points += path.points.size();
    EXPECT_EQ(points, 4u + 3u + 2u);  // one chain through the T, one branch
}

struct SimplifyCase {
    const char* description;
    std::vector<glm::vec2> points;
    std::size_t kept;
};

void PrintTo(const SimplifyCase& testCase, std::ostream* out)
{
    *out << testCase.description;
}

class Simplification : public ::testing::TestWithParam<SimplifyCase> {};

TEST_P(Simplification, KeepsOnlyThePointsNeededWithinAQuarterPixel)
{
    const SimplifyCase& c = GetParam();
    const std::vector<glm::vec2> kept = simplifyPolyline(c.points, pathTolerancePixels);
    EXPECT_EQ(kept.size(), c.kept);
    EXPECT_EQ(kept.front(), c.points.front());
    EXPECT_EQ(kept.back(), c.points.back());
}

const SimplifyCase simplifyCases[] = {
    {"a straight run", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 2},
    {"a wobble under a quarter pixel", {{0, 0}, {1, 0.2f}, {2, -0.2f}, {3, 0.1f}, {4, 0}}, 2},
    {"a corner", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, 3},
    {"a step of one pixel", {{0, 0}, {5, 0}, {5, 1}, {10, 1}}, 4},
};
INSTANTIATE_TEST_SUITE_P(Table, Simplification, ::testing::ValuesIn(simplifyCases));

TEST(LineSimplification, AClosedPathStaysClosedAroundItsCorners)
{
    // A square with extra points on its sides.
    std::vector<LinePath> paths(1);
    paths[0].kind = LineKind::silhouette;
    paths[0].closed = true;
    paths[0].points = {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}};
    simplifyPaths(paths);
    EXPECT_TRUE(paths[0].closed);
    EXPECT_EQ(paths[0].points.size(), 4u);
}

TEST(PenTravel, OrderingTakesTheNearestPathNextFromItsNearerEnd)
{
    // Short strokes along a line, shuffled and some reversed.
    std::vector<LinePath> paths;
    for (int i : {7, 2, 9, 0, 5, 3, 8, 1, 6, 4}) {
        LinePath path;
        path.kind = LineKind::crease;
        const glm::vec2 from(i * 10.0f, 0.0f), to(i * 10.0f + 5.0f, 0.0f);
        path.points = i % 2 ? std::vector<glm::vec2>{to, from} : std::vector<glm::vec2>{from, to};
        paths.push_back(path);
    }
    const PathFigures before = pathFiguresOf(paths);
    orderForPenTravel(paths);
    const PathFigures after = pathFiguresOf(paths);
    EXPECT_EQ(after.paths, before.paths);
    EXPECT_DOUBLE_EQ(after.length, before.length);
    // Stroke, five-pixel gap, stroke: nine gaps.
    EXPECT_NEAR(after.penTravel, 9 * 5.0, 1e-6);
    EXPECT_GT(before.penTravel, 3 * after.penTravel);
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(paths[i].points.front(), glm::vec2(i * 10.0f, 0.0f));
}

TEST(PenTravel, KindsKeepTheirOrderAndTheirOwnPaths)
{
    std::vector<LinePath> paths(3);
    paths[0] = {LineKind::silhouette, {{50, 0}, {60, 0}}, false};
    paths[1] = {LineKind::silhouette, {{0, 0}, {10, 0}}, false};
    paths[2] = {LineKind::crease, {{1, 1}, {2, 2}}, false};
    orderForPenTravel(paths);
    EXPECT_EQ(paths[0].kind, LineKind::silhouette);
    EXPECT_EQ(paths[0].points.front(), glm::vec2(0, 0));
    EXPECT_EQ(paths[1].kind, LineKind::silhouette);
    EXPECT_EQ(paths[2].kind, LineKind::crease);
}
