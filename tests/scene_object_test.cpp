// Scene objects: automatic names, forwarding to children, and the three
// draws of a placed model against the real driver (probe program logging
// every draw call with the "model" matrix in force).

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "content/HatchingMode.h"
#include "scene/SceneObject.h"
#include "scene/SceneObjectGeometry.h"
#include "support/ContentFixtures.h"
#include "support/DrawProbe.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

// These tests check scene object naming, how a plain object passes calls down to its children, and
// which meshes and matrices a placed model sends to the driver. Recording children capture what
// reaches them through a parent, while the geometry tests draw a model of one opaque and one
// transparent triangle and read the probe's log and uniforms. Log entries add up across draws, so
// a test clears the log before the draw it judges. A uniform read back shows only the value left
// by the last draw that set it.
TEST(SceneObjectNames, CountAcrossEveryObjectOfTheProcess)
{
    // The counter is shared by the whole process, so it is reset here. Otherwise the numbers in
    // the expected names would depend on which tests ran earlier.
    objectCounter = 0;
    const SceneObject first;
    const SceneObject second;
    EXPECT_EQ(first.name, "1_automatic_id");
    EXPECT_EQ(second.name, "2_automatic_id");
    EXPECT_EQ(objectCounter, 2u);
}

namespace {

// Records the calls that reach it through its parent.
class RecordingObject : public SceneObject {
public:
    // Unit, hatching mode and half all go into the recorded text, so a value changed on the way
    // down shows up as a different string.
    void draw(int firstUnit, Shader&, const FrustumPlanes&, const glm::mat4& parentTransform, int hatchingMode,
              MeshBlending half) override
    {
        calls.push_back("draw " + std::to_string(firstUnit) + " hatching " + std::to_string(hatchingMode) +
                        (half == MeshBlending::blended ? " blended" : " written"));
        parents.push_back(parentTransform);
    }
    void drawPrepassDepth(Shader&, const FrustumPlanes&, const glm::mat4& parentTransform) override
    {
        calls.push_back("drawPrepassDepth");
        parents.push_back(parentTransform);
    }
    void drawDepth(Shader&, const FrustumPlanes&, const glm::mat4& parentTransform) override
    {
        calls.push_back("drawDepth");
        parents.push_back(parentTransform);
    }
    // This call and update receive no parent matrix, so five recorded calls leave only three
    // entries in parents.
    void drawGeometry(Shader&) override { calls.push_back("drawGeometry"); }
    // std::to_string writes a double with six decimals, so a step of 0.5 is recorded as "update
    // 0.500000".
    void update(double timeStep) override { calls.push_back("update " + std::to_string(timeStep)); }

    std::vector<std::string> calls;
    std::vector<glm::mat4> parents;
};

constexpr int firstUnit = 3;

// The normals form one opposite pair per axis at distance 100, enclosing a cube from -100 to 100
// around the origin. Their order must match the plane indices, because leftOf picks its plane by
// RightPlane.
FrustumPlanes bigBox()
{
    const glm::vec3 normals[] = {{0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    FrustumPlanes planes;
    for (std::size_t i = 0; i < planes.size(); ++i) {
        planes[i].normal = normals[i];
        planes[i].d = 100.0f;
    }
    return planes;
}

// Only the half space x < limit is inside.
FrustumPlanes leftOf(float limit)
{
    // The other five planes stay at 100, so among objects near the origin only the x limit can
    // decide what is culled.
    FrustumPlanes planes = bigBox();
    planes[RightPlane].d = limit;
    return planes;
}

ColladaMaterial colourMaterial(const std::string& name, std::optional<float> opacity = std::nullopt)
{
    ColladaMaterial material;
    material.name = name;
    material.opacity = opacity;
    return material;
}

// The order of the log is kept, so comparing tags checks the sequence and the number of draws as
// well as which meshes were drawn. A tag stays 1 or 2 wherever the mesh is placed.
std::vector<float> drawnTags(const std::vector<DrawRecord>& draws)
{
    std::vector<float> tags;
    for (const DrawRecord& draw : draws)
        tags.push_back(draw.tag);
    return tags;
}

// Each test gets its own probe and model, so a mesh flag or uniform changed in one test does not
// carry over into the next.
class SceneObjectGeometryTest : public GlTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run before the probe is made, since a shader program can only be
        // created with a GL context current.
        GlTest::SetUp();
        probe = std::make_unique<DrawProbe>();
        // An opaque triangle at x = 1, a transparent one at x = 2.
        const std::string path =
            dir.write("scene.dae", colladaDocument({colourMaterial("A"), colourMaterial("T", 0.5f)},
                                                   {triangleMesh("a", "A", 1), triangleMesh("t", "T", 2)}));
        // Lives until SetUp returns, so it spans the loading of the model below.
        StdoutCapture quiet;
        model = std::make_shared<Model>(path);
    }

    // Both halves, as the scene pass draws them: the written meshes, then
    // the blended ones.
    std::vector<DrawRecord> drawBothHalves(SceneObject& object, const FrustumPlanes& planes,
                                           const glm::mat4& parentTransform)
    {
        // Cleared once for both halves, so the returned log holds the written draws followed by
        // the blended ones.
        probe->clearLog();
        object.draw(firstUnit, probe->shader, planes, parentTransform, litAndHatchedHatching, MeshBlending::written);
        object.draw(firstUnit, probe->shader, planes, parentTransform, litAndHatchedHatching, MeshBlending::blended);
        return probe->log();
    }

    TempDir dir;
    std::unique_ptr<DrawProbe> probe;
    std::shared_ptr<Model> model;
};

const glm::mat4 identity(1.0f);

}  // namespace

TEST_F(SceneObjectGeometryTest, BaseObjectForwardsEveryOperationToEveryChild)
{
    SceneObject parent;
    auto first = std::make_shared<RecordingObject>();
    auto second = std::make_shared<RecordingObject>();
    parent.children["first"] = first;
    parent.children["second"] = second;
    // Differs from the identity, so a child given a default matrix instead of the parent's would
    // fail the comparison.
    const glm::mat4 parentTransform = glm::translate(identity, glm::vec3(1, 2, 3));

    parent.draw(firstUnit, probe->shader, bigBox(), parentTransform, hatchedOnlyHatching, MeshBlending::blended);
    parent.drawPrepassDepth(probe->shader, bigBox(), parentTransform);
    parent.drawDepth(probe->shader, bigBox(), parentTransform);
    parent.drawGeometry(probe->shader);
    parent.update(0.5);

    for (const auto& child : {first, second}) {
        EXPECT_EQ(child->calls, (std::vector<std::string>{"draw 3 hatching 1 blended", "drawPrepassDepth",
                                                          "drawDepth", "drawGeometry", "update 0.500000"}));
        // Checked before the loop, which would pass without comparing anything if no matrix had
        // been recorded.
        ASSERT_EQ(child->parents.size(), 3u);
        for (const glm::mat4& parentSeen : child->parents)
            EXPECT_EQ(parentSeen, parentTransform);
    }
}

TEST_F(SceneObjectGeometryTest, ConstructionPlacesTheModelWithIdentityExtraAndFullAlpha)
{
    const glm::mat4 transform = glm::translate(identity, glm::vec3(4, 5, 6));
    const SceneObjectGeometry object(model, transform);
    EXPECT_EQ(object.transform, transform);
    EXPECT_EQ(object.model, model);
    EXPECT_EQ(object.extraTransform, identity);
    EXPECT_EQ(object.alpha, 1.0f);
    EXPECT_TRUE(object.children.empty());
    // Holds only while the object is the last one constructed, because the counter then still
    // equals its number.
    EXPECT_EQ(object.name, std::to_string(objectCounter) + "_automatic_id");
}

TEST_F(SceneObjectGeometryTest, DrawSetsTheWorldMatrixAndAlphaAndCullsWithIt)
{
    const glm::mat4 transform = glm::translate(identity, glm::vec3(10, 0, 0));
    const glm::mat4 parentTransform = glm::scale(identity, glm::vec3(2.0f));
    SceneObjectGeometry object(model, transform);
    object.alpha = 0.75f;
    object.extraTransform = glm::translate(identity, glm::vec3(0, 1, 0));
    // The rightmost matrix acts first: the parent's scale, then the transform, then the extra one.
    // The opaque corner (1, -0.5, 0) becomes (2, -1, 0), then (12, -1, 0), then (12, 0, 0). With
    // the parent on the left the offset of 10 would be doubled too.
    const glm::mat4 world = (object.extraTransform * transform) * parentTransform;

    const std::vector<DrawRecord> draws = drawBothHalves(object, bigBox(), parentTransform);

    ASSERT_EQ(drawnTags(draws), (std::vector<float>{1, 2}));
    EXPECT_EQ(draws[0].worldPosition, glm::vec3(world * glm::vec4(1.0f, -0.5f, 0.0f, 1.0f)));
    EXPECT_EQ(draws[0].alpha, 0.75f);
    EXPECT_EQ(draws[1].alpha, 0.5f) << "the transparent mesh overrides alpha with its opacity";
    EXPECT_EQ(probe->uniformMat4("model"), world);

    // Culling uses the world matrix: moved by the parent to x about 30 the
    // opaque mesh is culled by planes keeping x < 25 (its transform alone
    // would leave it at 10), while the transparent mesh is drawn regardless.
    const glm::mat4 farParent = glm::translate(identity, glm::vec3(20, 0, 0));
    EXPECT_EQ(drawnTags(drawBothHalves(object, leftOf(25.0f), farParent)), (std::vector<float>{2}));
    // Without the parent's offset the opaque triangle sits near x = 11, inside the same limit of
    // 25, so the parent matrix alone caused the culling above.
    EXPECT_EQ(drawnTags(drawBothHalves(object, leftOf(25.0f), identity)), (std::vector<float>{1, 2}));
}

TEST_F(SceneObjectGeometryTest, EachHalfDrawsOnlyItsOwnMeshes)
{
    SceneObjectGeometry object(model, identity);
    const struct {
        MeshBlending half;
        std::vector<float> tags;
    } cases[] = {
        {MeshBlending::written, {1}},  // the opaque triangle
        {MeshBlending::blended, {2}},  // the transparent one
    };
    for (const auto& c : cases) {
        // Without this the second case would also see the tag logged by the first.
        probe->clearLog();
        object.draw(firstUnit, probe->shader, bigBox(), identity, litAndHatchedHatching, c.half);
        EXPECT_EQ(drawnTags(probe->log()), c.tags);
    }
}

TEST_F(SceneObjectGeometryTest, DrawWithIdentityParentUsesTheTransformAlone)
{
    const glm::mat4 transform = glm::translate(identity, glm::vec3(0, 0, -3));
    SceneObjectGeometry object(model, transform);
    EXPECT_EQ(drawBothHalves(object, bigBox(), identity).size(), 2u) << "one model draw: each mesh once";
    EXPECT_EQ(probe->uniformMat4("model"), transform);
    EXPECT_EQ(probe->uniformFloat("alpha"), 0.5f) << "left by the transparent mesh";
}

TEST_F(SceneObjectGeometryTest, ChildrenDrawRelativeToTheirParentsWorld)
{
    auto parent = std::make_shared<SceneObjectGeometry>(model, glm::translate(identity, glm::vec3(10, 0, 0)));
    // Both objects share one model and so log the same tags; only the world positions tell the
    // child's draws from the parent's.
    auto child = std::make_shared<SceneObjectGeometry>(model, glm::translate(identity, glm::vec3(0, 20, 0)));
    parent->children["child"] = child;

    const std::vector<DrawRecord> draws = drawBothHalves(*parent, bigBox(), identity);
    ASSERT_EQ(draws.size(), 4u);
    // Each half walks the tree: the parent's opaque triangle, the child's,
    // then the transparent ones.
    EXPECT_EQ(drawnTags(draws), (std::vector<float>{1, 1, 2, 2}));
    EXPECT_EQ(draws[0].worldPosition, glm::vec3(11.0f, -0.5f, 0.0f));
    // The corner (1, -0.5, 0) is moved by 20 in y and by the parent's 10 in x.
    EXPECT_EQ(draws[1].worldPosition, glm::vec3(11.0f, 19.5f, 0.0f)) << "child transform × parent world";
}

TEST_F(SceneObjectGeometryTest, DrawDepthSendsTheTransformAloneButCullsWithTheParent)
{
    const glm::mat4 transform = glm::translate(identity, glm::vec3(5, 0, 0));
    const glm::mat4 parentTransform = glm::translate(identity, glm::vec3(20, 0, 0));
    SceneObjectGeometry object(model, transform);
    // An offset of 50 in z would show in the logged position if the depth draw used it; the
    // expected z stays 0.
    object.extraTransform = glm::translate(identity, glm::vec3(0, 0, 50));

    probe->clearLog();
    object.drawDepth(probe->shader, bigBox(), parentTransform);
    std::vector<DrawRecord> draws = probe->log();
    EXPECT_EQ(drawnTags(draws), (std::vector<float>{1})) << "opaque meshes only";
    EXPECT_EQ(probe->uniformMat4("model"), transform);
    ASSERT_EQ(draws.size(), 1u);
    // The x of 6 is the corner's 1 plus the transform's 5, with neither the parent's 20 nor the
    // extra matrix added.
    EXPECT_EQ(draws[0].worldPosition, glm::vec3(6.0f, -0.5f, 0.0f));

    // Culled at x about 26 (transform × parent), though the uniform says 6.
    probe->clearLog();
    object.drawDepth(probe->shader, leftOf(15.0f), parentTransform);
    EXPECT_TRUE(probe->log().empty());
    probe->clearLog();
    // With an identity parent the culling position is also about 6, inside the limit of 15, so the
    // mesh is drawn.
    object.drawDepth(probe->shader, leftOf(15.0f), identity);
    EXPECT_EQ(probe->log().size(), 1u);
}

TEST_F(SceneObjectGeometryTest, DrawGeometryDrawsEveryOpaqueEnabledMeshWithoutCulling)
{
    const glm::mat4 transform = glm::translate(identity, glm::vec3(1000, 0, 0));  // outside any frustum
    SceneObjectGeometry object(model, transform);
    object.extraTransform = glm::translate(identity, glm::vec3(0, 0, 50));

    probe->clearLog();
    object.drawGeometry(probe->shader);
    std::vector<DrawRecord> draws = probe->log();
    EXPECT_EQ(drawnTags(draws), (std::vector<float>{1}));
    EXPECT_EQ(probe->uniformMat4("model"), transform);

    // This is the opaque triangle. The geometry draw already leaves out the transparent one, so
    // disabling it must empty the log.
    model->meshes[0].enabled = false;
    probe->clearLog();
    object.drawGeometry(probe->shader);
    EXPECT_TRUE(probe->log().empty());
    model->meshes[0].enabled = true;
}

TEST_F(SceneObjectGeometryTest, DrawsMakeTheirProgramCurrent)
{
    SceneObjectGeometry object(model, identity);
    for (int operation = 0; operation < 3; ++operation) {
        glUseProgram(0);
        // Reset together with the driver's binding so that the two agree; otherwise it could still
        // name the probe's program after that was unbound.
        currentProgram = 0;
        if (operation == 0)
            object.draw(firstUnit, probe->shader, bigBox(), identity, litAndHatchedHatching, MeshBlending::written);
        else if (operation == 1)
            object.drawDepth(probe->shader, bigBox(), identity);
        else
            object.drawGeometry(probe->shader);
        GLint program = 0;
        // Asks the driver itself rather than currentProgram, so the check fails if only the
        // variable was updated.
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(static_cast<GLuint>(program), probe->shader.programId) << operation;
    }
}
