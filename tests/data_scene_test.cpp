// The baked dojo (models/scene/ in the build directory, written by
// tools/ombral_bake_scene): it imports cleanly with the system's Assimp
// flags, its materials and textures are complete, and its geometry fits the
// show: the spot light's beam through the skylight reaches the floor, the
// camera path stays in free space, every look-at point has something to see
// and the lanterns leave the point lights open.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <stb/stb_image.h>

#include "camera/CameraPath.h"

namespace {

const std::string sceneFolder = "models/scene";
const std::string scenePath = sceneFolder + "/ombral_scene_start.dae";
// Triangulation lets the geometry code below work on triangles alone, and the tangent step
// supplies the tangents that one test checks.
constexpr unsigned importFlags = aiProcess_CalcTangentSpace | aiProcess_Triangulate | aiProcess_FlipUVs;

// The show's lights, as the scene assembly places them (world, y up).
const glm::vec3 spotPosition(6.95f, 17.0f, 10.0f);
const glm::vec3 spotDirection(-0.54f, -0.83f, -0.09f);
const glm::vec3 pointLights[] = {{-10.9087f, 4.79055f, -1.31333f}, {10.4277f, 4.78483f, -0.128228f}};

// The hall's inner faces, and the underside of the tie beams (the lowest
// part of the roof structure) that the camera must stay below.
constexpr float floorY = -1.5f;
// The half sizes are measured from the origin, so the walls stand at x = ±13.5 and z = ±19.
constexpr float hallHalfWidth = 13.5f, hallHalfLength = 19.0f, tieBeamUnderside = 14.0f;
constexpr float cameraClearance = 0.3f;   // no surface nearer to the eye than this
constexpr float wallMargin = 0.5f;
constexpr float floorHitTolerance = 0.1f; // tatami lie a few centimetres above the floor

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
// Callers use it to leave the building itself out of bounding-box checks.
bool isStructure(const std::string& meshName) { return meshName.rfind("hall_", 0) == 0; }

// The file is Z-up; the demo turns file (x, y, z) into world (x, z, -y).
glm::vec3 toWorld(const aiVector3D& v) { return {v.x, v.z, -v.y}; }

struct Triangle {
    glm::vec3 a, b, c;
};

// The box starts inverted, with low at the largest float and high at the smallest, so the first
// vertex sets both corners. A mesh without triangles keeps the inverted box and contains no point.
struct WorldMesh {
    std::string name;
    bool opaque = true;
    glm::vec3 low{std::numeric_limits<float>::max()};
    glm::vec3 high{-std::numeric_limits<float>::max()};
    std::vector<Triangle> triangles;

    // Points on the faces count as inside; grow widens the box by that much on every side.
    bool contains(glm::vec3 p, float grow = 0.0f) const
    {
        return glm::all(glm::greaterThanEqual(p, low - grow)) && glm::all(glm::lessThanEqual(p, high + grow));
    }
};

// A null mesh means that nothing was hit, and distance then stays at the largest float. Check mesh
// before using either.
struct Hit {
    float distance = std::numeric_limits<float>::max();
    const WorldMesh* mesh = nullptr;
};

// Collects Assimp's warnings and errors while the scene imports.
class MessageCollector : public Assimp::LogStream {
public:
    // Only a reference is kept, so the vector must outlive the logger that writes through this
    // stream.
    explicit MessageCollector(std::vector<std::string>& sink) : messages(sink) {}
    void write(const char* message) override { messages.push_back(message); }

private:
    std::vector<std::string>& messages;
};

struct BakedScene {
    // The importer owns the aiScene, so it has to live as long as the scene pointer. Holding it by
    // unique_ptr keeps its address fixed when a BakedScene is moved.
    std::unique_ptr<Assimp::Importer> importer = std::make_unique<Assimp::Importer>();
    const aiScene* scene = nullptr;
    std::vector<std::string> problems;
    std::vector<WorldMesh> meshes;
    // The raw file text, kept so that element counts in the file can be compared with what Assimp
    // imported.
    std::string text;
};

float opacityOf(const aiMaterial& material)
{
    // A material without an opacity property keeps this initial 1 and counts as opaque.
    float opacity = 1.0f;
    aiGetMaterialFloatArray(&material, "$mat.opacity", 0, 0, &opacity, nullptr);
    return opacity;
}

const BakedScene& baked()
{
    // Loaded once, on the first call, and shared by all tests in the process. A failed import
    // still returns an object, with a null scene and no meshes, which the fixture's SetUp turns
    // into a failure.
    static BakedScene loaded = [] {
        BakedScene s;
        std::ifstream file(scenePath, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        s.text = text.str();
        Assimp::DefaultLogger::create("", Assimp::Logger::NORMAL, 0);
        // The logger takes ownership of the stream, hence the bare new. The severity mask keeps
        // informational messages out of problems, which a test expects to be empty.
        Assimp::DefaultLogger::get()->attachStream(new MessageCollector(s.problems),
                                                  Assimp::Logger::Warn | Assimp::Logger::Err);
        s.scene = s.importer->ReadFile(scenePath, importFlags);
        // The logger has to go before s leaves this lambda, since the collector refers to
        // s.problems.
        Assimp::DefaultLogger::kill();
        if (s.scene == nullptr)
            return s;
        for (unsigned m = 0; m < s.scene->mNumMeshes; ++m) {
            const aiMesh& mesh = *s.scene->mMeshes[m];
            WorldMesh w;
            w.name = mesh.mName.C_Str();
            w.opaque = opacityOf(*s.scene->mMaterials[mesh.mMaterialIndex]) >= 1.0f;
            for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
                const aiFace& face = mesh.mFaces[f];
                // Triangulation leaves points and lines as they are; skipping them guarantees that
                // the three indices read below exist.
                if (face.mNumIndices != 3)
                    continue;
                Triangle t{toWorld(mesh.mVertices[face.mIndices[0]]), toWorld(mesh.mVertices[face.mIndices[1]]),
                           toWorld(mesh.mVertices[face.mIndices[2]])};
                // The box grows from the triangles' corners only, so it bounds exactly what the
                // ray and distance tests look at.
                for (const glm::vec3& p : {t.a, t.b, t.c}) {
                    w.low = glm::min(w.low, p);
                    w.high = glm::max(w.high, p);
                }
                w.triangles.push_back(t);
            }
            s.meshes.push_back(std::move(w));
        }
        return s;
    }();
    return loaded;
}

size_t countOccurrences(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

// Slab test: does the ray enter the box before maxDistance?
bool rayHitsBox(glm::vec3 origin, glm::vec3 direction, glm::vec3 low, glm::vec3 high, float maxDistance)
{
    // Starting near at 0 rejects boxes behind the origin. For a slab from 2 to 4 seen from 0,
    // direction +1 gives the interval 2 to 4, while direction -1 gives near 0 and far -2, a miss.
    // An origin inside the box counts as a hit.
    float near = 0.0f, far = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces cannot be divided by its direction. It misses if it
        // starts outside the slab; otherwise this axis sets no limit.
        if (std::fabs(direction[axis]) < 1e-9f) {
            if (origin[axis] < low[axis] || origin[axis] > high[axis])
                return false;
            continue;
        }
        float t0 = (low[axis] - origin[axis]) / direction[axis];
        float t1 = (high[axis] - origin[axis]) / direction[axis];
        // The inner min and max sort the two crossings, which swap when the direction is negative.
        near = std::max(near, std::min(t0, t1));
        far = std::min(far, std::max(t0, t1));
        // Equality passes, so a box with no thickness, such as that of a flat panel, can still be
        // hit.
        if (near > far)
            return false;
    }
    return true;
}

// Moller-Trumbore, both faces count.
float rayTriangle(glm::vec3 origin, glm::vec3 direction, const Triangle& t)
{
    // The result is measured in lengths of direction, so it is a distance only for a unit vector.
    // A miss returns -1, but a triangle behind the origin also gives a negative value, so the
    // caller must filter by sign.
    glm::vec3 e1 = t.b - t.a, e2 = t.c - t.a;
    glm::vec3 p = glm::cross(direction, e2);
    float det = glm::dot(e1, p);
    // A determinant near zero means that the ray runs parallel to the triangle or that the
    // triangle has no area. Taking the absolute value is what lets back faces count.
    if (std::fabs(det) < 1e-12f)
        return -1.0f;
    glm::vec3 s = origin - t.a;
    // u and v weigh corners b and c. The point lies in the triangle when neither is negative and
    // their sum is at most 1.
    float u = glm::dot(s, p) / det;
    if (u < 0.0f || u > 1.0f)
        return -1.0f;
    glm::vec3 q = glm::cross(s, e1);
    float v = glm::dot(direction, q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return -1.0f;
    return glm::dot(e2, q) / det;
}

Hit firstHit(glm::vec3 origin, glm::vec3 direction, bool opaqueOnly, float maxDistance = 1000.0f)
{
    // Normalising here lets callers pass plain differences between points and still read
    // Hit.distance in world units.
    direction = glm::normalize(direction);
    Hit hit;
    for (const auto& mesh : baked().meshes) {
        if (opaqueOnly && !mesh.opaque)
            continue;
        // The limit shrinks with the best hit so far, so meshes whose box begins farther away are
        // skipped without testing their triangles.
        if (!rayHitsBox(origin, direction, mesh.low, mesh.high, std::min(maxDistance, hit.distance)))
            continue;
        for (const auto& t : mesh.triangles) {
            float d = rayTriangle(origin, direction, t);
            // The small lower bound drops the -1 of a miss, triangles behind the origin and a
            // surface that the ray starts on.
            if (d > 1e-4f && d < hit.distance && d < maxDistance) {
                hit.distance = d;
                // The pointer stays valid after the call because the meshes live in the static
                // scene, which is const to its callers.
                hit.mesh = &mesh;
            }
        }
    }
    return hit;
}

// Sorts p into the region of a corner, an edge or the face, and returns the nearest point of that
// part. The order matters: each edge test relies on the corner tests before it having returned
// already.
glm::vec3 closestPointOnTriangle(glm::vec3 p, const Triangle& t)
{
    // Ericson, Real-Time Collision Detection, 5.1.5.
    glm::vec3 ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return t.a;
    glm::vec3 bp = p - t.b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return t.b;
    // For a = (0,0,0), b = (1,0,0), c = (0,1,0) and p = (0.25,-1,0), d1 is 0.25, d3 is -0.75 and
    // vc is -1, so the result is (0.25, 0, 0) on edge ab.
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return t.a + ab * (d1 / (d1 - d3));
    glm::vec3 cp = p - t.c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return t.c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return t.a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return t.b + (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Here p projects into the face. Dividing by the sum turns the three area terms into weights
    // that add up to 1.
    float denom = 1.0f / (va + vb + vc);
    return t.a + ab * (vb * denom) + ac * (vc * denom);
}

// Nearest surface to p within `radius`, or radius when there is none.
float nearestSurface(glm::vec3 p, float radius, std::string* meshName)
{
    // Only a distance strictly below radius replaces this start value. When nothing is that near,
    // the function returns radius itself and leaves meshName untouched.
    float best = radius;
    for (const auto& mesh : baked().meshes) {
        // A surface nearer than best must belong to a box that contains p once grown by best, so
        // this skips no candidate.
        if (!mesh.contains(p, best))
            continue;
        for (const auto& t : mesh.triangles) {
            float d = glm::length(closestPointOnTriangle(p, t) - p);
            if (d < best) {
                best = d;
                *meshName = mesh.name;
            }
        }
    }
    return best;
}

// A direction turned `degrees` away from `axis`, around it by `around` degrees.
glm::vec3 coneDirection(glm::vec3 axis, float degrees, float around)
{
    axis = glm::normalize(axis);
    // The axis must not run along z, or the cross product is zero and cannot be normalised.
    glm::vec3 side = glm::normalize(glm::cross(axis, glm::vec3(0, 0, 1)));
    glm::vec3 up = glm::cross(side, axis);
    float tilt = glm::radians(degrees), turn = glm::radians(around);
    // Side and up are unit vectors at right angles to the axis, so the cosine and sine mix them
    // into a direction exactly `degrees` away. With 0 degrees the result is the axis, whatever
    // `around` is.
    return glm::normalize(axis * std::cos(tilt) + (side * std::cos(turn) + up * std::sin(turn)) * std::sin(tilt));
}

// Eye positions along the whole flight, as the camera's own path computes them.
std::vector<glm::vec3> flightPositions()
{
    constexpr float step = 0.1f; // seconds of path time between samples
    CameraPath path;
    // The list begins with the position before any advance, so the starting point is checked as
    // well.
    std::vector<glm::vec3> positions{path.currentPosition()};
    // Sampling continues a second past the last point's time, so that the end of the flight is
    // covered.
    const float end = path.points().back().time + 1.0f;
    for (float t = 0.0f; t < end; t += step) {
        path.advance(step);
        positions.push_back(path.currentPosition());
    }
    return positions;
}

class DataScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checking the file first separates a scene that was never baked from one that Assimp
        // rejects. A fatal failure here keeps the test body from running, which is why the tests
        // dereference the scene without a check.
        ASSERT_TRUE(std::ifstream(scenePath).good())
            << scenePath << " is missing: configure with -DOMBRAL_BAKE_DATA=ON and build (target ombral_bake_data)";
        ASSERT_NE(baked().scene, nullptr) << "Assimp could not import " << scenePath;
    }
};

TEST_F(DataScene, ImportsCompleteWithoutAnyWarning)
{
    const aiScene& scene = *baked().scene;
    EXPECT_EQ(scene.mFlags & AI_SCENE_FLAGS_INCOMPLETE, 0u);
    EXPECT_NE(scene.mRootNode, nullptr);
    std::string all;
    for (const auto& m : baked().problems)
        all += m + "\n";
    EXPECT_TRUE(baked().problems.empty()) << all;
}

TEST_F(DataScene, MeshAndMaterialCountsAreTheFilesAndWithinBudget)
{
    const aiScene& scene = *baked().scene;
    const std::string& text = baked().text;
    // The trailing space limits the match to opening tags that carry attributes.
    EXPECT_EQ(scene.mNumMeshes, countOccurrences(text, "<geometry "));
    EXPECT_EQ(scene.mNumMaterials, countOccurrences(text, "<material "));
    EXPECT_GE(scene.mNumMeshes, 24u) << "dozens of meshes";
    EXPECT_GE(scene.mNumMaterials, 10u);
    size_t triangles = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        triangles += scene.mMeshes[m]->mNumFaces;
    EXPECT_LT(triangles, 100000u) << "keep the scene light enough for a software rasteriser";
    EXPECT_GT(triangles, 5000u);
}

TEST_F(DataScene, EveryMeshCarriesNormalsTextureCoordinatesAndTangents)
{
    const aiScene& scene = *baked().scene;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        SCOPED_TRACE(mesh.mName.C_Str());
        EXPECT_TRUE(mesh.HasNormals());
        EXPECT_TRUE(mesh.HasTextureCoords(0));
        EXPECT_TRUE(mesh.HasTangentsAndBitangents());
        // The field is a bit mask, so equality also rules out meshes that mix in points or lines.
        EXPECT_EQ(mesh.mPrimitiveTypes, static_cast<unsigned>(aiPrimitiveType_TRIANGLE));
        for (unsigned v = 0; v < mesh.mNumVertices; ++v)
            ASSERT_TRUE(std::isfinite(mesh.mTangents[v].x) && std::isfinite(mesh.mBitangents[v].y)) << "vertex " << v;
    }
}

TEST_F(DataScene, MaterialsMixTexturedMapsColourOnlyAndTransparent)
{
    const aiScene& scene = *baked().scene;
    int diffuse = 0, specular = 0, normals = 0, colourOnly = 0, transparent = 0;
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        const aiMaterial& m = *scene.mMaterials[i];
        bool hasDiffuse = aiGetMaterialTextureCount(&m, aiTextureType_DIFFUSE) > 0;
        // The bool adds 0 or 1. Every material falls into exactly one of diffuse and colourOnly,
        // so the two sum to the material count.
        diffuse += hasDiffuse;
        colourOnly += !hasDiffuse;
        specular += aiGetMaterialTextureCount(&m, aiTextureType_SPECULAR) > 0;
        normals += aiGetMaterialTextureCount(&m, aiTextureType_NORMALS) > 0;
        float opacity = opacityOf(m);
        EXPECT_GT(opacity, 0.0f);
        transparent += opacity < 1.0f;
    }
    EXPECT_GE(diffuse, 10) << "most materials are textured, each gets a tonal art map";
    EXPECT_GE(specular, 3);
    EXPECT_GE(normals, 3);
    EXPECT_GE(colourOnly, 2);
    EXPECT_GE(transparent, 1);
    EXPECT_GT(diffuse, colourOnly);
}

TEST_F(DataScene, EveryTexturePathIsPlainAndItsImageHasThreeOrFourChannels)
{
    const aiScene& scene = *baked().scene;
    // A set, so a texture shared by several materials is checked once.
    std::set<std::string> paths;
    for (unsigned i = 0; i < scene.mNumMaterials; ++i)
        for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_SPECULAR, aiTextureType_NORMALS, aiTextureType_HEIGHT})
            for (unsigned k = 0; k < aiGetMaterialTextureCount(scene.mMaterials[i], type); ++k) {
                aiString path;
                ASSERT_EQ(aiGetMaterialTexture(scene.mMaterials[i], type, k, &path), aiReturn_SUCCESS);
                paths.insert(path.C_Str());
            }
    ASSERT_FALSE(paths.empty());
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        // The tonal-art-map folder is the path cut at its first dot: only the extension may have one.
        EXPECT_NE(path.rfind("./", 0), 0u);
        // Equal positions mean at most one dot: "textures/wood.v2.png" has its first at 13 and its
        // last at 16, and fails.
        EXPECT_EQ(path.find('.'), path.rfind('.'));
        EXPECT_NE(path.front(), '/');
        int width = 0, height = 0, channels = 0;
        // stbi_info reads the size and channel count without decoding the pixels.
        ASSERT_EQ(stbi_info((sceneFolder + "/" + path).c_str(), &width, &height, &channels), 1) << "missing or unreadable";
        EXPECT_TRUE(channels == 3 || channels == 4) << channels << " channels";
        EXPECT_TRUE(width == 512 || width == 1024) << width;
        EXPECT_TRUE(height == 512 || height == 1024) << height;
    }
}

TEST_F(DataScene, SpotBeamThroughTheSkylightReachesTheFloorUnblocked)
{
    // The axis and two rings of rays around it: the beam's core, well inside
    // the inner cone (8 degrees) whose edge lights the drum standing behind.
    std::vector<glm::vec3> rays{glm::normalize(spotDirection)};
    for (float tilt : {2.0f, 4.0f})
        for (float around = 0.0f; around < 360.0f; around += 45.0f)
            rays.push_back(coneDirection(spotDirection, tilt, around));
    for (const auto& ray : rays) {
        // Transparent meshes count here, so even a pane of glass in the opening would stop the ray
        // and fail the test.
        Hit hit = firstHit(spotPosition, ray, false);
        ASSERT_NE(hit.mesh, nullptr);
        glm::vec3 point = spotPosition + ray * hit.distance;
        EXPECT_LT(point.y, floorY + floorHitTolerance)
            << "ray (" << ray.x << ", " << ray.y << ", " << ray.z << ") stopped by " << hit.mesh->name << " at y " << point.y;
    }
    // The axis lands near (-5, -1.5, 8), on the tatami.
    Hit axis = firstHit(spotPosition, spotDirection, false);
    // From y 17 down to -1.5 is 18.5, or about 22.29 times the y component 0.83. That moves x by
    // -12.04 to -5.09 and z by -2.01 to 7.99.
    glm::vec3 spot = spotPosition + glm::normalize(spotDirection) * axis.distance;
    EXPECT_NEAR(spot.x, -5.1f, 0.5f);
    EXPECT_NEAR(spot.z, 8.0f, 0.5f);
}

TEST_F(DataScene, BeamLightsTheMainSubjectDirectly)
{
    CameraPath path;
    const glm::vec3 subject = path.points().front().lookAtPoint;
    Hit hit = firstHit(spotPosition, subject - spotPosition, true);
    ASSERT_NE(hit.mesh, nullptr);
    EXPECT_EQ(hit.mesh->name.rfind("drum_", 0), 0u) << "first lit surface is " << hit.mesh->name;
    // The difference is how far the subject point lies behind the first lit surface, as seen from
    // the light.
    EXPECT_LT(glm::length(subject - spotPosition) - hit.distance, 1.2f);
}

TEST_F(DataScene, CameraFlightStaysInsideTheHallAndClearOfEverything)
{
    for (glm::vec3 eye : flightPositions()) {
        SCOPED_TRACE(::testing::Message() << "eye (" << eye.x << ", " << eye.y << ", " << eye.z << ")");
        // The margins leave the eye |x| below 13, |z| below 18.5 and y between -1.2 and 13.7.
        EXPECT_LT(std::fabs(eye.x), hallHalfWidth - wallMargin);
        EXPECT_LT(std::fabs(eye.z), hallHalfLength - wallMargin);
        EXPECT_GT(eye.y, floorY + cameraClearance);
        EXPECT_LT(eye.y, tieBeamUnderside - cameraClearance);
        // Bounding boxes are a stricter test than surfaces and suit the furnishings only. The
        // hall's own parts are covered by the distance to their triangles below.
        for (const auto& mesh : baked().meshes)
            if (!isStructure(mesh.name))
                EXPECT_FALSE(mesh.contains(eye)) << "inside the bounds of " << mesh.name;
        std::string nearest;
        // The search returns its radius when nothing is nearer, so equality is the passing case
        // and the name stays empty.
        EXPECT_GE(nearestSurface(eye, cameraClearance, &nearest), cameraClearance) << "too close to " << nearest;
    }
}

TEST_F(DataScene, EveryLookAtPointHasAnObjectThere)
{
    constexpr float reach = 0.5f;
    CameraPath path;
    for (const auto& point : path.points()) {
        glm::vec3 look = point.lookAtPoint;
        bool found = false;
        for (const auto& mesh : baked().meshes)
            found = found || (!isStructure(mesh.name) && mesh.contains(look, reach));
        EXPECT_TRUE(found) << "nothing at (" << look.x << ", " << look.y << ", " << look.z << ")";
    }
}

TEST_F(DataScene, LanternsLeaveThePointLightsOpen)
{
    // Rays in all directions (a Fibonacci sphere); transparent paper casts no shadow.
    constexpr int rayCount = 1500;
    constexpr float nearby = 2.0f;
    constexpr float allowedBlocked = 0.15f;
    // Each light gets three checks: it is outside every opaque object's box, few nearby rays are
    // blocked, and the way down is free.
    for (glm::vec3 light : pointLights) {
        SCOPED_TRACE(::testing::Message() << "light (" << light.x << ", " << light.y << ", " << light.z << ")");
        for (const auto& mesh : baked().meshes)
            if (mesh.opaque && !isStructure(mesh.name))
                EXPECT_FALSE(mesh.contains(light)) << "inside the bounds of " << mesh.name;
        int blocked = 0;
        for (int i = 0; i < rayCount; ++i) {
            // Even steps in y cut the sphere into bands of equal area, so the rays are spread
            // evenly. The half step keeps them off the poles: y runs from about 0.9993 to -0.9993.
            float y = 1.0f - 2.0f * (i + 0.5f) / rayCount;
            float r = std::sqrt(1.0f - y * y);
            // Turning by the golden angle, about 137.5 degrees in radians, keeps successive rays
            // from lining up.
            float phi = 2.39996323f * i;
            glm::vec3 direction(r * std::cos(phi), y, r * std::sin(phi));
            // Only opaque surfaces within 2 units count, so distant walls do not. The limit of
            // 0.15 means fewer than 225 of the 1500 rays.
            blocked += firstHit(light, direction, true, nearby).mesh != nullptr;
        }
        EXPECT_LT(static_cast<float>(blocked) / rayCount, allowedBlocked) << blocked << " of " << rayCount << " rays blocked";
        // And the light reaches the floor right below the lantern's open bottom.
        Hit down = firstHit(light, glm::vec3(0, -1, 0), true);
        ASSERT_NE(down.mesh, nullptr);
        // The ray points straight down, so subtracting its length from the light's height gives
        // the height of the surface it hit.
        EXPECT_LT(light.y - down.distance, floorY + floorHitTolerance) << "blocked by " << down.mesh->name;
    }
}

} // namespace
