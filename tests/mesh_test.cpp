// Meshes: the vertex layout, material equality, bounding spheres (GL-free),
// and buffer set-up and material binding against the real driver.

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "content/BoundingSphere.h"
#include "content/Material.h"
#include "content/HatchingMode.h"
#include "content/Mesh.h"
#include "lights/LightManager.h"
#include "render/FrameUniforms.h"
#include "render/MainShader.h"
#include "shaders/UniformBlocks.h"
#include "support/ContentFixtures.h"
#include "support/DrawProbe.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

namespace {

// Fills in the position only. That is enough for the sphere tests, which depend on nothing else in
// a vertex, and for the construction test, which never draws.
Vertex vertexAt(const glm::vec3& position)
{
    Vertex vertex;
    vertex.position = position;
    return vertex;
}

}  // namespace

TEST(MaterialEquality, EveryFieldButTheIdCounts)
{
    const Material base;
    Material sameButId = base;
    // The id is the one field that may differ between equal materials, so changing it from its
    // default to 42 must leave the two equal.
    sameButId.id = 42;
    EXPECT_EQ(base, sameButId);

    using Change = void (*)(Material&);
    // Pairs a field's name, used as the failure message, with a lambda that changes just that
    // field. The lambdas capture nothing, which is what lets them convert to plain function
    // pointers. The map fields are set to 0 because 0 is a valid index and must differ from the
    // default of no map.
    const std::vector<std::pair<const char*, Change>> changes = {
        {"ambientColor", [](Material& m) { m.ambientColor.y = 0.5f; }},
        {"diffuseColor", [](Material& m) { m.diffuseColor.x = 0.5f; }},
        {"specularColor", [](Material& m) { m.specularColor.z = 0.5f; }},
        {"emissiveColor", [](Material& m) { m.emissiveColor.x = 0.5f; }},
        {"shininess", [](Material& m) { m.shininess = 32.0f; }},
        {"diffuseTexture", [](Material& m) { m.diffuseTexture = 0; }},
        {"specularTexture", [](Material& m) { m.specularTexture = 0; }},
        {"normalTexture", [](Material& m) { m.normalTexture = 0; }},
        {"heightTexture", [](Material& m) { m.heightTexture = 0; }},
        {"tonalArtMap", [](Material& m) { m.tonalArtMap = 0; }},
        {"opacity", [](Material& m) { m.opacity = 0.5f; }},
    };
    for (const auto& [field, change] : changes) {
        // A fresh copy for each change, so a difference comes from one field alone and not from
        // changes piled up by earlier rounds.
        Material other = base;
        change(other);
        EXPECT_NE(base, other) << field;
        // EXPECT_NE goes through operator!= and this line through operator==, so the two operators
        // are held to the same answer.
        EXPECT_FALSE(base == other) << field;
    }
}

TEST(BoundingSphereOf, CentreIsTheMeanAndRadiusTheFarthestVertex)
{
    // Worked out by hand: the mean is ((0 + 4 + 2 + 2) / 4, (0 + 0 + 3 - 3) / 4, 0) = (2, 0, 0).
    // The first two vertices lie 2 away from it and the last two lie 3 away, so the radius is 3.
    const std::vector<Vertex> vertices = {vertexAt({0, 0, 0}), vertexAt({4, 0, 0}), vertexAt({2, 3, 0}),
                                          vertexAt({2, -3, 0})};
    const BoundingSphere sphere = boundingSphereOf(vertices);
    EXPECT_EQ(sphere.center, glm::vec4(2, 0, 0, 1));
    EXPECT_FLOAT_EQ(sphere.radius, 3.0f);
}

TEST(BoundingSphereOf, NoVerticesGiveTheOriginWithRadiusZero)
{
    // An empty list has no mean, as the division would be by zero. The expected result still has w
    // = 1, so a matrix treats the centre as a point and its translation applies.
    const BoundingSphere sphere = boundingSphereOf({});
    EXPECT_EQ(sphere.center, glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(sphere.radius, 0.0f);
}

TEST(SphereOutsideFrustum, MovesTheCentreButNotTheRadius)
{
    FrustumPlanes planes;
    // All planes are the same, so whichever one the function tests first leads to the same answer.
    // The signed distance of a point is its x plus 1.
    for (FrustumPlane& plane : planes) {  // every plane: x > -1 is inside
        plane.normal = glm::vec3(1, 0, 0);
        plane.d = 1.0f;
    }
    const glm::vec4 centre(0, 0, 0, 1);
    const glm::mat4 identity(1.0f);
    const glm::mat4 movedLeft = glm::translate(identity, glm::vec3(-2.5f, 0, 0));
    // glm::scale multiplies on the right, so the scaling acts before the translation. The centre
    // is the origin, which scaling leaves in place, so it still ends at x = -2.5.
    const glm::mat4 scaledUp = glm::scale(movedLeft, glm::vec3(10.0f));

    EXPECT_FALSE(sphereOutsideFrustum(planes, identity, centre, 1.0f));
    // The centre moves to x = -2.5, a distance of -2.5 + 1 = -1.5. With radius 1 the sphere
    // reaches only to -0.5, still behind the plane. With radius 1.5 in the next check it reaches
    // exactly 0 and counts as inside.
    EXPECT_TRUE(sphereOutsideFrustum(planes, movedLeft, centre, 1.0f)) << "1.5 behind the plane, radius 1";
    EXPECT_FALSE(sphereOutsideFrustum(planes, movedLeft, centre, 1.5f)) << "touching counts as inside";
    // Had the radius been scaled to 10, the sphere would reach far past the plane and this would
    // be false. A caller that draws with a scaling matrix must allow for that itself.
    EXPECT_TRUE(sphereOutsideFrustum(planes, scaledUp, centre, 1.0f)) << "scale does not grow the radius";
}

namespace {

constexpr int firstUnit = textureUnit::diffuseMapUnit;  // units below belong to shadow maps

// GL objects for one material binding: a textured triangle, its textures and
// tonal art maps, and the probe program that logs what a draw sees.
class MeshDrawTest : public GlTest {
protected:
    void SetUp() override
    {
        // Comes first because the probe, the textures and the tonal art maps below all need the GL
        // context.
        GlTest::SetUp();
        probe = std::make_unique<DrawProbe>();
        StdoutCapture quiet;
        // The order here fixes the indices the materials in these tests use: 0 diffuse, 1
        // specular, 2 normal, 3 height.
        for (const char* name : {"diffuse.png", "specular.png", "normal.png", "height.png"}) {
            writeUniformPng((dir.path() / name).string(), 4, 4, 3, 128);
            textures.emplace_back(name, dir.path().string());
        }
        // The two maps differ in their number of tones, 2 at index 0 and 5 at index 1, so the tone
        // count a draw reports tells which map it used.
        writeTonalArtMapFolder((dir.path() / "few/TAM/").string(), 2);
        writeTonalArtMapFolder((dir.path() / "many/TAM/").string(), 5);
        tonalArtMaps.emplace_back((dir.path() / "few/TAM/").string(), "few.png");
        tonalArtMaps.emplace_back((dir.path() / "many/TAM/").string(), "many.png");
        // A unit holds a separate binding for each target, so both the 2D and the array binding
        // are emptied. The tests can then take a texture found on a unit as the work of the draw,
        // or of the test itself.
        for (int unit = 0; unit < firstUnit + 6; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, 0);
            glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
        }
        // Tests expect exactly one record after one draw, so the log has to start out empty.
        probe->clearLog();
    }


    // The first vertex has a different number in nearly every component, so swapped attributes or
    // a wrong offset show up as wrong values. The mesh comes back with its buffers made, so the
    // context must be current.
    static Mesh triangle(const Material& material)
    {
        std::vector<Vertex> vertices(3);
        vertices[0].position = glm::vec3(7.0f, 0.0f, 0.0f);
        vertices[0].normal = glm::vec3(0.1f, 0.2f, 0.3f);
        vertices[0].texCoords = glm::vec2(0.4f, 0.5f);
        vertices[0].tangent = glm::vec3(0.6f, 0.7f, 0.8f);
        vertices[0].bitangent = glm::vec3(0.9f, 1.0f, 1.1f);
        vertices[1].position = glm::vec3(1.0f, 0.0f, 0.0f);
        vertices[2].position = glm::vec3(0.0f, 1.0f, 0.0f);
        Mesh mesh(vertices, {0, 1, 2}, material, "triangle");
        mesh.createBuffers();
        return mesh;
    }

    GLint activeUnit() const
    {
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        return active - GL_TEXTURE0;
    }

    TempDir dir;
    // Held by pointer because fixture members are constructed before SetUp runs, when the GL
    // context is not ready yet.
    std::unique_ptr<DrawProbe> probe;
    // Materials refer to textures and tonal art maps by index into these two lists, so the order
    // of insertion in SetUp matters.
    std::vector<Texture> textures;
    std::vector<TonalArtMap> tonalArtMaps;
};

}  // namespace

TEST_F(MeshDrawTest, ConstructionCreatesNoGlObjects)
{
    // The constructor takes in the data only. The GL names stay 0 and the bounding centre stays
    // all zero, w included, until createBuffers() is called.
    const Mesh mesh({vertexAt({1, 2, 3})}, {0}, Material{}, "lonely");
    EXPECT_EQ(mesh.vao, 0u);
    EXPECT_EQ(mesh.vbo, 0u);
    EXPECT_EQ(mesh.ebo, 0u);
    EXPECT_TRUE(mesh.enabled);
    EXPECT_EQ(mesh.boundingCenter, glm::vec4(0.0f));
    EXPECT_EQ(mesh.name, "lonely");
}

TEST_F(MeshDrawTest, CreateBuffersUploadsVerticesAndIndicesWithTheFiveAttributes)
{
    const Mesh mesh = triangle(Material{});
    ASSERT_NE(mesh.vao, 0u);

    std::vector<Vertex> uploaded(3);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    GLint vertexBytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &vertexBytes);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, 3 * sizeof(Vertex), uploaded.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // A vertex is 3 + 3 + 2 + 3 + 3 = 14 floats of 4 bytes, so 56 bytes with no padding. A field
    // added to Vertex changes this number, the stride and possibly the offsets below.
    EXPECT_EQ(vertexBytes, 3 * 56);
    EXPECT_EQ(std::memcmp(uploaded.data(), mesh.vertices.data(), 3 * sizeof(Vertex)), 0);

    // The element buffer binding is part of the vertex array's state, as are the attribute
    // settings queried below. Without this bind the queries would describe some other vertex
    // array.
    glBindVertexArray(mesh.vao);
    GLint elementBuffer = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    EXPECT_EQ(static_cast<GLuint>(elementBuffer), mesh.ebo);
    std::vector<std::uint32_t> indices(3);
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, 3 * sizeof(std::uint32_t), indices.data());
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{0, 1, 2}));

    struct Expected {
        GLint components;
        std::uintptr_t offset;
    };
    // Each offset is the sum of the sizes before it: 12 bytes of position, 12 of normal, 8 of
    // texture coordinates and 12 of tangent give 12, 24, 32 and 44.
    const Expected expected[] = {{3, 0}, {3, 12}, {2, 24}, {3, 32}, {3, 44}};
    for (GLuint attribute = 0; attribute < 5; ++attribute) {
        // Starts from values the checks would reject, normalized at 1 for instance, so a query
        // that writes nothing cannot pass.
        GLint enabled = 0, size = 0, type = 0, normalized = 1, stride = 0, buffer = 0;
        void* pointer = nullptr;
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        // With a buffer bound to the attribute, this pointer is a byte offset into that buffer and
        // not an address, hence the cast to an integer below.
        glGetVertexAttribPointerv(attribute, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(enabled, GL_TRUE) << attribute;
        EXPECT_EQ(size, expected[attribute].components) << attribute;
        EXPECT_EQ(type, GL_FLOAT) << attribute;
        EXPECT_EQ(normalized, GL_FALSE) << attribute;
        EXPECT_EQ(stride, 56) << attribute;
        EXPECT_EQ(static_cast<GLuint>(buffer), mesh.vbo) << attribute;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer), expected[attribute].offset) << attribute;
    }
    glBindVertexArray(0);

    // createBuffers() also sets the bounding sphere, which must match what the free function gives
    // for the same vertices. From here on w is 1, where a mesh fresh from its constructor has 0.
    const BoundingSphere expectedSphere = boundingSphereOf(mesh.vertices);
    EXPECT_EQ(mesh.boundingCenter, expectedSphere.center);
    EXPECT_EQ(mesh.boundingRadius, expectedSphere.radius);
    EXPECT_EQ(mesh.boundingCenter.w, 1.0f);
}

TEST_F(MeshDrawTest, DrawFeedsTheShaderEveryAttributeOfTheVertex)
{
    const Mesh mesh = triangle(Material{});
    mesh.draw(probe->shader, textures, tonalArtMaps, firstUnit, litAndHatchedHatching);

    const std::vector<DrawRecord> draws = probe->log();
    ASSERT_EQ(draws.size(), 1u);
    // The tag is the x of the first vertex's position, which triangle() sets to 7. The other
    // fields of the record are compared with that same vertex.
    EXPECT_EQ(draws[0].tag, 7.0f);
    EXPECT_EQ(draws[0].normal, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(draws[0].texCoords, glm::vec2(0.4f, 0.5f));
    EXPECT_EQ(draws[0].tangent, glm::vec3(0.6f, 0.7f, 0.8f));
    EXPECT_EQ(draws[0].bitangent, glm::vec3(0.9f, 1.0f, 1.1f));
}

// Each map has its own unit, the one the scene program declares for it; an
// absent map's unit is emptied.
TEST_F(MeshDrawTest, EachMapIsBoundOnItsOwnUnitAndAbsentOnesAreEmptied)
{
    // One material and what its draw should leave behind. In controls, x stands for a diffuse map,
    // y for a specular map and z for a normal map, while w follows the hatching mode: 1 for
    // hatchedOnlyHatching, 2 for litAndHatchedHatching. A height map does not show in it.
    struct Case {
        const char* name;
        int diffuse, specular, normal, height;  // texture index, or -1 for none
        int tonalArtMap;
        int hatchingMode;
        glm::ivec4 controls;
        int toneCount;  // -1: not sent
    };
    // The last case names tonal art map 0 but has no diffuse map. The tonal art map is then
    // expected to stay unbound and no tone count is checked, because it is used only together with
    // a diffuse map.
    const Case cases[] = {
        {"diffuse only", 0, -1, -1, -1, 1, hatchedOnlyHatching, {1, 0, 0, 1}, 5},
        {"all four", 0, 1, 2, 3, 0, litAndHatchedHatching, {1, 1, 1, 2}, 2},
        {"specular and height", -1, 1, -1, 3, 0, litAndHatchedHatching, {0, 1, 0, 2}, -1},
    };
    // What an earlier draw left on every unit.
    GLuint stale = 0;
    // This only reserves a name. The first bind to GL_TEXTURE_2D makes it a 2D texture for good,
    // which is why the array target is given 0 below and not this name.
    glGenTextures(1, &stale);
    for (const Case& c : cases) {
        for (int unit = 0; unit < firstUnit + 6; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, stale);
            glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
        }
        // Confirms that the height unit really holds the stale texture, so that a 0 found there
        // after the draw proves the draw emptied it.
        ASSERT_EQ(boundTexture(GL_TEXTURE_BINDING_2D, firstUnit + 4), stale);
        probe->clearLog();
        Material material;
        // The table writes -1 for an absent map, while the material has its own marker, noTexture,
        // so the one is translated into the other.
        material.diffuseTexture = c.diffuse < 0 ? noTexture : c.diffuse;
        material.specularTexture = c.specular < 0 ? noTexture : c.specular;
        material.normalTexture = c.normal < 0 ? noTexture : c.normal;
        material.heightTexture = c.height < 0 ? noTexture : c.height;
        material.tonalArtMap = c.tonalArtMap;
        const Mesh mesh = triangle(material);
        mesh.draw(probe->shader, textures, tonalArtMaps, firstUnit, c.hatchingMode);

        const auto expectedOn = [&](int index) { return index < 0 ? 0u : textures[static_cast<std::size_t>(index)].id; };
        EXPECT_EQ(boundTexture(GL_TEXTURE_BINDING_2D, firstUnit + 0), expectedOn(c.diffuse)) << c.name;
        // The tonal art map sits on the array target of the unit after the diffuse map, and its
        // expected value hangs on the diffuse index, not on its own.
        EXPECT_EQ(boundTexture(GL_TEXTURE_BINDING_2D_ARRAY, firstUnit + 1),
                  c.diffuse < 0 ? 0u : tonalArtMaps[static_cast<std::size_t>(c.tonalArtMap)].id)
            << c.name;
        EXPECT_EQ(boundTexture(GL_TEXTURE_BINDING_2D, firstUnit + 2), expectedOn(c.specular)) << c.name;
        EXPECT_EQ(boundTexture(GL_TEXTURE_BINDING_2D, firstUnit + 3), expectedOn(c.normal)) << c.name;
        EXPECT_EQ(boundTexture(GL_TEXTURE_BINDING_2D, firstUnit + 4), expectedOn(c.height)) << c.name;
        EXPECT_EQ(probe->uniformIVec4("controls"), c.controls) << c.name << ": z says a normal map is bound";

        const std::vector<DrawRecord> draws = probe->log();
        ASSERT_EQ(draws.size(), 1u) << c.name;
        // The check above reads the uniform back from the program. This one reads what the logged
        // draw saw, so a value sent only after the draw call would be caught.
        EXPECT_EQ(draws[0].controls, c.controls) << c.name;
        if (c.toneCount >= 0)
            EXPECT_EQ(draws[0].toneCount, c.toneCount) << c.name;
    }
    glDeleteTextures(1, &stale);
}

TEST_F(MeshDrawTest, WithoutTexturesTheColoursAreSentAndNothingIsBound)
{
    Material material;
    material.diffuseColor = glm::vec3(0.1f, 0.2f, 0.3f);
    material.specularColor = glm::vec3(0.4f, 0.5f, 0.6f);
    material.emissiveColor = glm::vec3(0.7f, 0.8f, 0.9f);
    material.shininess = 24.0f;
    const Mesh mesh = triangle(material);
    mesh.draw(probe->shader, textures, tonalArtMaps, firstUnit, litAndHatchedHatching);

    EXPECT_EQ(probe->uniformVec3("material.diffuseColor"), material.diffuseColor);
    EXPECT_EQ(probe->uniformVec3("material.specularColor"), material.specularColor);
    EXPECT_EQ(probe->uniformVec3("material.emissiveColor"), material.emissiveColor);
    EXPECT_EQ(probe->uniformFloat("material.shininess"), 24.0f);
    EXPECT_EQ(probe->uniformIVec4("controls"), glm::ivec4(0, 0, 0, 2));
    // SetUp left these units empty, so zeros here show that the draw bound nothing. That a draw
    // clears stale textures is the concern of the test before this one.
    for (int unit = firstUnit; unit < firstUnit + 5; ++unit) {
        EXPECT_EQ(boundTexture(GL_TEXTURE_BINDING_2D, unit), 0u) << unit;
        EXPECT_EQ(boundTexture(GL_TEXTURE_BINDING_2D_ARRAY, unit), 0u) << unit;
    }

    const std::vector<DrawRecord> draws = probe->log();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].diffuseColor, material.diffuseColor);
    EXPECT_EQ(draws[0].emissiveColor, material.emissiveColor);
    EXPECT_EQ(draws[0].shininess, 24.0f);
}

TEST_F(MeshDrawTest, ToneCountComesFromTheMeshsOwnMapWhenListsDifferInLength)
{
    // Four textures, two maps: the diffuse index 3 must not pick the map.
    Material material;
    // Index 3 is valid for the four textures but past the end of the two tonal art maps, so
    // looking up the map with it would read out of range. The expected 2 is the tone count of map
    // 0.
    material.diffuseTexture = 3;
    material.tonalArtMap = 0;
    const Mesh mesh = triangle(material);
    mesh.draw(probe->shader, textures, tonalArtMaps, firstUnit, litAndHatchedHatching);
    EXPECT_EQ(probe->uniformInt("nrTones"), 2);
    EXPECT_EQ(boundTexture(GL_TEXTURE_BINDING_2D, firstUnit), textures[3].id);
}

TEST_F(MeshDrawTest, DisabledMeshDrawsNothing)
{
    Material material;
    // An unusual value that serves as a marker: if it turned up in the program, draw() would have
    // sent the material before looking at the enabled flag.
    material.shininess = 99.0f;
    Mesh mesh = triangle(material);
    // Switched off only after the buffers were made, so the flag is the one thing that stops this
    // mesh from drawing.
    mesh.enabled = false;
    mesh.draw(probe->shader, textures, tonalArtMaps, firstUnit, litAndHatchedHatching);
    EXPECT_TRUE(probe->log().empty());
    EXPECT_NE(probe->uniformFloat("material.shininess"), 99.0f);
}

TEST_F(MeshDrawTest, DrawMakesItsProgramCurrent)
{
    glUseProgram(0);
    // Reset together with the driver's binding, so the program's own record and the driver agree
    // that nothing is current when draw() starts.
    currentProgram = 0;
    const Mesh mesh = triangle(Material{});
    mesh.draw(probe->shader, textures, tonalArtMaps, firstUnit, litAndHatchedHatching);
    GLint program = 0;
    // Asks the driver itself, because currentProgram could be right while the actual binding is
    // not.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(static_cast<GLuint>(program), probe->shader.programId);
}

namespace {

constexpr int targetSize = 8;
// The shipped scene program's shadow maps: one spot map, two point maps.
constexpr int sceneFirstUnit = textureUnit::diffuseMapUnit;

// The shipped scene program (read from the build directory's assets) drawing
// into a small colour target, with no light on: what a mesh shows is its
// emissive colour, so a mesh the driver refused leaves the cleared black.
class SceneProgramMaterialTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        {
            // The inner block ends the capture as soon as loading is done, so output from the
            // remaining set-up is not swallowed.
            StdoutCapture quiet;
            manager = std::make_unique<LightManager>();
            shader = std::make_unique<MainShader>();
            for (const char* name : {"diffuse.png", "specular.png", "normal.png"}) {
                writeUniformPng((dir.path() / name).string(), 4, 4, 3, 128);
                textures.emplace_back(name, dir.path().string());
            }
            writeTonalArtMapFolder((dir.path() / "tones/TAM/").string(), 2);
            tonalArtMaps.emplace_back((dir.path() / "tones/TAM/").string(), "tones.png");
        }
        // The quads are in clip space already.
        frameUniforms.emplace();
        frameUniforms->camera.write(CameraBlock{});
        frameUniforms->lights.write(LightsBlock{});
        // Variants are built as the mixes first need them, on purpose.
        shader->warmingUp = true;
        shader->use();
        shader->setMat4("model", glm::mat4(1.0f));
        shader->setFloat("alpha", 1.0f);

        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, targetSize, targetSize);
        // Unbound because a texture that is sampled while it is also the render target gives
        // undefined results.
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glViewport(0, 0, targetSize, targetSize);
        // The pixel read back should depend on the shader's output alone. Blending would mix in
        // the cleared colour, and culling would tie the result to the winding of the quad.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        // GL keeps an error flag until it is read. One left over from set-up would otherwise be
        // blamed on the first draw of the test.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    void TearDown() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &colour);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }

    // A quad over the whole target, textured once across.
    static Mesh screenQuad(const Material& material)
    {
        std::vector<Vertex> vertices(4);
        const glm::vec2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            vertices[i].position = glm::vec3(corners[i], 0.0f);
            vertices[i].normal = glm::vec3(0, 0, 1);
            // Maps clip space from -1..1 to 0..1: the corner (-1, -1) gets (0, 0) and the corner
            // (1, 1) gets (1, 1). The tangent and bitangent below follow the directions in which u
            // and v grow.
            vertices[i].texCoords = corners[i] * 0.5f + 0.5f;
            vertices[i].tangent = glm::vec3(1, 0, 0);
            vertices[i].bitangent = glm::vec3(0, 1, 0);
        }
        // Two triangles that share the diagonal from corner 0 to corner 2 and wind the same way.
        Mesh mesh(vertices, {0, 1, 2, 0, 2, 3}, material, "quad");
        mesh.createBuffers();
        return mesh;
    }

    glm::u8vec4 centrePixel() const
    {
        // Starts as black, so a read that fails looks like a mesh that did not draw and cannot
        // pass for a coloured pixel.
        glm::u8vec4 pixel{0};
        glReadPixels(targetSize / 2, targetSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
        return pixel;
    }

    TempDir dir;
    std::unique_ptr<LightManager> manager;  // makes GL objects: after the context
    std::unique_ptr<MainShader> shader;
    // Optional for the same reason as the pointers above: it is filled in SetUp, once the context
    // exists.
    std::optional<FrameUniforms> frameUniforms;
    std::vector<Texture> textures;
    std::vector<TonalArtMap> tonalArtMaps;
    GLuint colour = 0;
    GLuint framebuffer = 0;
};

}  // namespace

TEST_F(SceneProgramMaterialTest, EveryMixOfMapsDrawsAfterEveryOtherMix)
{
    // Bit 0 diffuse map (with its tonal art map), bit 1 specular, bit 2 normal.
    constexpr int mixCount = 8;
    std::vector<Mesh> meshes;
    for (int mix = 0; mix < mixCount; ++mix) {
        Material material;
        material.id = mix;
        // Red at 0.8 would be 204 in an 8-bit channel, well above the limit of 100 checked below,
        // while a refused draw leaves 0.
        material.emissiveColor = glm::vec3(0.8f, 0.6f, 0.4f);
        material.diffuseColor = glm::vec3(0.5f);
        // The indices match the order SetUp loads the textures in: 0 diffuse, 1 specular, 2
        // normal. Mix 5, for example, is binary 101 and has a diffuse and a normal map but no
        // specular one.
        if (mix & 1) {
            material.diffuseTexture = 0;
            material.tonalArtMap = 0;
        }
        if (mix & 2)
            material.specularTexture = 1;
        if (mix & 4)
            material.normalTexture = 2;
        meshes.push_back(screenQuad(material));
    }
    const auto describe = [](int mix) {
        return std::string((mix & 1) ? "diffuse " : "") + ((mix & 2) ? "specular " : "") +
               ((mix & 4) ? "normal " : "") + (mix == 0 ? "no maps" : "maps");
    };

    // Goes through all 8 x 8 = 64 ordered pairs, a mix after itself included. What one draw leaves
    // on the texture units or in the program must not break the next.
    for (int first = 0; first < mixCount; ++first) {
        for (int second = 0; second < mixCount; ++second) {
            for (const int mix : {first, second}) {
                // Cleared before each draw of the pair, so the second mesh cannot pass on the
                // picture the first one left.
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT);
                meshes[static_cast<std::size_t>(mix)].draw(*shader, textures, tonalArtMaps, sceneFirstUnit, litAndHatchedHatching);
                const std::string drawn = describe(mix) + " after " + describe(first);
                // Reading the error also clears it, so a failure is reported for the draw that
                // caused it and not again for the next one.
                EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << drawn;
                EXPECT_GT(centrePixel().r, 100) << drawn << ": the emissive colour shows";
            }
        }
    }
}
