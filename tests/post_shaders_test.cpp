// The full-screen programs of the frame on the real driver: blur
// ("simple_blur_fs.txt"), contours ("contouring_fs.txt"), combine
// ("2tex_combine_fs.txt"), all over "base_vs.txt", and the volumetric light
// ("vol_vs.txt", "vol_fs.txt"). Each builds silently, keeps every uniform the
// frame sends, and turns small fixtures into the expected pixels.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "gl/FullScreenQuad.h"
#include "render/FrameUniforms.h"
#include "shaders/Shader.h"
#include "shaders/UniformBlocks.h"
#include "support/BlockMembers.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"

namespace {

constexpr int imageSize = 64;
constexpr int samples = 4;
constexpr float degreesToRadians = 0.017453292f;
// The camera's lens and the depth range the contour pass is given.
constexpr float cameraNear = 0.1f;
constexpr float cameraFar = 120.0f;
constexpr float contourNear = 0.1f;
constexpr float contourFar = 10.0f;

void makeCurrent(const Shader& shader)
{
    glUseProgram(shader.programId);
    currentProgram = shader.programId;
}

struct BuiltProgram {
    std::unique_ptr<Shader> shader;
    std::string messages;
};

BuiltProgram build(const std::string& vertex, const std::string& fragment)
{
    StdoutCapture capture;
    BuiltProgram built;
    built.shader = std::make_unique<Shader>(vertex, fragment);
    built.messages = capture.text();
    return built;
}

// A float colour target to draw a pass into and read it back.
class ReadbackTarget {
public:
    ReadbackTarget()
    {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, imageSize, imageSize, 0, GL_RGBA, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~ReadbackTarget()
    {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &colour);
    }
    ReadbackTarget(const ReadbackTarget&) = delete;
    ReadbackTarget& operator=(const ReadbackTarget&) = delete;

    // Runs the current program over the whole target, as the frame does
    // (depth test and blending off), and reads the result.
    std::vector<glm::vec4> drawQuadAndRead()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, imageSize, imageSize);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        FullScreenQuad().draw();
        drawError = glGetError();
        std::vector<glm::vec4> pixels(imageSize * imageSize);
        glReadPixels(0, 0, imageSize, imageSize, GL_RGBA, GL_FLOAT, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    }

    GLenum drawError = GL_NO_ERROR;

private:
    GLuint framebuffer = 0;
    GLuint colour = 0;
};

glm::vec4 at(const std::vector<glm::vec4>& pixels, int x, int y)
{
    return pixels[static_cast<std::size_t>(y * imageSize + x)];
}

// A multisampled framebuffer with one colour and optionally a depth
// texture, as the scene target holds them.
class MultisampledImage {
public:
    explicit MultisampledImage(bool withDepth)
    {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, colour);
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA, imageSize, imageSize, GL_TRUE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, colour, 0);
        if (withDepth) {
            glGenTextures(1, &depth);
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, depth);
            glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_DEPTH_COMPONENT, imageSize, imageSize, GL_TRUE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D_MULTISAMPLE, depth, 0);
        }
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~MultisampledImage()
    {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &colour);
        if (depth != 0)
            glDeleteTextures(1, &depth);
    }
    MultisampledImage(const MultisampledImage&) = delete;
    MultisampledImage& operator=(const MultisampledImage&) = delete;

    void clear(glm::vec4 value, float depthValue = 1.0f)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, imageSize, imageSize);
        glClearColor(value.r, value.g, value.b, value.a);
        glClearDepth(depthValue);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearDepth(1.0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    bool complete = false;
};

GLuint makeTexture2D(const std::vector<glm::vec4>& texels, int size = imageSize)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_FLOAT, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void expectLive(const Shader& shader, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        EXPECT_NE(glGetUniformLocation(shader.programId, name.c_str()), -1) << name;
}

// ---------------------------------------------------------------- blur ---

class BlurShaderTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        blur = build("base_vs.txt", "simple_blur_fs.txt");
        target.emplace();
        std::vector<glm::vec4> texels(imageSize * imageSize, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        texels[static_cast<std::size_t>(spot.y * imageSize + spot.x)] = glm::vec4(1.0f);
        source = makeTexture2D(texels);
    }
    void TearDown() override { glDeleteTextures(1, &source); }

    std::vector<glm::vec4> blurAlong(glm::vec2 direction)
    {
        makeCurrent(*blur.shader);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, source);
        blur.shader->setInt("u_texture", 0);
        blur.shader->setVec2("dir", direction);
        return target->drawQuadAndRead();
    }

    const glm::ivec2 spot{32, 32};
    BuiltProgram blur;
    GLuint source = 0;
    std::optional<ReadbackTarget> target;
};

TEST_F(BlurShaderTest, BuildsSilentlyWithItsUniformsLive)
{
    EXPECT_EQ(blur.messages, "");
    expectLive(*blur.shader, {"u_texture", "dir"});
}

TEST_F(BlurShaderTest, SpreadsABrightTexelAlongTheGivenDirectionOnly)
{
    for (const glm::ivec2 axis : {glm::ivec2(1, 0), glm::ivec2(0, 1)}) {
        const auto pixels = blurAlong(glm::vec2(axis));
        ASSERT_EQ(target->drawError, static_cast<GLenum>(GL_NO_ERROR));
        const glm::ivec2 across(axis.y, axis.x);
        float along = 0.0f;
        for (int k = -6; k <= 6; ++k) {
            const glm::ivec2 p = spot + axis * k;
            along += at(pixels, p.x, p.y).r;
        }
        const glm::ivec2 one = spot + axis;
        const glm::ivec2 three = spot + axis * 3;
        const glm::ivec2 side = spot + across;
        EXPECT_LT(at(pixels, spot.x, spot.y).r, 0.5f);
        EXPECT_GT(at(pixels, one.x, one.y).r, 0.15f);
        EXPECT_GT(at(pixels, three.x, three.y).r, 0.0f);
        EXPECT_LT(at(pixels, three.x, three.y).r, at(pixels, one.x, one.y).r);
        EXPECT_EQ(at(pixels, side.x, side.y).r, 0.0f) << "nothing leaks across the direction";
        EXPECT_NEAR(along, 1.0f, 0.01f) << "the blur keeps the total";
    }
}

// ------------------------------------------------------------- contour ---

// A fixture program that draws view-space triangles with the scene
// program's normal encoding, to fill the contour pass's inputs.
const char* const geometryVertex = R"(#version 440 core
layout (location = 0) in vec3 position;
layout (location = 1) in vec3 viewNormal;
uniform mat4 projection;
out vec3 encodedNormal;
void main()
{
    encodedNormal = normalize(viewNormal) * 0.5 + 0.5;
    gl_Position = projection * vec4(position, 1.0);
}
)";

const char* const geometryFragment = R"(#version 440 core
in vec3 encodedNormal;
out vec4 normalOut;
void main() { normalOut = vec4(encodedNormal, 1.0); }
)";

GLuint compileFixtureProgram(const char* vertexSource, const char* fragmentSource)
{
    const GLuint program = glCreateProgram();
    for (const auto& [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertexSource},
                                       std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, fragmentSource}}) {
        const GLuint stage = glCreateShader(type);
        glShaderSource(stage, 1, &source, nullptr);
        glCompileShader(stage);
        glAttachShader(program, stage);
        glDeleteShader(stage);
    }
    glLinkProgram(program);
    return program;
}

struct Triangle {
    std::array<glm::vec3, 3> corners;
};

// Two triangles of a quad given by four corners in order around it.
void addQuad(std::vector<Triangle>& triangles, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d)
{
    triangles.push_back({{a, b, c}});
    triangles.push_back({{a, c, d}});
}

class ContourShaderTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // The show's line width, from the "Drawing" block.
        drawing.emplace();
        contour = build("base_vs.txt", "contouring_fs.txt");
        geometryProgram = compileFixtureProgram(geometryVertex, geometryFragment);
        scene.emplace(true);
        target.emplace();
        ASSERT_TRUE(scene->complete);
    }
    void TearDown() override { glDeleteProgram(geometryProgram); }

    // Draws the triangles (view space, normals from their winding facing the
    // camera) into the multisampled depth and normal images.
    void drawScene(const std::vector<Triangle>& triangles)
    {
        std::vector<float> vertices;
        for (const Triangle& t : triangles) {
            glm::vec3 normal = glm::normalize(glm::cross(t.corners[1] - t.corners[0], t.corners[2] - t.corners[0]));
            if (normal.z < 0.0f)
                normal = -normal;
            for (const glm::vec3& corner : t.corners)
                vertices.insert(vertices.end(), {corner.x, corner.y, corner.z, normal.x, normal.y, normal.z});
        }
        GLuint vao = 0;
        GLuint vbo = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));

        scene->clear(glm::vec4(0.1f, 0.1f, 0.1f, 1.0f));
        glBindFramebuffer(GL_FRAMEBUFFER, scene->framebuffer);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(geometryProgram);
        currentProgram = geometryProgram;
        const glm::mat4 projection = glm::perspective(60.0f * degreesToRadians, 1.0f, cameraNear, cameraFar);
        glUniformMatrix4fv(glGetUniformLocation(geometryProgram, "projection"), 1, GL_FALSE, &projection[0][0]);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 6));
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The contour pass as the frame runs it; returns the ink (red).
    std::vector<float> contours()
    {
        makeCurrent(*contour.shader);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, scene->depth);
        contour.shader->setInt("depthInformation", 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, scene->colour);
        contour.shader->setInt("normalInformation", 1);
        contour.shader->setFloat("nearZ", contourNear);
        contour.shader->setFloat("farZ", contourFar);
        contour.shader->setInt("MSCount", samples);
        const auto pixels = target->drawQuadAndRead();
        EXPECT_EQ(target->drawError, static_cast<GLenum>(GL_NO_ERROR));
        std::vector<float> ink;
        for (const glm::vec4& p : pixels)
            ink.push_back(p.r);
        return ink;
    }

    static float inkAt(const std::vector<float>& ink, int x, int y) { return ink[static_cast<std::size_t>(y * imageSize + x)]; }

    static float maxInkInColumns(const std::vector<float>& ink, int firstColumn, int lastColumn)
    {
        float most = 0.0f;
        for (int y = 0; y < imageSize; ++y)
            for (int x = firstColumn; x <= lastColumn; ++x)
                most = std::max(most, inkAt(ink, x, y));
        return most;
    }

    std::optional<FrameUniforms> drawing;
    BuiltProgram contour;
    GLuint geometryProgram = 0;
    std::optional<MultisampledImage> scene;
    std::optional<ReadbackTarget> target;
};

TEST_F(ContourShaderTest, BuildsSilentlyWithItsUniformsLive)
{
    EXPECT_EQ(contour.messages, "");
    // "farZ" is still sent, but the viewer's far plane is taken as infinite.
    expectLive(*contour.shader, {"depthInformation", "normalInformation", "nearZ", "MSCount"});
}

TEST_F(ContourShaderTest, NoLinesOnAFlatSurfaceSeenAtAGrazingAngle)
{
    // A wall leaning back by 48 degrees (z = -3 - 1.11 y) fills the whole
    // view (it may not lean further and still meet the corner rays); its
    // depth runs from 1.7 to 17 units but it is flat everywhere.
    std::vector<Triangle> wall;
    const float lean = std::tan(48.0f * degreesToRadians);
    addQuad(wall, {-30, -10, -3 + 10 * lean}, {30, -10, -3 + 10 * lean}, {30, 12, -3 - 12 * lean},
            {-30, 12, -3 - 12 * lean});
    drawScene(wall);
    const auto ink = contours();
    EXPECT_LT(maxInkInColumns(ink, 0, imageSize - 1), 0.05f);
}

TEST_F(ContourShaderTest, DepthStepIsInkedInALineTwoPixelsWide)
{
    // A far wall at z = -6 and, in front of its left half, a panel at z = -3
    // whose right edge lies on the image's centre line.
    std::vector<Triangle> step;
    addQuad(step, {-20, -20, -6}, {20, -20, -6}, {20, 20, -6}, {-20, 20, -6});
    addQuad(step, {-10, -10, -3}, {0, -10, -3}, {0, 10, -3}, {-10, 10, -3});
    drawScene(step);
    const auto ink = contours();
    const int edge = imageSize / 2; // first column of the far wall

    int inkedRows = 0;
    for (int y = 4; y < imageSize - 4; ++y) {
        // The last column of the panel and the first of the wall...
        if (inkAt(ink, edge - 1, y) > 0.5f && inkAt(ink, edge, y) > 0.5f)
            ++inkedRows;
    }
    EXPECT_EQ(inkedRows, imageSize - 8);
    // ...and nothing on either flat surface away from them.
    EXPECT_LT(maxInkInColumns(ink, 0, edge - 3), 0.05f);
    EXPECT_LT(maxInkInColumns(ink, edge + 2, imageSize - 1), 0.05f);
}

TEST_F(ContourShaderTest, ASmallDepthStepIsInkedNearlyFull)
{
    // A panel only 0.2 units in front of the wall behind it, six units away:
    // an object lying on a floor or standing before a wall. Its edge must be
    // as black as any silhouette, not a grey hint.
    std::vector<Triangle> step;
    addQuad(step, {-20, -20, -6}, {20, -20, -6}, {20, 20, -6}, {-20, 20, -6});
    addQuad(step, {-10, -10, -5.8f}, {0, -10, -5.8f}, {0, 10, -5.8f}, {-10, 10, -5.8f});
    drawScene(step);
    const auto ink = contours();
    const int edge = imageSize / 2;
    for (int y = 8; y < imageSize - 8; ++y)
        ASSERT_GT(std::max(inkAt(ink, edge - 1, y), inkAt(ink, edge, y)), 0.9f) << "row " << y;
}

TEST_F(ContourShaderTest, CreaseBetweenTwoFacesIsInked)
{
    // A ridge pointing at the camera: two faces meeting along x = 0 at
    // z = -4, each leaning back by half a unit per unit; same depth on both
    // sides of the ridge, normals 53 degrees apart.
    std::vector<Triangle> ridge;
    addQuad(ridge, {-20, -20, -14}, {0, -20, -4}, {0, 20, -4}, {-20, 20, -14});
    addQuad(ridge, {0, -20, -4}, {20, -20, -14}, {20, 20, -4 - 10}, {0, 20, -4});
    drawScene(ridge);
    const auto ink = contours();
    const int ridgeColumn = imageSize / 2;

    int inkedRows = 0;
    for (int y = 4; y < imageSize - 4; ++y) {
        float line = 0.0f;
        for (int x = ridgeColumn - 2; x <= ridgeColumn + 1; ++x)
            line = std::max(line, inkAt(ink, x, y));
        if (line > 0.5f)
            ++inkedRows;
    }
    EXPECT_EQ(inkedRows, imageSize - 8);
    EXPECT_LT(maxInkInColumns(ink, 0, ridgeColumn - 5), 0.05f);
    EXPECT_LT(maxInkInColumns(ink, ridgeColumn + 4, imageSize - 1), 0.05f);
}

TEST_F(ContourShaderTest, EmptyImageHasNoLines)
{
    drawScene({});
    const auto ink = contours();
    EXPECT_EQ(maxInkInColumns(ink, 0, imageSize - 1), 0.0f);
}

// ------------------------------------------------------------- combine ---

class CombineShaderTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // The show's paper, from the "Drawing" block.
        drawing.emplace();
        combine = build("base_vs.txt", "2tex_combine_fs.txt");
        litImage.emplace(false);
        hatchedImage.emplace(false);
        target.emplace();
        ASSERT_TRUE(litImage->complete && hatchedImage->complete);
        litImage->clear(litColour);
        hatchedImage->clear(hatchedColour);
        setContourInk(0.0f);
        setVolumetric(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    }
    void TearDown() override
    {
        glDeleteTextures(1, &volumetric);
        glDeleteTextures(1, &contourMask);
    }

    // The contour pass resolves its samples itself: its mask is one value
    // per pixel.
    void setContourInk(float ink)
    {
        if (contourMask != 0)
            glDeleteTextures(1, &contourMask);
        contourMask = makeTexture2D(std::vector<glm::vec4>(imageSize * imageSize, glm::vec4(ink, ink, ink, 1.0f)));
    }

    void setVolumetric(glm::vec4 value)
    {
        if (volumetric != 0)
            glDeleteTextures(1, &volumetric);
        volumetric = makeTexture2D(std::vector<glm::vec4>(imageSize * imageSize, value));
    }

    glm::vec4 combineCentre(float hatching, float contourStrength, int sampleCount = samples)
    {
        return at(combineAll(hatching, contourStrength, sampleCount), imageSize / 2, imageSize / 2);
    }

    std::vector<glm::vec4> combineAll(float hatching, float contourStrength, int sampleCount = samples)
    {
        makeCurrent(*combine.shader);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, litImage->colour);
        combine.shader->setInt("litRender", 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, hatchedImage->colour);
        combine.shader->setInt("tamRender", 1);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, volumetric);
        combine.shader->setInt("volumetricLights", 2);
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, contourMask);
        combine.shader->setInt("contourMask", 3);
        combine.shader->setFloat("blendMainTexture", hatching);
        combine.shader->setFloat("contourBlend", contourStrength);
        combine.shader->setInt("MSCount", sampleCount);
        combine.shader->setInt("volumetricDivisor", glowDivisor);
        const auto pixels = target->drawQuadAndRead();
        EXPECT_EQ(target->drawError, static_cast<GLenum>(GL_NO_ERROR));
        return pixels;
    }

    // Writes white into sample 0 of every pixel of an image, black elsewhere.
    void whiteInFirstSampleOnly(MultisampledImage& image)
    {
        const GLuint white = compileFixtureProgram(R"(#version 440 core
layout (location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)", R"(#version 440 core
out vec4 colour;
void main() { colour = vec4(1.0); }
)");
        image.clear(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        glBindFramebuffer(GL_FRAMEBUFFER, image.framebuffer);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_SAMPLE_MASK);
        glSampleMaski(0, 0x1u);
        glUseProgram(white);
        currentProgram = white;
        FullScreenQuad().draw();
        glDisable(GL_SAMPLE_MASK);
        glSampleMaski(0, ~0u);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteProgram(white);
    }

    const glm::vec4 litColour{0.8f, 0.2f, 0.1f, 1.0f};
    const glm::vec4 hatchedColour{0.1f, 0.3f, 0.9f, 1.0f};
    std::optional<FrameUniforms> drawing;
    BuiltProgram combine;
    std::optional<MultisampledImage> litImage;
    std::optional<MultisampledImage> hatchedImage;
    GLuint contourMask = 0;
    GLuint volumetric = 0;
    int glowDivisor = 1;  // the volumetric image at full size
    std::optional<ReadbackTarget> target;
};

float lumaOf(glm::vec4 colour)
{
    return 0.2126f * colour.r + 0.7152f * colour.g + 0.0722f * colour.b;
}

void expectColour(glm::vec4 actual, glm::vec3 expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
}

TEST_F(CombineShaderTest, BuildsSilentlyWithItsUniformsLive)
{
    EXPECT_EQ(combine.messages, "");
    expectLive(*combine.shader, {"litRender", "tamRender", "volumetricLights", "contourMask",
                                 "blendMainTexture", "contourBlend", "MSCount"});
}

TEST_F(CombineShaderTest, HalfSizeGlowStaysOnItsSurfaceAtSilhouettes)
{
    // The glow drawn at half size: pixel k stands for the scene pixel 2k.
    // The left half of the scene (a near surface) glows, the right half (a
    // far one) does not.
    constexpr int halfSize = imageSize / 2;
    constexpr int edge = imageSize / 2;  // first scene pixel of the far surface
    std::vector<glm::vec4> glow(halfSize * halfSize, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    for (int y = 0; y < halfSize; ++y)
        for (int x = 0; x < edge / 2; ++x)
            glow[static_cast<std::size_t>(y * halfSize + x)] = glm::vec4(1.0f);
    glDeleteTextures(1, &volumetric);
    volumetric = makeTexture2D(glow, halfSize);

    MultisampledImage depthImage(true);
    ASSERT_TRUE(depthImage.complete);
    struct Case {
        const char* name;
        float leftDepth;
        float rightDepth;
        float glowLastNearPixel;  // at edge - 1, halfway between glow pixels
    };
    const Case cases[] = {
        {"silhouette: no glow from the far surface's pixel", 0.2f, 0.9f, 1.0f},
        {"one surface: bilinear", 0.9f, 0.9f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        depthImage.clear(glm::vec4(0.0f), c.rightDepth);
        glBindFramebuffer(GL_FRAMEBUFFER, depthImage.framebuffer);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, edge, imageSize);
        glClearDepth(c.leftDepth);
        glClear(GL_DEPTH_BUFFER_BIT);
        glClearDepth(1.0);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        makeCurrent(*combine.shader);
        glActiveTexture(GL_TEXTURE4);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, depthImage.depth);
        combine.shader->setInt("sceneDepth", 4);
        glowDivisor = 2;
        const auto pixels = combineAll(0.0f, 0.0f);
        const int row = imageSize / 2;
        EXPECT_NEAR(at(pixels, edge - 2, row).g - litColour.g, 1.0f, 0.01f);
        EXPECT_NEAR(at(pixels, edge - 1, row).g - litColour.g, c.glowLastNearPixel, 0.02f);
        EXPECT_NEAR(at(pixels, edge, row).g - litColour.g, 0.0f, 0.01f);
        EXPECT_NEAR(at(pixels, edge + 1, row).g - litColour.g, 0.0f, 0.01f);
    }
}

TEST_F(CombineShaderTest, BlendPicksTheLitOrTheHatchedImageOrMixesThem)
{
    const float byte = 1.0f / 255.0f;
    expectColour(combineCentre(0.0f, 0.0f), glm::vec3(litColour), byte, "blend 0");
    expectColour(combineCentre(1.0f, 0.0f), glm::vec3(hatchedColour), byte, "blend 1");
    expectColour(combineCentre(0.5f, 0.0f), glm::vec3(litColour + hatchedColour) * 0.5f, byte, "blend 0.5");
}

TEST_F(CombineShaderTest, ContourMaskDarkensByTheContourBlend)
{
    setContourInk(1.0f);
    const glm::vec4 none = combineCentre(0.0f, 0.0f);
    const glm::vec4 half = combineCentre(0.0f, 0.5f);
    const glm::vec4 full = combineCentre(0.0f, 1.0f);
    expectColour(none, glm::vec3(litColour), 1.0f / 255.0f, "contours off leave the image");
    EXPECT_LT(full.r, 0.1f);
    EXPECT_LT(full.g, 0.1f);
    EXPECT_LT(full.b, 0.1f);
    EXPECT_LT(half.r, none.r);
    EXPECT_GT(half.r, full.r);
}

TEST_F(CombineShaderTest, ContoursInkThePixelWhateverTheHatchingBlend)
{
    // The ink goes over the mixed image: the drawing mixed in after it would
    // wash the lines out wherever hatching shows. Against the same pixel
    // without the mask (same blends, so the same wash), the mask darkens by
    // at least this share of the pixel's luma for each unit of ink it lays
    // (ink strength = mask value times contour blend); the ink is nearly
    // black, so laid fully it leaves well under a quarter.
    constexpr float darkeningPerInk = 0.75f;
    struct Case {
        float hatching;
        float contourStrength;
    };
    const Case cases[] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.5f}};
    for (const Case& c : cases) {
        const std::string what =
            "hatching " + std::to_string(c.hatching) + ", contour blend " + std::to_string(c.contourStrength);
        setContourInk(0.0f);
        const float without = lumaOf(combineCentre(c.hatching, c.contourStrength));
        setContourInk(1.0f);
        const float inked = lumaOf(combineCentre(c.hatching, c.contourStrength));
        ASSERT_GT(without, 0.2f) << what << ": the fixture's pixel must be light enough to show ink";
        EXPECT_GE(without - inked, darkeningPerInk * c.contourStrength * without)
            << what << ": luma " << without << " without the mask, " << inked << " under it";
    }
}

TEST_F(CombineShaderTest, VolumetricLightIsAddedOnTop)
{
    setVolumetric(glm::vec4(0.1f, 0.15f, 0.05f, 1.0f));
    expectColour(combineCentre(0.0f, 0.0f), glm::vec3(litColour) + glm::vec3(0.1f, 0.15f, 0.05f), 2.0f / 255.0f,
                 "lit plus glow");
}

TEST_F(CombineShaderTest, NoVolumetricLightWhenNoneWasDrawnThisFrame)
{
    // The image still holds an old frame's glow.
    setVolumetric(glm::vec4(0.1f, 0.15f, 0.05f, 1.0f));
    glowDivisor = 0;
    expectColour(combineCentre(0.0f, 0.0f), glm::vec3(litColour), 1.0f / 255.0f, "lit image alone");
}

TEST_F(CombineShaderTest, AnEmptyDarkFrameShowsTheClearColour)
{
    litImage->clear(glm::vec4(0.1f, 0.1f, 0.1f, 1.0f));
    hatchedImage->clear(glm::vec4(0.1f, 0.1f, 0.1f, 1.0f));
    for (float hatching : {0.0f, 0.4f, 1.0f})
        expectColour(combineCentre(hatching, 0.0f), glm::vec3(0.1f), 1.0f / 255.0f, "hatching " + std::to_string(hatching));
}

TEST_F(CombineShaderTest, UnderContoursTheLitImageTurnsIntoALightWashAndTheDrawingStays)
{
    // No ink in the mask: what changes is the ground the lines are drawn on.
    const glm::vec4 plain = combineCentre(0.0f, 0.0f);
    const glm::vec4 washed = combineCentre(0.0f, 1.0f);
    const glm::vec4 halfWashed = combineCentre(0.0f, 0.5f);
    // Lighter, and nearer grey paper: the red lit colour loses saturation.
    EXPECT_GT(lumaOf((washed)), lumaOf((plain)) + 0.2f);
    EXPECT_LT(washed.r - washed.b, 0.6f * (plain.r - plain.b));
    EXPECT_GT(lumaOf((halfWashed)), lumaOf((plain)));
    EXPECT_LT(lumaOf((halfWashed)), lumaOf((washed)));
    // The drawing is already paper and graphite: it is left as it is.
    expectColour(combineCentre(1.0f, 1.0f), glm::vec3(hatchedColour), 1.0f / 255.0f, "drawn under contours");
}

TEST_F(CombineShaderTest, ResolvesTheSampleCountItIsGiven)
{
    whiteInFirstSampleOnly(*litImage);
    EXPECT_NEAR(combineCentre(0.0f, 0.0f, samples).r, 0.25f, 0.01f) << "mean of four samples";
    EXPECT_NEAR(combineCentre(0.0f, 0.0f, 1).r, 1.0f, 0.01f) << "first sample only";
    // More samples than the image holds: only those it has.
    EXPECT_NEAR(combineCentre(0.0f, 0.0f, 16).r, 0.25f, 0.01f);
}

// ---------------------------------------------------------- volumetric ---

// A spot light hanging 6 units up and shining straight down, seen from the
// side by a camera 8 units away; the scene depth says nothing was drawn
// unless a test puts a surface in front.
class VolumetricShaderTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        volumetric = build("vol_vs.txt", "vol_fs.txt");
        sceneDepth.emplace(true);
        target.emplace();
        ASSERT_TRUE(sceneDepth->complete);
        sceneDepth->clear(glm::vec4(0.1f), 1.0f);
        glGenTextures(1, &spotMap);
        fillSpotMap([](float) { return 1.0f; });

        view = glm::lookAt(eye, glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        projection = glm::perspective(60.0f * degreesToRadians, 1.0f, cameraNear, cameraFar);
        // The lamp and camera as the frame's blocks hold them.
        SpotLightStd140& spot = lights.spotLights[0];
        spot.direction = lampDirection;
        spot.cutOff = std::cos(8.0f * degreesToRadians);
        spot.outerCutOff = std::cos(20.0f * degreesToRadians);
        spot.energy = glm::vec3(1.0f);
        spot.position = lamp;
        spot.constant = 1.0f;
        spot.linear = 0.0005f;
        spot.quadratic = 0.00005f;
        spot.bias = 0.000013f;
        spot.isActive = 1;
        lights.lightProjectionMatrix[0] = lampProjection();
        lights.lightViewMatrix[0] = lampView();
        lights.spotLightsVolume[0].hasVolume = 1;
        lights.spotLightsVolume[0].phi = 20000;
        lights.spotLightsVolume[0].tau = 0.01f;
        lights.spotLightsVolume[0].scale = 1.0f;  // the hall's
        cameraBlock.inverseView = glm::inverse(view);
        cameraBlock.inverseProjection = glm::inverse(projection);
        cameraBlock.viewProjection = projection * view;
        cameraBlock.viewPos = eye;
        cameraBlock.nearZ = cameraNear;
        cameraBlock.farZ = cameraFar;
        frameUniforms.emplace();
    }
    void TearDown() override { glDeleteTextures(1, &spotMap); }

    // The lamp's shadow view, with its lengths times `size`.
    static glm::mat4 lampProjection(float size = 1.0f)
    {
        return glm::perspective(40.0f * degreesToRadians, 1.0f, 0.01f * size, 100.0f * size);
    }
    glm::mat4 lampView(float size = 1.0f) const
    {
        return glm::lookAt(lamp * size, lamp * size + lampDirection, glm::vec3(0.0f, 0.0f, -1.0f));
    }

    // The lamp's shadow map, as the spot light sets it up; depthOf(u) gives
    // the depth of each column.
    template <typename Depth>
    void fillSpotMap(Depth depthOf)
    {
        const int size = 64;
        std::vector<float> depths(size * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                depths[static_cast<std::size_t>(y * size + x)] = depthOf((static_cast<float>(x) + 0.5f) / size);
        glBindTexture(GL_TEXTURE_2D, spotMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        const float border[] = {1.0f, 1.0f, 1.0f, 1.0f};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    std::vector<glm::vec4> render()
    {
        frameUniforms->camera.write(cameraBlock);
        frameUniforms->lights.write(lights);
        makeCurrent(*volumetric.shader);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, spotMap);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, sceneDepth->depth);
        auto pixels = target->drawQuadAndRead();
        EXPECT_EQ(target->drawError, static_cast<GLenum>(GL_NO_ERROR));
        return pixels;
    }

    glm::ivec2 pixelOf(glm::vec3 world) const
    {
        const glm::vec4 clip = projection * view * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc * 0.5f + 0.5f) * static_cast<float>(imageSize));
    }

    // Mean glow over a small square around where a point lands.
    float glowAround(const std::vector<glm::vec4>& pixels, glm::vec3 world) const
    {
        const glm::ivec2 centre = pixelOf(world);
        float sum = 0.0f;
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x)
                sum += at(pixels, centre.x + x, centre.y + y).r;
        return sum / 9.0f;
    }

    // The fixture's lamp, camera and attenuation with every length times
    // `size`; the air's lengths times `volumeScale`.
    void scaleWorld(float size, float volumeScale)
    {
        SpotLightStd140& spot = lights.spotLights[0];
        const glm::vec3 scaledEye = eye * size;
        spot.position = lamp * size;
        spot.linear = 0.0005f / size;
        spot.quadratic = 0.00005f / (size * size);
        lights.spotLightsVolume[0].scale = volumeScale;
        view = glm::lookAt(scaledEye, glm::vec3(0.0f, 2.0f, 0.0f) * size, glm::vec3(0.0f, 1.0f, 0.0f));
        projection = glm::perspective(60.0f * degreesToRadians, 1.0f, cameraNear * size, cameraFar * size);
        lights.lightProjectionMatrix[0] = lampProjection(size);
        lights.lightViewMatrix[0] = lampView(size);
        cameraBlock.inverseView = glm::inverse(view);
        cameraBlock.inverseProjection = glm::inverse(projection);
        cameraBlock.viewProjection = projection * view;
        cameraBlock.viewPos = scaledEye;
        cameraBlock.nearZ = cameraNear * size;
        cameraBlock.farZ = cameraFar * size;
    }

    const glm::vec3 eye{0.0f, 2.0f, 8.0f};
    const glm::vec3 lamp{0.0f, 6.0f, 0.0f};
    const glm::vec3 lampDirection{0.0f, -1.0f, 0.0f};
    const glm::vec3 inBeam{0.0f, 3.0f, 0.0f};
    const glm::vec3 besideBeam{3.0f, 3.0f, 0.0f};
    BuiltProgram volumetric;
    std::optional<MultisampledImage> sceneDepth;
    std::optional<ReadbackTarget> target;
    GLuint spotMap = 0;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    LightsBlock lights;
    CameraBlock cameraBlock;
    std::optional<FrameUniforms> frameUniforms;
};

TEST_F(VolumetricShaderTest, BuildsSilentlyWithItsUniformsLive)
{
    EXPECT_EQ(volumetric.messages, "");
    expectLive(*volumetric.shader, {"spotLightsDepthMaps[0]", "sceneDepth"});
    // The lamp and camera are read from the frame's blocks.
    struct BlockMember {
        std::string name;
        const char* block;
    };
    std::vector<BlockMember> members = {{"lightProjectionMatrix[0]", "Lights"}, {"lightViewMatrix[0]", "Lights"},
                                        {"inverseView", "Camera"}, {"inverseProjection", "Camera"},
                                        {"viewPos", "Camera"}};
    for (const char* m : {"direction", "cutOff", "outerCutOff", "energy", "position", "constant", "linear",
                          "quadratic", "bias", "isActive"})
        members.push_back({std::string("spotLights[0].") + m, "Lights"});
    for (const char* m : {"hasVolume", "phi", "tau"})
        members.push_back({std::string("spotLightsVolume[0].") + m, "Lights"});
    const GLuint program = volumetric.shader->programId;
    for (const BlockMember& member : members) {
        const std::optional<BlockMemberPlace> place = blockMemberPlace(program, member.name);
        ASSERT_TRUE(place.has_value()) << member.name;
        EXPECT_EQ(blockNameOf(program, place->blockIndex), member.block) << member.name;
    }
    // What the fixture wrote is what the program reads.
    render();
    EXPECT_EQ(blockInt(program, "spotLightsVolume[0].phi"), 20000);
    EXPECT_EQ(blockVec3(program, "viewPos"), eye);
    EXPECT_EQ(blockMat4(program, "lightViewMatrix[0]"), lampView());
}

TEST_F(VolumetricShaderTest, BeamGlowsInsideTheConeAndNowhereElse)
{
    const auto pixels = render();
    EXPECT_GT(glowAround(pixels, inBeam), 0.3f);
    EXPECT_EQ(glowAround(pixels, besideBeam), 0.0f);
    // Everything written is finite and marked as written.
    for (const glm::vec4& p : pixels) {
        ASSERT_TRUE(std::isfinite(p.r) && std::isfinite(p.g) && std::isfinite(p.b));
        ASSERT_EQ(p.a, 1.0f);
    }
}

TEST_F(VolumetricShaderTest, ShadowMapCutsTheBeam)
{
    // Something right under the lamp covers the half of its map with u < 0.5:
    // half of the beam is left, so it thins but stays.
    const auto open = render();
    fillSpotMap([](float u) { return u < 0.5f ? 0.0f : 1.0f; });
    const auto half = render();
    fillSpotMap([](float) { return 0.0f; });
    const auto blocked = render();
    EXPECT_LT(glowAround(half, inBeam), 0.9f * glowAround(open, inBeam));
    EXPECT_GT(glowAround(half, inBeam), 0.1f * glowAround(open, inBeam));
    EXPECT_LT(glowAround(blocked, inBeam), 0.01f);
}

TEST_F(VolumetricShaderTest, SurfaceInFrontOfTheBeamHidesIt)
{
    // A wall 3 units in front of the camera, well before the cone.
    const glm::vec4 wall = projection * glm::vec4(0.0f, 0.0f, -3.0f, 1.0f);
    sceneDepth->clear(glm::vec4(0.1f), wall.z / wall.w * 0.5f + 0.5f);
    const auto pixels = render();
    EXPECT_EQ(glowAround(pixels, inBeam), 0.0f);
}

struct DarkBeam {
    const char* name;
    void (*darken)(LightsBlock& lights);
};

class VolumetricDarkTest : public VolumetricShaderTest, public ::testing::WithParamInterface<DarkBeam> {};

TEST_P(VolumetricDarkTest, NoGlowAndNoNotANumber)
{
    GetParam().darken(lights);
    const auto pixels = render();
    for (const glm::vec4& p : pixels) {
        ASSERT_TRUE(std::isfinite(p.r) && std::isfinite(p.g) && std::isfinite(p.b));
        ASSERT_EQ(glm::vec3(p), glm::vec3(0.0f));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lamp, VolumetricDarkTest,
    ::testing::Values(DarkBeam{"inactive", [](LightsBlock& l) { l.spotLights[0].isActive = 0; }},
                      DarkBeam{"noVolume", [](LightsBlock& l) { l.spotLightsVolume[0].hasVolume = 0; }},
                      DarkBeam{"noPower", [](LightsBlock& l) { l.spotLightsVolume[0].phi = 0; }},
                      DarkBeam{"clearAir", [](LightsBlock& l) { l.spotLightsVolume[0].tau = 0.0f; }}),
    [](const ::testing::TestParamInfo<DarkBeam>& info) { return std::string(info.param.name); });

TEST_F(VolumetricShaderTest, DarkLampGivesNoGlow)
{
    lights.spotLights[0].energy = glm::vec3(0.0f);
    const auto dark = render();
    // A lamp without an axis has no cone to light.
    lights.spotLights[0].energy = glm::vec3(1.0f);
    lights.spotLights[0].direction = glm::vec3(0.0f);
    const auto noAxis = render();
    for (const auto* pixels : {&dark, &noAxis})
        for (const glm::vec4& p : *pixels) {
            ASSERT_TRUE(std::isfinite(p.r) && std::isfinite(p.g) && std::isfinite(p.b));
            ASSERT_EQ(glm::vec3(p), glm::vec3(0.0f));
        }
}

float meanGlowDifference(const std::vector<glm::vec4>& a, const std::vector<glm::vec4>& b)
{
    float sum = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i].r - b[i].r);
    return sum / static_cast<float>(a.size());
}

TEST_F(VolumetricShaderTest, TheSameBeamAtAnySizeGlowsAlikeWithItsVolumeScale)
{
    // A shaft whose lamp is a thousand times nearer or farther, with the
    // attenuation scaled to match (as a light fitted to a model has it):
    // the same picture when the air's lengths scale too.
    const auto hall = render();
    const float hallBeam = glowAround(hall, inBeam);
    ASSERT_GT(hallBeam, 0.3f);
    for (const float size : {0.001f, 1000.0f}) {
        SCOPED_TRACE(size);
        scaleWorld(size, size);
        const auto scaled = render();
        EXPECT_LT(meanGlowDifference(scaled, hall), 0.01f);
        EXPECT_NEAR(glowAround(scaled, inBeam * size), hallBeam, 0.02f);
        // With the hall's air the same beam is fog on the small one and
        // gone on the large one.
        scaleWorld(size, 1.0f);
        const auto hallAir = render();
        EXPECT_GT(meanGlowDifference(hallAir, hall), 0.05f);
    }
}

TEST_F(VolumetricShaderTest, LampColourTintsTheGlow)
{
    lights.spotLights[0].energy = glm::vec3(1.0f, 0.5f, 0.0f);
    const auto pixels = render();
    const glm::vec4 glow = at(pixels, pixelOf(inBeam).x, pixelOf(inBeam).y);
    EXPECT_GT(glow.r, glow.g);
    EXPECT_GT(glow.g, 0.0f);
    EXPECT_EQ(glow.b, 0.0f);
}

} // namespace
