// The lit, hatched scene program ("basicShader_vs.txt", "basicShader_fs.txt")
// on the real driver: it builds silently, every uniform the system sends is
// live, and a small floor lit by a spot light and a point light comes out as
// expected in all three outputs (read back from float targets).

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "render/FrameUniforms.h"
#include "render/HatchingTones.h"
#include "shaders/Shader.h"
#include "shaders/UniformBlocks.h"
#include "support/BlockMembers.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"

namespace {

// Side of the square target in pixels. Image::at, pixelOf and the readback all index with it, so
// they have to agree on this one value.
constexpr int imageSize = 64;
constexpr float degreesToRadians = 0.017453292f;
// Sent to the program as far_plane and used by fillCubeMap as the divisor, so stored distances and
// the program's scale stay matched.
constexpr float shadowFar = 100.0f;

// Texture units the program declares: spot map, two point cube maps, then
// the material's maps.
constexpr int spotMapUnit = textureUnit::spotShadowMapUnit;
constexpr int firstPointMapUnit = textureUnit::pointShadowMapUnit;
constexpr int diffuseUnit = textureUnit::diffuseMapUnit;
constexpr int tonalArtMapUnit = textureUnit::tonalArtMapUnit;
constexpr int specularUnit = textureUnit::specularMapUnit;
constexpr int normalUnit = textureUnit::normalMapUnit;

// Values for the last component of "controls". The fixture starts with 2 instead, and the tests
// that need one of these set it themselves.
constexpr int hatchingOff = 0;
constexpr int hatchingOnly = 1;

// The floor: y = 0, x and z in [-4, 4], one texture tile across it.
constexpr float floorHalf = 4.0f;
const glm::vec3 eye(0.0f, 6.0f, 0.0f);
const glm::vec3 spotPosition(0.0f, 4.0f, 0.0f);
const glm::vec3 pointPosition(0.0f, 2.0f, 0.0f);

using Pixel = glm::vec4;

struct Image {
    std::vector<Pixel> pixels;
    // Row 0 is the bottom row, as glReadPixels delivers it. Nothing checks the range, so x and y
    // must both lie in 0 to imageSize - 1.
    Pixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y * imageSize + x)]; }
    float luminanceAt(int x, int y) const { return displayLuminance(glm::vec3(at(x, y))); }
};

// Sets currentProgram together with GL's own state. Calling glUseProgram alone would leave that
// variable naming another program.
void makeCurrent(const Shader& shader)
{
    glUseProgram(shader.programId);
    currentProgram = shader.programId;
}

// Builds the name GL reports for a member of an array of structs: member("spotLights", 0,
// "energy") gives "spotLights[0].energy".
std::string member(const std::string& array, int index, const std::string& name)
{
    return array + "[" + std::to_string(index) + "]." + name;
}

// One tonal-art-map array with mipmaps, as the loader makes them: layer i
// holds tone i in green and tone i - 1 (bare paper before tone 0) in red;
// tone contents come from paper(tone, x, y) in 0..255.
template <typename Paper>
GLuint makeTonalArtMap(int tones, int size, Paper paper)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    // A full chain down to one texel: size 64 gives log2(64) + 1 = 7 levels. glTexStorage3D fixes
    // the count up front, and glGenerateMipmap fills the levels below the first.
    const int levels = static_cast<int>(std::log2(size)) + 1;
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RG8, size, size, tones);
    std::vector<unsigned char> layer(static_cast<std::size_t>(2 * size * size));
    // The rows in layer are packed without gaps. The default alignment of 4 would make GL expect
    // padding whenever 2 * size is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int tone = 0; tone < tones; ++tone) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const auto texel = static_cast<std::size_t>(y * size + x);
                // Tone 0 has no lighter neighbour, so red becomes bare paper there and paper() is
                // never asked for tone -1.
                layer[2 * texel] = tone > 0 ? paper(tone - 1, x, y) : 255;
                layer[2 * texel + 1] = paper(tone, x, y);
            }
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, tone, size, size, 1, GL_RG, GL_UNSIGNED_BYTE, layer.data());
    }
    // Has to follow the loop: the smaller levels are computed from level 0 of each layer as it
    // stands at this moment.
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return texture;
}

// Makes a 4 x 4 texture of one colour. The 8-bit format clamps to 0..1 and rounds to steps of
// 1/255, so a direction has to be packed into 0..1 by the caller first.
GLuint makeColourTexture(glm::vec4 colour)
{
    const int size = 4;
    std::vector<glm::vec4> texels(size * size, colour);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_FLOAT, texels.data());
    // Only level 0 exists. GL's default minifying filter reads mipmaps, which would leave this
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// The spot light's shadow map as the light makes it: a depth texture read
// through comparisons, 1 outside; depthOf(u, v) gives each texel's depth.
template <typename Depth>
void fillSpotMap(GLuint texture, int size, Depth depthOf)
{
    std::vector<float> depths(static_cast<std::size_t>(size * size));
    // depthOf is asked at texel centres. In a map of 64, texel 31 has u = 31.5 / 64 = 0.492 and
    // texel 32 has 0.508, so a split at 0.5 falls cleanly between two texels.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            depths[static_cast<std::size_t>(y * size + x)] =
                depthOf((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                        (static_cast<float>(y) + 0.5f) / static_cast<float>(size));
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    // With comparison switched on, linear filtering blends the results of the comparisons and not
    // the depths, which gives a short soft step where neighbouring texels differ.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // A lookup gives 1 where the reference depth is at most the stored one. A stored 1 therefore
    // lets the light through, and a stored 0 blocks everything behind the light's near plane.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// A point light's cube map as its depth pass leaves it: distance / far plane
// on every face, here one value everywhere.
void fillCubeMap(GLuint texture, float storedDistance)
{
    const int size = 8;
    // The depth texture holds fractions of the far plane: a surface at 0.5 is stored as 0.5 / 100
    // = 0.005, and shadowFar itself as 1, the largest value it can hold.
    std::vector<float> depths(size * size, storedDistance / shadowFar);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_DEPTH_COMPONENT, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_FLOAT, depths.data());
    // Unlike the spot map, no comparison mode is set here, so a lookup returns the stored fraction
    // itself.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

// The tests fill this by position, as in {energy, 8.0f, 20.0f, false}, so the order of the fields
// matters. Angles are in degrees, measured from the light's axis to the edge of the cone.
struct SpotSettings {
    glm::vec3 energy{1.0f};
    float cutOffDegrees = 8.0f;
    float outerCutOffDegrees = 20.0f;
    bool active = true;
};

// Holds the program, a float target with three colour outputs, the floor and default lights and
// maps. Camera and light setters edit only the copies in cameraBlock and lights, which render()
// uploads, while material and control setters send their uniforms at once. A test changes what it
// needs, calls render() and measures the images it returns.
class SceneShaderTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        {
            // The capture covers only the construction of the program, so buildOutput holds what
            // was printed while building it and nothing from later steps.
            StdoutCapture capture;
            program = std::make_unique<Shader>("basicShader_vs.txt", "basicShader_fs.txt");
            buildOutput = capture.text();
        }
        // FrameUniforms sits in an optional so that it can be built here, after GlTest::SetUp, and
        // not together with the fixture object.
        frameUniforms.emplace();
        createTarget();
        createFloor();
        glGenTextures(1, &spotMap);
        // Starts with nothing in the light's way: depth 1 everywhere here and the far distance in
        // both cube maps below. Tests that want a shadow fill the same textures again.
        fillSpotMap(spotMap, 64, [](float, float) { return 1.0f; });
        glGenTextures(2, pointMaps.data());
        for (GLuint map : pointMaps)
            fillCubeMap(map, shadowFar);
        diffuse = makeColourTexture(glm::vec4(0.8f, 0.8f, 0.8f, 1.0f));
        // Six tones of vertical strokes 8 texels apart, one texel wider per
        // tone: every tone holds the strokes of the lighter ones.
        strokes = makeTonalArtMap(6, 64, [](int tone, int x, int) {
            // Tone 0 inks only x % 8 == 0, one texel in eight; tone 5 inks 0 to 5, six in eight.
            return static_cast<unsigned char>(x % 8 <= tone ? 0 : 255);
        });
        // The view runs straight down the y axis, so y cannot serve as the up vector: lookAt would
        // get two parallel directions. With -z as up, world +x points right in the image.
        setCamera(eye, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
        setSpotLight(SpotSettings{});
        // Both point lights start switched off, so the spot light is the only lamp unless a test
        // turns one of them on.
        setPointLight(0, glm::vec3(1.0f), false);
        setPointLight(1, glm::vec3(1.0f), false);
        setMaterial(true, strokes, 6);
        setControls(1, 0, 0, 2);
    }

    // Frees the GL objects the fixture created by name. The program and frameUniforms are members
    // and go later, with the fixture object. Deleting name 0 does nothing in GL, so handles that
    // were never filled do no harm.
    void TearDown() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(3, outputs.data());
        glDeleteRenderbuffers(1, &depth);
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteTextures(1, &spotMap);
        glDeleteTextures(2, pointMaps.data());
        glDeleteTextures(1, &diffuse);
        glDeleteTextures(1, &strokes);
    }

    void createTarget()
    {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenTextures(3, outputs.data());
        for (int i = 0; i < 3; ++i) {
            glBindTexture(GL_TEXTURE_2D, outputs[i]);
            // 32-bit floats keep the program's results without clamping or rounding to 8 bits,
            // which the normal test needs for its tolerance of 0.001.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, imageSize, imageSize, 0, GL_RGBA, GL_FLOAT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, outputs[i], 0);
        }
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, imageSize, imageSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        // Maps fragment outputs 0, 1 and 2 to the attachments in the same order. The constants
        // lit, hatched and normals and the readback loop depend on that order.
        const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
        glDrawBuffers(3, buffers);
        // A fatal failure during SetUp makes gtest skip the test body, so an unusable target is
        // reported here and not as a row of wrong pixels.
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Vertices in the scene's 56-byte layout: position, normal, texture
    // coordinates, tangent, bitangent.
    void createFloor()
    {
        const float h = floorHalf;
        // The corners are in triangle strip order for the four-vertex draw in render(). u grows
        // with x and v with z, so a pattern that varies along u varies across the image.
        const std::array<std::array<float, 14>, 4> corners = {{
            {-h, 0, -h, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1},
            {-h, 0, h, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1},
            {h, 0, -h, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 1},
            {h, 0, h, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1},
        }};
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_STATIC_DRAW);
        // Component counts of attributes 0 to 4. They add up to 14 floats, the stride of 56 bytes,
        // and give the offsets 0, 12, 24, 32 and 44.
        const int components[] = {3, 3, 2, 3, 3};
        std::size_t offset = 0;
        for (GLuint attribute = 0; attribute < 5; ++attribute) {
            glEnableVertexAttribArray(attribute);
            glVertexAttribPointer(attribute, components[attribute], GL_FLOAT, GL_FALSE, 14 * sizeof(float),
                                  reinterpret_cast<const void*>(offset));
            offset += static_cast<std::size_t>(components[attribute]) * sizeof(float);
        }
        glBindVertexArray(0);
    }

    // Stores view and projection for pixelOf as well as filling the camera block, so both always
    // describe the same camera. The model matrix is the identity, which lets tests treat the
    // floor's vertex positions as world positions.
    void setCamera(glm::vec3 position, glm::vec3 target, glm::vec3 up)
    {
        makeCurrent(*program);
        view = glm::lookAt(position, target, up);
        projection = glm::perspective(60.0f * degreesToRadians, 1.0f, 0.1f, 50.0f);
        cameraBlock.viewProjection = projection * view;
        cameraBlock.viewPos = position;
        program->setMat4("model", glm::mat4(1.0f));
        program->setFloat("alpha", 1.0f);
    }

    // The 40 degree field of view is twice the default outer cut-off of 20, so the cone just fits
    // the map. Near and far are 0.01 and 100, which puts the floor, 4 units away, at a depth of
    // about 0.998: in front of a map of ones and behind a map of zeros.
    glm::mat4 spotLightSpace() const
    {
        const glm::mat4 lightProjection = glm::perspective(40.0f * degreesToRadians, 1.0f, 0.01f, 100.0f);
        const glm::mat4 lightView = glm::lookAt(spotPosition, spotPosition + glm::vec3(0, -1, 0), glm::vec3(0, 0, -1));
        return lightProjection * lightView;
    }

    void setSpotLight(const SpotSettings& spot)
    {
        SpotLightStd140& light = lights.spotLights[0];
        light.direction = glm::vec3(0.0f, -1.0f, 0.0f);
        // Both limits are stored as cosines, so the narrower angle has the larger value: cos 8° is
        // about 0.990 and cos 20° about 0.940.
        light.cutOff = std::cos(spot.cutOffDegrees * degreesToRadians);
        light.outerCutOff = std::cos(spot.outerCutOffDegrees * degreesToRadians);
        light.energy = spot.energy;
        light.position = spotPosition;
        light.constant = 1.0f;
        light.linear = 0.0005f;
        light.quadratic = 0.00005f;
        light.bias = 0.000013f;
        // Written as an integer 1 or 0, the form in which the uniform block test reads it back.
        light.isActive = spot.active ? 1 : 0;
        lights.lightSpaceMatrix[0] = spotLightSpace();
        lights.far_plane = shadowFar;
    }

    // j must be 0 or 1, the two lights the program declares. Both share pointPosition, and the
    // change reaches the program at the next render().
    void setPointLight(int j, glm::vec3 energy, bool active)
    {
        PointLightStd140& light = lights.pointLights[j];
        light.energy = energy;
        light.position = pointPosition;
        light.constant = 1.0f;
        light.linear = 0.01f;
        light.quadratic = 0.0031f;
        light.bias = 0.2f;
        light.isActive = active ? 1 : 0;
    }

    // Sends the tone count and picks the tonal art map only when textured; otherwise those two
    // keep their earlier values and a plain diffuse colour is sent. It does not touch "controls",
    // so the caller has to set a matching hasDiffuse through setControls. Every call also puts the
    // emissive colour back to black.
    void setMaterial(bool textured, GLuint tonalArtMap, int tones)
    {
        makeCurrent(*program);
        if (textured) {
            program->setInt("nrTones", tones);
            boundTonalArtMap = tonalArtMap;
        } else {
            program->setVec3("material.diffuseColor", glm::vec3(0.8f));
        }
        program->setVec3("material.specularColor", glm::vec3(0.0f));
        program->setVec3("material.emissiveColor", glm::vec3(0.0f));
        program->setFloat("material.shininess", 32.0f);
    }

    // Replaces all four values at once, so a test that changes one has to repeat the others. The
    // first three are flags of 0 or 1, and the last picks the hatching mode.
    void setControls(int hasDiffuse, int hasSpecular, int hasNormalMap, int hatchingMode)
    {
        makeCurrent(*program);
        program->setIVec4("controls", glm::ivec4(hasDiffuse, hasSpecular, hasNormalMap, hatchingMode));
    }

    void setEmissive(float grey)
    {
        makeCurrent(*program);
        program->setVec3("material.emissiveColor", glm::vec3(grey));
    }

    // Leaves the specular and normal map units alone, so a test can bind its own texture there
    // before render() and have it used. It ends with the tonal art map's unit active, so such a
    // test has to select its unit again before each bind.
    void bindTextures() const
    {
        glActiveTexture(GL_TEXTURE0 + spotMapUnit);
        glBindTexture(GL_TEXTURE_2D, spotMap);
        for (int j = 0; j < 2; ++j) {
            glActiveTexture(GL_TEXTURE0 + firstPointMapUnit + j);
            glBindTexture(GL_TEXTURE_CUBE_MAP, pointMaps[static_cast<std::size_t>(j)]);
        }
        glActiveTexture(GL_TEXTURE0 + diffuseUnit);
        glBindTexture(GL_TEXTURE_2D, diffuse);
        glActiveTexture(GL_TEXTURE0 + tonalArtMapUnit);
        glBindTexture(GL_TEXTURE_2D_ARRAY, boundTonalArtMap);
    }

    // Draws the floor into the three outputs; returns them.
    std::array<Image, 3> render()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, imageSize, imageSize);
        // Applies to all three colour outputs. The floor covers the whole image for the overhead
        // camera, so this colour shows only if the floor is not drawn where it should be.
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glEnable(GL_DEPTH_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The blocks are uploaded on every call, so a test can change lights or camera between two
        // renders without any further step.
        frameUniforms->camera.write(cameraBlock);
        frameUniforms->lights.write(lights);
        makeCurrent(*program);
        bindTextures();
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        // Fetched before the readback, so a fault of glReadPixels is not taken for one of drawing.
        // GL keeps an error until it is asked for, so one left over from an earlier step can show
        // up here too.
        drawError = glGetError();

        std::array<Image, 3> images;
        for (int i = 0; i < 3; ++i) {
            images[static_cast<std::size_t>(i)].pixels.resize(imageSize * imageSize);
            // glReadPixels reads a single attachment, so each output has to be selected first.
            // RGBA floats match the layout of Pixel, and the data lands straight in the vector,
            // which must already have its full size.
            glReadBuffer(GL_COLOR_ATTACHMENT0 + i);
            glReadPixels(0, 0, imageSize, imageSize, GL_RGBA, GL_FLOAT, images[static_cast<std::size_t>(i)].pixels.data());
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return images;
    }

    // Where a floor point lands in the image.
    glm::ivec2 pixelOf(glm::vec3 world) const
    {
        // Uses the matrices of the last setCamera call. For the overhead camera, (1, 0, 0) lands
        // at x = 1 / 3.46 = 0.289 in device coordinates, which is pixel (0.289 * 0.5 + 0.5) * 64 =
        // 41. A point outside the view gives a pixel that Image::at must not be given.
        const glm::vec4 clip = projection * view * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc * 0.5f + 0.5f) * static_cast<float>(imageSize));
    }

    std::unique_ptr<Shader> program;
    std::string buildOutput;
    GLuint framebuffer = 0;
    std::array<GLuint, 3> outputs{};
    GLuint depth = 0;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint spotMap = 0;
    std::array<GLuint, 2> pointMaps{};
    GLuint diffuse = 0;
    GLuint strokes = 0;
    // The map the next render() binds: strokes or one that a test made. The fixture does not
    // delete it through this field, so a test deletes its own maps.
    GLuint boundTonalArtMap = 0;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    GLenum drawError = GL_NO_ERROR;
    // Plain copies in memory of what the two uniform blocks will hold; frameUniforms carries them
    // to GL inside render().
    CameraBlock cameraBlock;
    LightsBlock lights;
    std::optional<FrameUniforms> frameUniforms;
};

// Indices into the array render() returns, in the order of the target's colour attachments.
constexpr std::size_t lit = 0;
constexpr std::size_t hatched = 1;
constexpr std::size_t normals = 2;

// Mean and spread of one output's luminance over a square of pixels.
struct Statistics {
    float mean = 0.0f;
    float deviation = 0.0f;
};

// Covers (2 * radius + 1) squared pixels, 625 for a radius of 12. The square must lie inside the
// image: around the centre at 32 that radius reaches from 20 to 44. A flat patch has a deviation
// of 0, so the deviation tells strokes from an even grey.
Statistics statisticsAround(const Image& image, glm::ivec2 centre, int radius)
{
    std::vector<float> values;
    for (int y = centre.y - radius; y <= centre.y + radius; ++y)
        for (int x = centre.x - radius; x <= centre.x + radius; ++x)
            values.push_back(image.luminanceAt(x, y));
    Statistics result;
    for (float v : values)
        result.mean += v;
    result.mean /= static_cast<float>(values.size());
    for (float v : values)
        result.deviation += (v - result.mean) * (v - result.mean);
    result.deviation = std::sqrt(result.deviation / static_cast<float>(values.size()));
    return result;
}

TEST_F(SceneShaderTest, BuildsWithoutAnyMessage)
{
    EXPECT_NE(program->programId, 0u);
    // Stricter than linking alone: a program that links but prints anything to standard output
    // while being built fails here.
    EXPECT_EQ(buildOutput, "");
    GLint linked = GL_FALSE;
    glGetProgramiv(program->programId, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
}

TEST_F(SceneShaderTest, EveryUniformTheSystemSendsIsLive)
{
    const GLuint id = program->programId;
    // GL gives location -1 to a uniform the linked program does not use, and setting that location
    // is silently ignored. Without this check a uniform that had dropped out would go unnoticed.
    for (const char* name : {"model", "alpha", "controls", "nrTones", "material.diffuseColor",
                             "material.specularColor", "material.emissiveColor", "material.shininess"})
        EXPECT_NE(glGetUniformLocation(id, name), -1) << name;
    // Samplers sit on the units the frame binds their textures to.
    const std::vector<std::pair<std::string, int>> samplers = {
        {"spotLightsDepthMaps[0]", spotMapUnit},  {"pointLightsDepthMaps[0]", firstPointMapUnit},
        {"pointLightsDepthMaps[1]", firstPointMapUnit + 1}, {"diffuseMap", diffuseUnit},
        {"tonalArtMap", tonalArtMapUnit},         {"specularMap", specularUnit},
        {"normalMap", normalUnit},
    };
    for (const auto& [name, unit] : samplers) {
        const GLint location = glGetUniformLocation(id, name.c_str());
        ASSERT_NE(location, -1) << name;
        // Starts at -1, which is no valid unit, so a query that wrote nothing cannot pass for a
        // match.
        GLint boundUnit = -1;
        glGetUniformiv(id, location, &boundUnit);
        EXPECT_EQ(boundUnit, unit) << name;
    }
    // The camera and the lights come from the frame's blocks.
    std::vector<std::pair<std::string, std::string>> members = {
        {"viewProjection", "Camera"}, {"viewPos", "Camera"}, {"far_plane", "Lights"}, {"lightSpaceMatrix[0]", "Lights"}};
    for (const char* m : {"direction", "cutOff", "outerCutOff", "energy", "position", "constant", "linear",
                          "quadratic", "bias", "isActive"})
        members.emplace_back(member("spotLights", 0, m), "Lights");
    // Members of a uniform block have no location of their own, so they are looked up by their
    // place in the block and not with glGetUniformLocation.
    for (int j = 0; j < 2; ++j)
        for (const char* m : {"energy", "position", "constant", "linear", "quadratic", "bias", "isActive"})
            members.emplace_back(member("pointLights", j, m), "Lights");
    for (const auto& [name, block] : members) {
        const std::optional<BlockMemberPlace> place = blockMemberPlace(id, name);
        ASSERT_TRUE(place.has_value()) << name;
        EXPECT_EQ(blockNameOf(id, place->blockIndex), block) << name;
    }
    // Arrays are sized by the light counts: one spot light, two point lights.
    EXPECT_FALSE(blockMemberPlace(id, member("spotLights", 1, "energy")).has_value());
    // Index 2 is one past the last point light. Finding it would mean that the program's array is
    // larger than the two lights the fixture fills.
    EXPECT_FALSE(blockMemberPlace(id, member("pointLights", 2, "energy")).has_value());
    // What the fixture wrote is what the program reads.
    render();
    // The buffers get their contents only in render(), hence the draw just before. The values are
    // copied and not calculated, so exact equality is fair.
    EXPECT_EQ(blockVec3(id, "viewPos"), eye);
    EXPECT_EQ(blockFloat(id, "far_plane"), shadowFar);
    EXPECT_EQ(blockInt(id, member("spotLights", 0, "isActive")), 1);
}

TEST_F(SceneShaderTest, DrawsWithoutGlErrors)
{
    render();
    EXPECT_EQ(drawError, static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneShaderTest, SpotLightIsBrightInsideItsConeSoftAtTheEdgeAndDarkOutside)
{
    const auto images = render();
    // The cone meets the floor 4 units below the lamp: inner radius
    // 4 tan 8° = 0.56, outer radius 4 tan 20° = 1.46.
    const float inside = images[lit].luminanceAt(pixelOf({0, 0, 0}).x, pixelOf({0, 0, 0}).y);
    // One unit out is atan(1 / 4) = 14° off the axis, between the 8° and 20° limits. The point at
    // 2.2 is at about 29°, well outside the cone.
    const glm::ivec2 edgePixel = pixelOf({1.0f, 0.0f, 0.0f});
    const glm::ivec2 outsidePixel = pixelOf({2.2f, 0.0f, 0.0f});
    const float edge = images[lit].luminanceAt(edgePixel.x, edgePixel.y);
    const float outside = images[lit].luminanceAt(outsidePixel.x, outsidePixel.y);
    EXPECT_GT(inside, 0.5f);
    // Outside the cone only the faint light bounced off the room remains.
    EXPECT_LT(outside, 0.25f * inside);
    // The two margins together place the edge strictly between dark and bright, so a cone with a
    // hard rim fails whichever way the rim falls.
    EXPECT_GT(edge, outside + 0.05f);
    EXPECT_LT(edge, inside - 0.05f);
}

TEST_F(SceneShaderTest, SpotShadowDarkensWhatTheMapSeesBehindAnOccluder)
{
    // Occluder right at the lamp over the half of the map with u < 0.5.
    fillSpotMap(spotMap, 64, [](float u, float) { return u < 0.5f ? 0.0f : 1.0f; });
    // Both points are about 4° off the axis, inside the inner cone, so without the occluder they
    // would be lit alike. They map to u of about 0.40 and 0.60, more than six texels from the
    // split, where filtering across it does not reach.
    const glm::vec3 a(-0.3f, 0.0f, 0.0f);
    const glm::vec3 b(0.3f, 0.0f, 0.0f);
    const glm::vec4 aInMap = spotLightSpace() * glm::vec4(a, 1.0f);
    // Asks the light's own matrix which point falls in the blocked half, so the test does not
    // depend on which way the map's u axis runs over the floor.
    const bool aShadowed = (aInMap.x / aInMap.w) * 0.5f + 0.5f < 0.5f;
    const glm::vec3 shadowed = aShadowed ? a : b;
    const glm::vec3 open = aShadowed ? b : a;

    const auto images = render();
    const glm::ivec2 s = pixelOf(shadowed);
    const glm::ivec2 o = pixelOf(open);
    // About 32° off the axis, so the spot light does not reach it and it serves as the reference
    // for an unlit floor.
    const glm::ivec2 outside = pixelOf({2.5f, 0.0f, 0.0f});
    EXPECT_GT(images[lit].luminanceAt(o.x, o.y), 0.5f);
    // In the shadow only the light bounced off the room remains, as outside
    // the cone.
    EXPECT_NEAR(images[lit].luminanceAt(s.x, s.y), images[lit].luminanceAt(outside.x, outside.y), 0.01f);
}

TEST_F(SceneShaderTest, PointLightIsShadowedWhenItsCubeMapRecordsACloserSurface)
{
    // The spot light is switched off because it would light the same spot and hide the effect of
    // the cube map.
    setSpotLight(SpotSettings{glm::vec3(1.0f), 8.0f, 20.0f, false});
    setPointLight(0, glm::vec3(1.0f, 0.9f, 0.9f), true);
    // This point is sqrt(0.5² + 2² + 0.5²) = 2.12 units from the lamp. The 0.5 recorded later is
    // nearer by far more than the light's bias of 0.2, so the result does not hang on the bias.
    const glm::ivec2 below = pixelOf({0.5f, 0.0f, 0.5f});

    const auto open = render();
    fillCubeMap(pointMaps[0], 0.5f); // something half a unit from the lamp, all round
    const auto blocked = render();

    EXPECT_GT(open[lit].luminanceAt(below.x, below.y), 0.4f);
    EXPECT_LT(blocked[lit].luminanceAt(below.x, below.y), 0.25f * open[lit].luminanceAt(below.x, below.y));
}

struct DarkCase {
    const char* name;
    glm::vec3 energy;
    bool active;
};

// Adds the parameter through WithParamInterface because SceneShaderTest already derives from
// gtest's Test. TestWithParam would bring in a second Test base.
class SceneShaderDarkTest : public SceneShaderTest, public ::testing::WithParamInterface<DarkCase> {};

TEST_P(SceneShaderDarkTest, SceneIsDarkAndFiniteWhenTheLightsGiveNothing)
{
    const DarkCase dark = GetParam();
    setSpotLight(SpotSettings{dark.energy, 8.0f, 20.0f, dark.active});
    setPointLight(0, dark.energy, dark.active);
    setPointLight(1, dark.energy, dark.active);
    const auto images = render();
    // All three outputs are checked, since a division by a zero energy or brightness would show up
    // as NaN or infinity in any of them. The assertion stops at the first bad value and so avoids
    // up to 4096 messages per image.
    for (const Image& image : images)
        for (const Pixel& p : image.pixels)
            ASSERT_TRUE(std::isfinite(p.r) && std::isfinite(p.g) && std::isfinite(p.b) && std::isfinite(p.a));
    // Only the lit output has to be black. The normals, for one, keep their colour whatever the
    // lights do.
    for (const Pixel& p : images[lit].pixels)
        ASSERT_LT(displayLuminance(glm::vec3(p)), 0.01f);
}

// gtest accepts only letters, digits and underscores in these names, and each has to be unique.
INSTANTIATE_TEST_SUITE_P(Lights, SceneShaderDarkTest,
                         ::testing::Values(DarkCase{"off", glm::vec3(1.0f), false},
                                           DarkCase{"zeroEnergy", glm::vec3(0.0f), true},
                                           DarkCase{"offAndZero", glm::vec3(0.0f), false}),
                         [](const ::testing::TestParamInfo<DarkCase>& info) { return std::string(info.param.name); });

TEST_F(SceneShaderTest, NormalOutputIsTheViewSpaceNormal)
{
    // A camera looking down at 45 degrees sees the floor's up vector tilted.
    const glm::vec3 position(0.0f, 4.0f, 4.0f);
    setCamera(position, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const auto images = render();
    // The view matrix only turns and shifts, so its upper 3 x 3 part is enough to transform a
    // normal. Here it gives (0, 0.707, 0.707), stored in the output as (0.5, 0.854, 0.854).
    const glm::vec3 expected = glm::normalize(glm::mat3(view) * glm::vec3(0.0f, 1.0f, 0.0f));
    const Pixel encoded = images[normals].at(imageSize / 2, imageSize / 2);
    const glm::vec3 decoded = glm::vec3(encoded) * 2.0f - 1.0f;
    EXPECT_NEAR(decoded.x, expected.x, 1e-3f);
    EXPECT_NEAR(decoded.y, expected.y, 1e-3f);
    EXPECT_NEAR(decoded.z, expected.z, 1e-3f);
    EXPECT_FLOAT_EQ(encoded.a, 1.0f);
}

TEST_F(SceneShaderTest, WithoutHatchingTheHatchedOutputRepeatsTheLitColour)
{
    // The comparison is exact and covers every pixel and channel, so with hatching off both
    // outputs must carry the very same value, not merely a similar one.
    setControls(1, 0, 0, hatchingOff);
    const auto images = render();
    for (std::size_t i = 0; i < images[lit].pixels.size(); ++i)
        ASSERT_EQ(images[hatched].pixels[i], images[lit].pixels[i]) << i;
}

TEST_F(SceneShaderTest, MidToneIsDrawnWithFineStrokesOfTheTonalArtMap)
{
    setSpotLight(SpotSettings{glm::vec3(1.0f), 8.0f, 20.0f, false});
    setControls(1, 0, 0, hatchingOnly);
    // An emissive grey gives the unlit floor a known mid tone.
    setEmissive(0.4f);
    const auto images = render();
    const glm::ivec2 centre(imageSize / 2, imageSize / 2);
    // The tone is measured from the lit output and not assumed from the grey. The two bounds make
    // sure that it lies where both ink and paper should be visible.
    const float lightness = drawingLightness(images[lit].luminanceAt(centre.x, centre.y));
    ASSERT_GT(lightness, 0.25f);
    ASSERT_LT(lightness, 0.75f);

    // Strokes run along v (vertical in the texture, along the image's y), so
    // a row across them alternates between ink and paper within a few pixels.
    int changes = 0;
    float darkest = 1.0f;
    float lightest = 0.0f;
    for (int x = 8; x < imageSize - 8; ++x) {
        const float here = images[hatched].luminanceAt(x, centre.y);
        const float next = images[hatched].luminanceAt(x + 1, centre.y);
        darkest = std::min(darkest, here);
        lightest = std::max(lightest, here);
        // Counts each step between ink and paper. Crossing one whole stroke gives two, so the 8
        // required below mean about four strokes in the 48 pixels walked.
        if ((here < 0.5f) != (next < 0.5f))
            ++changes;
    }
    EXPECT_GT(lightest - darkest, 0.5f);
    EXPECT_GE(changes, 8);
    // Along a stroke the colour stays put.
    const Statistics alongStroke = [&] {
        // One column of the image, which follows a single stroke or a single gap. Either will do,
        // since only the spread of the values is judged and not their level.
        std::vector<float> column;
        Statistics s;
        for (int y = 8; y < imageSize - 8; ++y)
            column.push_back(images[hatched].luminanceAt(centre.x, y));
        for (float v : column)
            s.mean += v;
        s.mean /= static_cast<float>(column.size());
        for (float v : column)
            s.deviation += (v - s.mean) * (v - s.mean);
        s.deviation = std::sqrt(s.deviation / static_cast<float>(column.size()));
        return s;
    }();
    EXPECT_LT(alongStroke.deviation, 0.1f);
}

TEST_F(SceneShaderTest, StrokesAreInkOrPaperAndTheirShareFollowsTheTone)
{
    // Layers that are wholly paper (the lightest) or wholly ink: between
    // them the tone decides which share of the surface the darker layer's
    // strokes cover. Drawn as crisp ink or paper, never as a grey between.
    constexpr int tones = 4;
    // Tone 0 is all paper and every later tone all ink, so the only step from paper to ink lies
    // between layers 0 and 1.
    const GLuint steps = makeTonalArtMap(tones, 64, [](int tone, int, int) {
        return static_cast<unsigned char>(tone == 0 ? 255 : 0);
    });
    const GLuint paperMap = makeTonalArtMap(tones, 64, [](int, int, int) { return static_cast<unsigned char>(255); });
    const GLuint inkMap = makeTonalArtMap(tones, 64, [](int, int, int) { return static_cast<unsigned char>(0); });
    setSpotLight(SpotSettings{glm::vec3(1.0f), 8.0f, 20.0f, false});
    setControls(1, 0, 0, hatchingOnly);
    const glm::ivec2 centre(imageSize / 2, imageSize / 2);

    auto drawWith = [&](GLuint map, float grey) {
        setMaterial(true, map, tones);
        setEmissive(grey);  // after the material, which resets it
        return render();
    };
    // Paper and ink as the program draws them on this material: paper in
    // full light, ink where a dim tone lies past the all-ink layer.
    const float paper = drawWith(paperMap, 0.9f)[hatched].luminanceAt(centre.x, centre.y);
    const float ink = drawWith(inkMap, 0.3f)[hatched].luminanceAt(centre.x, centre.y);
    // The difference is the divisor for coverage below, so it has to be clearly positive before
    // the loop starts.
    ASSERT_GT(paper - ink, 0.5f);

    // Below any possible share, so the first grey passes the comparison with its predecessor.
    float previousInk = -1.0f;
    int partlyInked = 0;
    // The greys that reach from paper to ink, in steps fine enough to pass
    // several between layer 0 and layer 1.
    for (float grey = 0.7f; grey >= 0.2f; grey -= 0.0125f) {
        const auto drawn = drawWith(steps, grey);

        int inked = 0;
        int between = 0;
        for (int y = 0; y < imageSize; ++y)
            for (int x = 0; x < imageSize; ++x) {
                // Rescales the luminance so that paper gives 0 and ink gives 1. Above 0.5 a pixel
                // counts as inked; between 0.2 and 0.8 it counts as grey, which is allowed for a
                // small part of the image, such as the rims of strokes.
                const float coverage = (paper - drawn[hatched].luminanceAt(x, y)) / (paper - ink);
                inked += coverage > 0.5f ? 1 : 0;
                between += coverage > 0.2f && coverage < 0.8f ? 1 : 0;
            }
        const float pixels = static_cast<float>(imageSize * imageSize);
        const float inkShare = static_cast<float>(inked) / pixels;

        // The floor is seen straight on at one pattern scale: the coarse
        // scale draws alone, layer 0 (paper) against layer 1 (ink).
        const float lightness = drawingLightness(drawn[lit].luminanceAt(centre.x, centre.y));
        const ToneBlend tone = hatchingToneBlend(lightness, tones);
        // Before the first layer all is paper, so 0. Between layers 0 and 1 the ink covers the
        // darker layer's share: a darkerShare of 0.3 expects about 30 percent. From layer 1 on
        // both layers are ink, so 1.
        const float expected = tone.lighterLayer < 0 ? 0.0f : tone.lighterLayer == 0 ? tone.darkerShare : 1.0f;
        EXPECT_NEAR(inkShare, expected, 0.15f) << "grey " << grey << ", lightness " << lightness;
        EXPECT_LT(static_cast<float>(between) / pixels, 0.12f) << "grey " << grey << ": grey strokes";
        // The greys fall from step to step, so the ink must not shrink. The 0.02 leaves room for a
        // few pixels that flip at the threshold.
        EXPECT_GE(inkShare, previousInk - 0.02f) << "grey " << grey << ": less light drew less ink";
        previousInk = inkShare;
        partlyInked += expected > 0.1f && expected < 0.9f ? 1 : 0;
    }
    EXPECT_GE(partlyInked, 3) << "the greys missed the step between the two layers";
    // boundTonalArtMap still names this texture, so no render() may follow unless another map is
    // set first.
    glDeleteTextures(1, &steps);
    glDeleteTextures(1, &paperMap);
    glDeleteTextures(1, &inkMap);
}

TEST_F(SceneShaderTest, PastTheDarkestToneItsStrokesShowWhole)
{
    // Only the darkest layer holds ink. Past it the darkest tone is both the
    // lighter and the darker tone of the blend, so its strokes show whole;
    // the tone before it (paper here) must not show through.
    constexpr int tones = 4;
    // The last layer holds ink in green but, as makeTonalArtMap fills it, the paper of the tone
    // before in red. Reading the wrong channel past the darkest tone would therefore show up as
    // paper.
    const GLuint darkestOnly = makeTonalArtMap(tones, 64, [](int tone, int, int) {
        return static_cast<unsigned char>(tone == tones - 1 ? 0 : 255);
    });
    setSpotLight(SpotSettings{glm::vec3(1.0f), 8.0f, 20.0f, false});
    setControls(1, 0, 0, hatchingOnly);
    setMaterial(true, darkestOnly, tones);
    const glm::ivec2 centre(imageSize / 2, imageSize / 2);

    int pastTheDarkest = 0;
    for (float grey : {0.3f, 0.2f, 0.1f, 0.0f}) {
        setEmissive(grey);
        const auto drawn = render();
        const float lightness = drawingLightness(drawn[lit].luminanceAt(centre.x, centre.y));
        // Skips greys whose tone still lies before the last layer, where paper may rightly show.
        // The counter below makes sure that not all of them were skipped, which would leave
        // nothing tested.
        if (hatchingToneBlend(lightness, tones).lighterLayer != tones - 1)
            continue;
        ++pastTheDarkest;
        const Statistics patch = statisticsAround(drawn[hatched], centre, 12);
        EXPECT_LT(patch.mean, 0.35f) << "grey " << grey << ", lightness " << lightness << ": paper shows";
    }
    EXPECT_GE(pastTheDarkest, 1) << "no grey lay past the darkest tone";
    glDeleteTextures(1, &darkestOnly);
}

TEST_F(SceneShaderTest, WithoutATonalArtMapStrokesAreDrawnProcedurally)
{
    setSpotLight(SpotSettings{glm::vec3(1.0f), 8.0f, 20.0f, false});
    // The fixture's tonal art map stays bound and nrTones keeps its value, so it is the 0 for
    // hasDiffuse in the next call that tells the program to do without them.
    setMaterial(false, 0, 0);
    setControls(0, 0, 0, hatchingOnly);
    const glm::ivec2 centre(imageSize / 2, imageSize / 2);

    // Higher than the mean of a wholly white patch, so the first grey always passes the
    // comparison.
    float previousMean = 2.0f;
    for (float grey : {0.45f, 0.37f, 0.28f}) {
        setEmissive(grey);
        const auto images = render();
        const Statistics patch = statisticsAround(images[hatched], centre, 12);
        EXPECT_GT(patch.deviation, 0.08f) << "grey " << grey << ": no strokes";
        EXPECT_LT(patch.mean, previousMean) << "grey " << grey << ": darker light must draw darker";
        previousMean = patch.mean;
    }
}

TEST_F(SceneShaderTest, NormalMapTiltsTheShadingOnlyWhenFlaggedPresent)
{
    // A normal map tilting the floor well away from the lamp overhead.
    const glm::vec3 tilted = glm::normalize(glm::vec3(0.9f, 0.0f, 0.45f));
    const GLuint normalMap = makeColourTexture(glm::vec4(tilted * 0.5f + 0.5f, 1.0f));
    glActiveTexture(GL_TEXTURE0 + normalUnit);
    glBindTexture(GL_TEXTURE_2D, normalMap);
    const glm::ivec2 centre(imageSize / 2, imageSize / 2);

    // The normal map is already bound for this draw while its flag is 0, so the flat result also
    // shows that the flag alone decides whether the map counts.
    setControls(1, 0, 0, 2);
    const float flat = render()[lit].luminanceAt(centre.x, centre.y);
    setControls(1, 0, 1, 2);
    const auto bumped = render();
    EXPECT_LT(bumped[lit].luminanceAt(centre.x, centre.y), flat - 0.15f);
    // The contour pass sees the geometry, not the bumps.
    const glm::vec3 decoded = glm::vec3(bumped[normals].at(centre.x, centre.y)) * 2.0f - 1.0f;
    // From straight above, the floor's own normal points at the camera, which is z = 1 in view
    // space. The tilted one would give a clearly smaller z.
    EXPECT_NEAR(decoded.z, 1.0f, 1e-3f);
    glDeleteTextures(1, &normalMap);
}

TEST_F(SceneShaderTest, SpecularMapDecidesTheHighlight)
{
    // Lamp and eye both straight above the centre: the mirror direction.
    const GLuint shiny = makeColourTexture(glm::vec4(1.0f));
    const GLuint matte = makeColourTexture(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // The specular flag stays on for both draws, so the only difference between them is the
    // texture bound to the unit.
    setControls(1, 1, 0, 2);
    const glm::ivec2 centre(imageSize / 2, imageSize / 2);

    glActiveTexture(GL_TEXTURE0 + specularUnit);
    glBindTexture(GL_TEXTURE_2D, matte);
    const float withoutHighlight = render()[lit].luminanceAt(centre.x, centre.y);
    // render() left another unit active, and binding without selecting this one again would
    // replace the texture there.
    glActiveTexture(GL_TEXTURE0 + specularUnit);
    glBindTexture(GL_TEXTURE_2D, shiny);
    const float withHighlight = render()[lit].luminanceAt(centre.x, centre.y);
    EXPECT_GT(withHighlight, withoutHighlight + 0.05f);
    glDeleteTextures(1, &shiny);
    glDeleteTextures(1, &matte);
}

} // namespace
