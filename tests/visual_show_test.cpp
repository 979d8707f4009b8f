// Visual checks on real frames of the show, composed by the demo's own frame
// code in a hidden window: each layer is judged by rendering the same moment
// with and without it, so a broken layer (a pass that draws nothing, a
// combine that ignores its input) fails. Needs the baked scene data.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "gl/Gl.h"
#include "app/Globals.h"
#include "camera/Camera.h"
#include "capture/CaptureSession.h"
#include "support/ShowPlayerTest.h"
#include "render/Scene.h"
#include "render/SceneAssembly.h"
#include "shaders/Shader.h"

namespace {

// Small frames keep the checks fast on a software rasteriser; below this
// size the dust motes are smaller than a pixel and vanish.
constexpr int frameWidth = 640;
constexpr int frameHeight = 360;
// The show is played up to shortly before the moment at a coarse step
// without drawing, then the last frames are drawn at the demo's pace.
constexpr int drawnFrames = 3;

// Moments of the show (seconds) and why.
constexpr double beamTime = 8.0;       // the skylight's beam with its dust
constexpr double lanternTime = 38.0;   // both lanterns up: the second from 34.5 s, over 3 s
constexpr double contourTime = 53.0;   // ink contours at full strength, no hatching
constexpr double hatchingTime = 79.5;  // fully hatched, no contours

// What counts as a visible change of a pixel's luminance (0 ... 1): well
// above the rounding of 8-bit colour, well below any layer's effect.
constexpr float visibleChange = 0.02f;
constexpr float dustChange = 0.03f;       // a mote over the scene behind it
constexpr float inkChange = 0.1f;         // a contour darkens the surface under it
// Expected strength of each layer, with a wide margin below what the show
// gives (measured: axis gain 0.6, lanterns 0.1 to 0.4, hatched detail 2.8x).
constexpr float minimumAxisGain = 0.08f;  // mean brightening along the beam's axis
constexpr float minimumLanternsLight = 0.1f;
constexpr float minimumOneLanternLight = 0.01f;
constexpr double minimumStrokeDetail = 0.02;
constexpr double minimumStrokeGain = 2.0; // hatched detail over the plain image's
constexpr int minimumDustPoints = 20;
// Mid-tones, where hatching must show strokes (not white, not solid).
constexpr float darkestMidTone = 0.25f;
constexpr float brightestMidTone = 0.75f;

// Clip planes of the viewer's projection, for linear depth.
constexpr float nearPlane = cameraNearPlane;
constexpr float farPlane = cameraFarPlane;

float luminance(const FrameImage& image, int x, int y)
{
    const std::uint8_t* p = image.pixel(x, y);
    return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f;
}

std::vector<float> luminances(const FrameImage& image)
{
    std::vector<float> values(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            values[static_cast<std::size_t>(y) * image.width + x] = luminance(image, x, y);
    return values;
}

float meanOf(const std::vector<float>& values)
{
    return std::accumulate(values.begin(), values.end(), 0.0f) / static_cast<float>(values.size());
}

GLuint linkProgram(const char* vertex, const char* fragment)
{
    const GLuint program = glCreateProgram();
    for (auto [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex},
                                std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, fragment}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    return program;
}

// Draws the full-screen quad black with alpha 0: the volumetric pass with
// this program adds nothing.
GLuint blackProgram()
{
    return linkProgram("#version 440 core\nlayout(location = 0) in vec3 position;\n"
                       "void main() { gl_Position = vec4(position, 1.0); }\n",
                       "#version 440 core\nout vec4 colour;\nvoid main() { colour = vec4(0.0); }\n");
}

// Copies sample 0 of a multisampled depth texture into a float image, with
// a triangle that covers the target (no vertex data).
GLuint depthCopyProgram()
{
    return linkProgram("#version 440 core\n"
                       "void main() { vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);\n"
                       "              gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }\n",
                       "#version 440 core\nuniform sampler2DMS depth;\nout float value;\n"
                       "void main() { value = texelFetch(depth, ivec2(gl_FragCoord.xy), 0).r; }\n");
}

// The demo keeps process-wide state (light indices, the program cache, the
// shared quad), so one process loads it once (see ShowPlayerTest).
class VisualShow : public ShowPlayerTest<frameWidth, frameHeight, drawnFrames> {
protected:
    // Linear view depth of the scene pass, rows top first.
    std::vector<float> sceneDepth()
    {
        GLuint texture = 0, framebuffer = 0, vertexArray = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_R32F, frameWidth, frameHeight);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glViewport(0, 0, frameWidth, frameHeight);
        const GLuint program = depthCopyProgram();
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, scene().scenePass.target.depthTexture);
        glUniform1i(glGetUniformLocation(program, "depth"), 0);
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glEnable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        std::vector<float> raw(static_cast<std::size_t>(frameWidth) * frameHeight);
        glReadPixels(0, 0, frameWidth, frameHeight, GL_RED, GL_FLOAT, raw.data());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // Leave GL as the demo expects it: its program cache and framebuffer 0.
        glBindVertexArray(0);
        glUseProgram(currentProgram);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
        glDeleteProgram(program);

        std::vector<float> linear(raw.size());
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x) {
                const float ndc = 2.0f * raw[static_cast<std::size_t>(frameHeight - 1 - y) * frameWidth + x] - 1.0f;
                linear[static_cast<std::size_t>(y) * frameWidth + x] =
                    2.0f * nearPlane * farPlane / (farPlane + nearPlane - ndc * (farPlane - nearPlane));
            }
        return linear;
    }

    // Pixel of a world point in the frame (top row 0); false when behind
    // the camera or outside the frame.
    bool project(const glm::vec3& world, int& x, int& y)
    {
        const glm::vec4 clip = camera().projection * camera().view * glm::vec4(world, 1.0f);
        if (clip.w <= 0.0f)
            return false;
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        x = static_cast<int>((ndc.x * 0.5f + 0.5f) * frameWidth);
        y = static_cast<int>((0.5f - ndc.y * 0.5f) * frameHeight);
        return x >= 0 && x < frameWidth && y >= 0 && y < frameHeight;
    }
};


std::size_t at(int x, int y)
{
    return static_cast<std::size_t>(y) * frameWidth + x;
}

TEST_F(VisualShow, TheBeamIsBrighterWithTheVolumetricPassThanWithout)
{
    const FrameImage lit = frameAt(beamTime);
    SpotLight& skylight = scene().lightManager->spotLights.at(0);
    ASSERT_TRUE(skylight.isActive);

    Shader& volumetric = scene().volumetricPass.lighting->shader;
    const GLuint realProgram = volumetric.programId;
    volumetric.programId = blackProgram();
    const FrameImage withoutVolume = recomposed();
    volumetric.programId = realProgram;

    const std::vector<float> with = luminances(lit);
    const std::vector<float> without = luminances(withoutVolume);

    // Along the cone's axis, in the air between the skylight and the floor.
    float axisGain = 0.0f;
    int axisSamples = 0;
    const glm::vec3 axis = glm::normalize(skylight.parameters.direction);
    for (float distance = 2.0f; distance <= 16.0f; distance += 1.0f) {
        int x = 0, y = 0;
        if (!project(skylight.parameters.position + axis * distance, x, y))
            continue;
        axisGain += with[at(x, y)] - without[at(x, y)];
        ++axisSamples;
    }
    ASSERT_GE(axisSamples, 5) << "the beam's axis is not in view at " << beamTime << " s";
    EXPECT_GT(axisGain / axisSamples, minimumAxisGain) << "the air in the beam is not lit by the volumetric pass";

    // The glow stays in the beam: most of the frame is untouched.
    int changed = 0;
    for (std::size_t i = 0; i < with.size(); ++i)
        changed += std::fabs(with[i] - without[i]) > visibleChange ? 1 : 0;
    EXPECT_LT(changed, static_cast<int>(with.size()) / 2) << "the volumetric pass brightens the whole frame";
    EXPECT_GT(changed, static_cast<int>(with.size()) / 50) << "the beam covers almost nothing";
}

TEST_F(VisualShow, DustPointsShowInsideTheBeam)
{
    const FrameImage lit = frameAt(beamTime);
    SpotLight& skylight = scene().lightManager->spotLights.at(0);
    ASSERT_TRUE(skylight.isActive && skylight.particlesEnabled);

    skylight.particlesEnabled = false;
    const FrameImage withoutDust = recomposed();
    skylight.particlesEnabled = true;
    Shader& volumetric = scene().volumetricPass.lighting->shader;
    const GLuint realProgram = volumetric.programId;
    volumetric.programId = blackProgram();
    const FrameImage withoutAnyBeam = recomposed();
    volumetric.programId = realProgram;

    const std::vector<float> with = luminances(lit);
    const std::vector<float> dustless = luminances(withoutDust);
    const std::vector<float> beamless = luminances(withoutAnyBeam);

    // The beam's footprint in the frame: where the volumetric glow shows,
    // widened by a few pixels.
    constexpr int widen = 3;
    std::vector<bool> beam(with.size(), false);
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x) {
            if (dustless[at(x, y)] - beamless[at(x, y)] <= visibleChange)
                continue;
            for (int dy = -widen; dy <= widen; ++dy)
                for (int dx = -widen; dx <= widen; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && nx < frameWidth && ny >= 0 && ny < frameHeight)
                        beam[at(nx, ny)] = true;
                }
        }

    int dustPixels = 0;
    int dustInBeam = 0;
    int separatePoints = 0; // dust pixels brighter than their dust-free left and upper neighbours
    for (int y = 1; y < frameHeight; ++y)
        for (int x = 1; x < frameWidth; ++x) {
            const std::size_t i = at(x, y);
            if (with[i] - dustless[i] <= dustChange)
                continue;
            ++dustPixels;
            dustInBeam += beam[i] ? 1 : 0;
            const bool startsPoint = with[at(x - 1, y)] - dustless[at(x - 1, y)] <= dustChange &&
                                     with[at(x, y - 1)] - dustless[at(x, y - 1)] <= dustChange;
            separatePoints += startsPoint ? 1 : 0;
        }
    EXPECT_GE(separatePoints, minimumDustPoints) << "too few dust points (" << dustPixels << " dust pixels)";
    EXPECT_GE(dustInBeam, dustPixels * 8 / 10) << dustInBeam << " of " << dustPixels << " dust pixels in the beam";
}

TEST_F(VisualShow, BothLanternsLightTheRoomAfterTheirFadeIns)
{
    const FrameImage lit = frameAt(lanternTime);
    LightManager& lights = *scene().lightManager;
    ASSERT_EQ(lights.pointLights.size(), 2u);
    const float litMean = meanOf(luminances(lit));

    // Each lantern switched off alone, then both: each must have shown.
    auto meanWithLanterns = [&](bool first, bool second) {
        lights.pointLights[0].isActive = first;
        lights.pointLights[1].isActive = second;
        return meanOf(luminances(recomposed()));
    };
    const float withoutFirst = meanWithLanterns(false, true);
    const float withoutSecond = meanWithLanterns(true, false);
    const float dark = meanWithLanterns(false, false);
    meanWithLanterns(true, true);

    EXPECT_GT(litMean - dark, minimumLanternsLight) << "the lanterns barely light the room";
    EXPECT_GT(litMean - withoutFirst, minimumOneLanternLight) << "lantern 0 is not lit at " << lanternTime << " s";
    EXPECT_GT(litMean - withoutSecond, minimumOneLanternLight) << "lantern 1 is not lit at " << lanternTime << " s";
}

TEST_F(VisualShow, ContoursFollowDepthEdgesAndLeaveFlatWallsClean)
{
    const FrameImage inked = frameAt(contourTime);
    ASSERT_FLOAT_EQ(scene().contourBlend, 1.0f);
    ASSERT_FLOAT_EQ(scene().hatchingBlend, 0.0f);
    const std::vector<float> depth = sceneDepth();
    scene().contourBlend = 0.0f;
    const FrameImage clean = recomposed();
    scene().contourBlend = 1.0f;

    const std::vector<float> with = luminances(inked);
    const std::vector<float> without = luminances(clean);
    std::vector<bool> ink(with.size());
    for (std::size_t i = 0; i < with.size(); ++i)
        ink[i] = without[i] - with[i] > inkChange;

    // Depth edges: a neighbour more than 10 % nearer or farther.
    // Flat: inverse depth is affine on a plane, so its second differences
    // vanish over the whole neighbourhood.
    constexpr int flatRadius = 3;
    constexpr float edgeJump = 0.1f;
    constexpr float flatTolerance = 1e-3f;
    auto inverseDepth = [&](int x, int y) { return 1.0f / depth[at(x, y)]; };
    int edges = 0, inkedEdges = 0, flats = 0, inkedFlats = 0;
    for (int y = flatRadius + 1; y < frameHeight - flatRadius - 1; ++y)
        for (int x = flatRadius + 1; x < frameWidth - flatRadius - 1; ++x) {
            const float z = depth[at(x, y)];
            const float right = depth[at(x + 1, y)], below = depth[at(x, y + 1)];
            const bool edge = std::fabs(right - z) > edgeJump * std::min(z, right) ||
                              std::fabs(below - z) > edgeJump * std::min(z, below);
            if (edge) {
                ++edges;
                bool inkNear = false;
                for (int dy = -1; dy <= 2 && !inkNear; ++dy)
                    for (int dx = -1; dx <= 2 && !inkNear; ++dx)
                        inkNear = ink[at(x + dx, y + dy)];
                inkedEdges += inkNear ? 1 : 0;
                continue;
            }
            bool flat = true;
            const float w = inverseDepth(x, y);
            for (int dy = -flatRadius; dy <= flatRadius && flat; ++dy)
                for (int dx = -flatRadius; dx <= flatRadius && flat; ++dx) {
                    const int cx = x + dx, cy = y + dy;
                    const float ddx = inverseDepth(cx - 1, cy) - 2.0f * inverseDepth(cx, cy) + inverseDepth(cx + 1, cy);
                    const float ddy = inverseDepth(cx, cy - 1) - 2.0f * inverseDepth(cx, cy) + inverseDepth(cx, cy + 1);
                    flat = std::fabs(ddx) < flatTolerance * w && std::fabs(ddy) < flatTolerance * w;
                }
            if (flat) {
                ++flats;
                inkedFlats += ink[at(x, y)] ? 1 : 0;
            }
        }
    ASSERT_GE(edges, 100) << "no depth edges in view at " << contourTime << " s";
    ASSERT_GE(flats, 2000) << "no flat surfaces in view at " << contourTime << " s";
    EXPECT_GE(inkedEdges, edges / 2) << inkedEdges << " of " << edges << " depth-edge pixels inked";
    EXPECT_LE(inkedFlats, flats / 50) << inkedFlats << " of " << flats << " flat pixels inked";
}

TEST_F(VisualShow, FullHatchingDrawsStrokesInMidTones)
{
    const FrameImage hatched = frameAt(hatchingTime);
    ASSERT_FLOAT_EQ(scene().hatchingBlend, 1.0f);
    ASSERT_FLOAT_EQ(scene().contourBlend, 0.0f);
    scene().hatchingBlend = 0.0f;
    const FrameImage plain = recomposed();
    scene().hatchingBlend = 1.0f;

    const std::vector<float> strokes = luminances(hatched);
    const std::vector<float> shaded = luminances(plain);
    // High-frequency energy: how far a pixel stands from its 3 x 3 mean.
    auto detail = [](const std::vector<float>& image, int x, int y) {
        float sum = 0.0f;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                sum += image[at(x + dx, y + dy)];
        return std::fabs(image[at(x, y)] - sum / 9.0f);
    };
    double hatchedEnergy = 0.0, plainEnergy = 0.0;
    int midTones = 0;
    for (int y = 1; y < frameHeight - 1; ++y)
        for (int x = 1; x < frameWidth - 1; ++x) {
            const float tone = shaded[at(x, y)];
            if (tone < darkestMidTone || tone > brightestMidTone)
                continue;
            ++midTones;
            hatchedEnergy += detail(strokes, x, y);
            plainEnergy += detail(shaded, x, y);
        }
    ASSERT_GE(midTones, frameWidth * frameHeight / 10) << "hardly any mid-tones in view at " << hatchingTime << " s";
    hatchedEnergy /= midTones;
    plainEnergy /= midTones;
    EXPECT_GT(hatchedEnergy, minimumStrokeDetail) << "no strokes in the mid-tones";
    EXPECT_GT(hatchedEnergy, minimumStrokeGain * plainEnergy) << "hatched " << hatchedEnergy << " vs plain " << plainEnergy;
}

} // namespace
