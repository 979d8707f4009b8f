// The lines of a drawn frame as vectors, on the real driver: found on the
// meshes and kept only where the frame's own depth shows them (a box behind
// a box, a torus seen nearly edge-on), agreeing with the frame's contour pass
// on the sample models, and written whole or not at all.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "app/VectorDrawingFile.h"
#include "camera/Camera.h"
#include "content/ModelReadAhead.h"
#include "render/LineProjection.h"
#include "render/OwnModelScene.h"
#include "render/Scene.h"
#include "render/SceneLines.h"
#include "support/GlTestContext.h"
#include "support/LineAgreement.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

namespace {

// Small, and within the shared test window (256 x 256).
constexpr int frameWidth = 256;
constexpr int frameHeight = 144;
constexpr int frameSamples = 4;
constexpr float frameStep = 1.0f / 30.0f;
// Clip planes of the views the tests aim: around objects a few units away.
constexpr float viewNear = 0.05f;
constexpr float viewFar = 50.0f;
// A line lies on an edge when it passes within this many pixels of it.
constexpr float onEdge = 1.0f;
// Samples along an edge closer than this to the end of a visible edge are
// not judged: lines meet there.
constexpr float nearJunction = 2.5f;
// The least share of a sample model's lines near the contour pass's ink,
// and of that ink near the lines.
constexpr double leastAgreement = 0.8;

struct Obj {
    std::ostringstream text;
    int vertices = 0;

    int vertex(const glm::vec3& p)
    {
        text << "v " << p.x << ' ' << p.y << ' ' << p.z << '\n';
        return ++vertices;
    }
    void face(std::initializer_list<int> corners)
    {
        text << 'f';
        for (int corner : corners)
            text << ' ' << corner;
        text << '\n';
    }
};

// The corners of an axis-aligned box, index bits x, y, z.
std::array<glm::vec3, 8> boxCorners(const glm::vec3& centre, float size)
{
    std::array<glm::vec3, 8> corners;
    for (int i = 0; i < 8; ++i)
        corners[i] = centre + size * (glm::vec3(i & 1, (i >> 1) & 1, (i >> 2) & 1) - 0.5f);
    return corners;
}

// Its faces wound counter-clockwise from outside.
void addBox(Obj& obj, const std::array<glm::vec3, 8>& corners)
{
    const int base = obj.vertices + 1;
    for (const glm::vec3& corner : corners)
        obj.vertex(corner);
    const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& face : faces)
        obj.face({base + face[0], base + face[1], base + face[2], base + face[3]});
}

// The twelve sides of a box, as corner pairs.
constexpr int boxSides[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                 {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

constexpr float torusMajor = 1.0f;
constexpr float torusMinor = 0.35f;
constexpr int torusAround = 64;
constexpr int torusTube = 20;

glm::vec3 torusPoint(int around, int tube)
{
    const float u = glm::two_pi<float>() * around / torusAround;
    const float v = glm::two_pi<float>() * tube / torusTube;
    const float ring = torusMajor + torusMinor * std::cos(v);
    return {ring * std::cos(u), torusMinor * std::sin(v), ring * std::sin(u)};
}

std::string torusObj()
{
    Obj obj;
    for (int i = 0; i < torusAround; ++i)
        for (int j = 0; j < torusTube; ++j)
            obj.vertex(torusPoint(i, j));
    const auto index = [](int i, int j) { return (i % torusAround) * torusTube + (j % torusTube) + 1; };
    for (int i = 0; i < torusAround; ++i)
        for (int j = 0; j < torusTube; ++j)
            obj.face({index(i, j), index(i, j + 1), index(i + 1, j + 1), index(i + 1, j)});
    return obj.text.str();
}

float distanceToSegment(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b)
{
    const glm::vec2 along = b - a;
    const float lengthSquared = glm::dot(along, along);
    const float t = lengthSquared > 0.0f ? std::clamp(glm::dot(p - a, along) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + along * t));
}

// How far the nearest line of the drawing passes from a pixel point.
float distanceToLines(const LineDrawing& drawing, const glm::vec2& point)
{
    float nearest = INFINITY;
    for (const LinePath& path : drawing.paths) {
        const std::size_t count = path.points.size();
        for (std::size_t i = 0; i + 1 < count + (path.closed ? 1 : 0); ++i)
            nearest = std::min(nearest, distanceToSegment(point, path.points[i], path.points[(i + 1) % count]));
    }
    return nearest;
}

class SceneLinesTest : public GlTest {
protected:
    void TearDown() override
    {
        scene.reset();
        camera.reset();
    }

    void load(const std::string& path)
    {
        StdoutCapture importLines;
        camera = std::make_unique<Camera>(30.0f, static_cast<float>(frameWidth) / frameHeight, 0.1f, 120.0f);
        ModelReadAhead read(path);
        read.driverReady();
        std::string refusal;
        scene = buildOwnModelScene(*camera, {frameWidth, frameHeight, frameSamples}, read, {}, refusal);
        ASSERT_NE(scene, nullptr) << refusal;
    }

    // Looks from eye at the origin, with clip planes around the test's
    // objects (the orbit's are fitted to its own distance).
    void aim(const glm::vec3& eye, const glm::vec3& target = glm::vec3(0.0f))
    {
        camera->setClipPlanes(viewNear, viewFar);
        camera->followPath = false;
        camera->position = eye;
        camera->front = glm::normalize(target - eye);
        camera->view = glm::lookAt(eye, target, camera->up);
        camera->frustum.setFromCamera(eye, target, camera->up);
    }

    // Two frames (the first draws the shadow maps), then the lines.
    LineDrawing drawnLines()
    {
        for (int frame = 0; frame < 2; ++frame)
            scene->renderFrame(frameStep);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return lines.linesOfFrame(*scene);
    }

    glm::vec2 pixelOf(const glm::vec3& point) const
    {
        return glm::vec2(clipToPixel(camera->projection * camera->view * glm::vec4(point, 1.0f),
                                     glm::vec2(frameWidth, frameHeight)));
    }

    // The share of points along a..b (away from its ends) that a line passes.
    float shareOnLines(const LineDrawing& drawing, const glm::vec3& a, const glm::vec3& b) const
    {
        const glm::vec2 from = pixelOf(a), to = pixelOf(b);
        const float length = glm::length(to - from);
        int judged = 0, covered = 0;
        for (float s = nearJunction; s < length - nearJunction; s += 0.5f) {
            ++judged;
            covered += distanceToLines(drawing, from + (to - from) * (s / length)) <= onEdge ? 1 : 0;
        }
        return judged == 0 ? 0.0f : static_cast<float>(covered) / judged;
    }

    TempDir dir;
    std::unique_ptr<Camera> camera;
    std::unique_ptr<Scene> scene;
    SceneLines lines;
};

TEST_F(SceneLinesTest, ABoxBehindABoxShowsNoneOfTheHiddenEdges)
{
    const glm::vec3 eye(1.4f, 1.1f, 4.0f);
    // The far box on the line of sight through the near one, small enough
    // to be hidden whole.
    const std::array<glm::vec3, 8> nearBox = boxCorners(glm::vec3(0.0f), 1.0f);
    const std::array<glm::vec3, 8> farBox = boxCorners(-glm::normalize(eye) * 3.0f, 0.6f);
    Obj obj;
    addBox(obj, nearBox);
    addBox(obj, farBox);
    load(dir.write("boxes.obj", obj.text.str()));
    aim(eye);
    const LineDrawing drawing = drawnLines();
    ASSERT_FALSE(drawing.paths.empty());

    // The near box's corner farthest from the eye is hidden, with its sides.
    int hiddenCorner = 0;
    for (int i = 1; i < 8; ++i)
        if (glm::length(nearBox[i] - eye) > glm::length(nearBox[hiddenCorner] - eye))
            hiddenCorner = i;
    const auto isHidden = [hiddenCorner](const int* side) {
        return side[0] == hiddenCorner || side[1] == hiddenCorner;
    };
    for (const auto& side : boxSides)
        if (!isHidden(side))
            EXPECT_GE(shareOnLines(drawing, nearBox[side[0]], nearBox[side[1]]), 0.95f)
                << "visible side " << side[0] << "-" << side[1] << " of the near box";
    // The hidden sides, the near box's and all of the far box's, may cross
    // the near box's visible ones in the picture: only what lies away from
    // those is judged.
    std::vector<std::pair<glm::vec3, glm::vec3>> hiddenSides;
    for (const auto& side : boxSides) {
        if (isHidden(side))
            hiddenSides.emplace_back(nearBox[side[0]], nearBox[side[1]]);
        hiddenSides.emplace_back(farBox[side[0]], farBox[side[1]]);
    }
    int judged = 0;
    for (const auto& [a, b] : hiddenSides) {
        const glm::vec2 from = pixelOf(a), to = pixelOf(b);
        const float length = glm::length(to - from);
        for (float s = 0.0f; s <= length; s += 0.5f) {
            const glm::vec2 point = from + (to - from) * (length > 0.0f ? s / length : 0.0f);
            bool nearVisibleSide = false;
            for (const auto& nearSide : boxSides)
                if (!isHidden(nearSide))
                    nearVisibleSide = nearVisibleSide || distanceToSegment(point, pixelOf(nearBox[nearSide[0]]),
                                                                           pixelOf(nearBox[nearSide[1]])) <
                                                             nearJunction;
            if (nearVisibleSide)
                continue;
            ++judged;
            ASSERT_GT(distanceToLines(drawing, point), onEdge) << "a line on a hidden side at " << point.x << ","
                                                               << point.y;
        }
    }
    // Most of the hidden sides lie away from the visible ones.
    EXPECT_GT(judged, 100);
}

// Whether the segment from the eye to `point` meets a triangle of the mesh
// before it: the reference visibility, by ray casting on the CPU.
bool occluded(const LineMesh& mesh, const glm::vec3& eye, const glm::vec3& point)
{
    // Hits this close to the point are the point's own faces.
    constexpr float ownSurface = 1e-3f;
    const glm::vec3 direction = point - eye;
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        const glm::vec3& a = mesh.positions[mesh.indices[t * 3]];
        const glm::vec3& b = mesh.positions[mesh.indices[t * 3 + 1]];
        const glm::vec3& c = mesh.positions[mesh.indices[t * 3 + 2]];
        // Moeller and Trumbore.
        const glm::vec3 e1 = b - a, e2 = c - a;
        const glm::vec3 p = glm::cross(direction, e2);
        const float determinant = glm::dot(e1, p);
        if (std::abs(determinant) < 1e-12f)
            continue;
        const glm::vec3 s = eye - a;
        const float u = glm::dot(s, p) / determinant;
        const glm::vec3 q = glm::cross(s, e1);
        const float v = glm::dot(direction, q) / determinant;
        const float along = glm::dot(e2, q) / determinant;
        if (u >= 0.0f && v >= 0.0f && u + v <= 1.0f && along > 0.0f && along < 1.0f - ownSurface)
            return true;
    }
    return false;
}

TEST_F(SceneLinesTest, ATorusSeenNearlyEdgeOnKeepsItsInnerSilhouetteOnlyWhereVisible)
{
    load(dir.write("torus.obj", torusObj()));
    // Ten degrees above the torus's plane: the near side of the tube hides
    // the far side's inner rim at both ends of the hole, which shows through
    // the hole only.
    const glm::vec3 eye(0.0f, 0.88f, 5.0f);
    aim(eye);
    const LineDrawing drawing = drawnLines();

    const LineMesh mesh = lineMeshOf(*scene);
    const EdgeAdjacency adjacency = edgeAdjacencyOf(mesh);
    // Each silhouette edge of the hole's side of the tube, seen or hidden by
    // the reference.
    struct Judged {
        glm::vec2 from, to, middle;
        bool visible;
    };
    std::vector<Judged> inner;
    std::vector<Judged> visibleOutline;
    for (const FeatureEdge& edge : featureEdges(adjacency, eye)) {
        if (edge.kind != LineKind::silhouette)
            continue;
        const glm::vec3& a = adjacency.points[edge.a];
        const glm::vec3& b = adjacency.points[edge.b];
        const glm::vec3 middle = (a + b) * 0.5f;
        const Judged judged{pixelOf(a), pixelOf(b), pixelOf(middle), !occluded(mesh, eye, middle)};
        if (judged.visible)
            visibleOutline.push_back(judged);
        if (glm::length(glm::vec2(middle.x, middle.z)) < torusMajor)
            inner.push_back(judged);
    }
    int visibleInner = 0, visibleDrawn = 0, hiddenInner = 0, hiddenDrawn = 0;
    for (const Judged& edge : inner) {
        const bool drawn = distanceToLines(drawing, edge.middle) <= onEdge;
        if (edge.visible) {
            ++visibleInner;
            visibleDrawn += drawn ? 1 : 0;
            continue;
        }
        // A hidden edge that projects next to a visible one is not judged:
        // the visible one's line is rightly there.
        bool besideVisible = false;
        for (const Judged& shown : visibleOutline)
            besideVisible = besideVisible || distanceToSegment(edge.middle, shown.from, shown.to) < nearJunction;
        if (besideVisible)
            continue;
        ++hiddenInner;
        hiddenDrawn += drawn ? 1 : 0;
    }
    std::cout << "inner silhouette edges: " << visibleDrawn << " of " << visibleInner << " visible drawn, "
              << hiddenDrawn << " of " << hiddenInner << " hidden drawn" << std::endl;
    // Both parts are there, and the lines follow the reference on nearly
    // all of them (the few at the border between the two may differ).
    ASSERT_GE(visibleInner, 5);
    ASSERT_GE(hiddenInner, 5);
    EXPECT_GE(static_cast<double>(visibleDrawn) / visibleInner, 0.9) << visibleDrawn << " of " << visibleInner;
    EXPECT_LE(static_cast<double>(hiddenDrawn) / hiddenInner, 0.1) << hiddenDrawn << " of " << hiddenInner;
}

TEST_F(SceneLinesTest, TheVectorsAgreeWithTheContourPassOnTheSampleModels)
{
#ifndef SAMPLE_MODELS_TOOL
    GTEST_SKIP() << "no sample models tool in this build";
#else
    const std::string folder = (dir.path() / "samples").string();
    ASSERT_EQ(std::system((std::string(SAMPLE_MODELS_TOOL) + " '" + folder + "' > /dev/null").c_str()), 0);
    for (const char* model : {"gear", "knot", "terrain"}) {
        SCOPED_TRACE(model);
        load(folder + "/" + model + ".obj");
        camera->update(frameStep);
        drawnLines();
        std::string error;
        const Agreement agreement = linesAgreeWithContours(*scene, folder + "/" + model + ".svg", error);
        ASSERT_EQ(error, "");
        EXPECT_GE(agreement.linesNearContours, leastAgreement);
        EXPECT_GE(agreement.contoursNearLines, leastAgreement);
        std::cout << model << ": lines near contours " << agreement.linesNearContours << ", contours near lines "
                  << agreement.contoursNearLines << std::endl;
        scene.reset();
    }
#endif
}

TEST_F(SceneLinesTest, AFrameWithNoVisibleLineGivesNoPaths)
{
    // From inside a box every face is turned away and lies at the same
    // depth as the lines on it; no silhouette, and the creases are the
    // inside's folds, which the eye sees: a box too big to see whole is
    // looked at from its middle, facing a wall square on.
    Obj obj;
    addBox(obj, boxCorners(glm::vec3(0.0f), 1.0f));
    load(dir.write("box.obj", obj.text.str()));
    aim(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
    const LineDrawing drawing = drawnLines();
    EXPECT_TRUE(drawing.paths.empty()) << drawing.paths.size() << " paths";
}

TEST_F(SceneLinesTest, APathThatCannotBeWrittenLeavesNothingBehind)
{
    Obj obj;
    addBox(obj, boxCorners(glm::vec3(0.0f), 1.0f));
    load(dir.write("box.obj", obj.text.str()));
    aim(glm::vec3(1.4f, 1.1f, 4.0f));
    const LineDrawing drawing = drawnLines();
    ASSERT_FALSE(drawing.paths.empty());
    // A folder that is not there, and a file name that is a folder.
    std::filesystem::create_directory(dir.path() / "taken.svg");
    for (const std::string name : {"missing/folder/box.svg", "taken.svg"}) {
        const std::string path = (dir.path() / name).string();
        std::string error;
        EXPECT_FALSE(writeVectorDrawing(path, drawing, VectorPage{}, error));
        EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::is_regular_file(path));
        EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
    }
    // And one that can: named groups in the SVG, one page in the PDF.
    std::string error;
    const std::string svg = (dir.path() / "box.svg").string();
    ASSERT_TRUE(writeVectorDrawing(svg, drawing, VectorPage{}, error)) << error;
    std::ifstream file(svg);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<g id=\"silhouettes\" inkscape:groupmode=\"layer\""), std::string::npos);
    EXPECT_NE(text.find("<g id=\"creases\""), std::string::npos);
    EXPECT_NE(text.find("width=\"67.733333mm\""), std::string::npos);  // 256 px at 96 per inch
    const std::string pdf = (dir.path() / "box.pdf").string();
    ASSERT_TRUE(writeVectorDrawing(pdf, drawing, VectorPage{}, error)) << error;
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

} // namespace
