// A person's own model shown on its own: imported as the dojo is, circled by
// the fitted orbit and drawn in ink and pencil on paper. Frames are drawn by
// the real driver and read back: the model sits in the middle of the frame
// at a size that reads, the same whatever its units, with ink lines and
// paper both there; a model with nothing to draw is refused.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "camera/Camera.h"
#include "capture/FrameReadback.h"
#include "content/ModelFileCheck.h"
#include "content/ModelReadAhead.h"
#include "lights/LightRig.h"
#include "lights/SLParticleSystem.h"
#include "render/LookFile.h"
#include "render/OwnModelLook.h"
#include "render/OwnModelScene.h"
#include "render/Scene.h"
#include "support/ForeignScenes.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

namespace {

// Small, and within the shared test window (256 x 256).
constexpr int frameWidth = 160;
constexpr int frameHeight = 90;
constexpr int frameSamples = 4;
constexpr float fieldOfView = 85.0f;  // the show's
// A second frame: the first draws the shadow maps before its lights move.
constexpr float frameStep = 1.0f / 30.0f;
// A pixel further than this from the paper in a channel belongs to the model.
constexpr int paperTolerance = 12;
// Ink: the contour colour and the darkest pencil.
constexpr int inkLevel = 70;

struct Box {
    int left = 0;
    int top = 0;
    int right = -1;  // inclusive; right < left when nothing was found
    int bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
};

bool isPaper(const FrameImage& image, int x, int y, const std::uint8_t* paper)
{
    const std::uint8_t* pixel = image.pixel(x, y);
    for (int channel = 0; channel < 3; ++channel)
        if (std::abs(pixel[channel] - paper[channel]) > paperTolerance)
            return false;
    return true;
}

// The bare paper: the key's light shaft falls from the upper left of the
// first view and leaves the lower right corner alone.
const std::uint8_t* paperCorner(const FrameImage& image)
{
    return image.pixel(image.width - 1, image.height - 1);
}

// Pencil and ink darken the paper; the light shaft only brightens it.
bool isDrawn(const FrameImage& image, int x, int y, const std::uint8_t* paper)
{
    const std::uint8_t* pixel = image.pixel(x, y);
    for (int channel = 0; channel < 3; ++channel)
        if (pixel[channel] < paper[channel] - paperTolerance)
            return true;
    return false;
}

// The box around every pixel drawn darker than the paper.
Box modelBox(const FrameImage& image)
{
    const std::uint8_t* paper = paperCorner(image);
    Box box{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (isDrawn(image, x, y, paper)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

class OwnScene : public GlTest {
protected:
    void TearDown() override
    {
        scene.reset();
        camera.reset();
    }

    // The model's scene fitted into a frame; empty refusal when it loaded.
    void load(const std::string& path, std::string& refusal, const OwnModelView& view = {})
    {
        StdoutCapture importLines;
        camera = std::make_unique<Camera>(fieldOfView, static_cast<float>(width) / height, 0.1f, 120.0f);
        ModelReadAhead read(path);
        read.driverReady();
        scene = buildOwnModelScene(*camera, {width, height, frameSamples}, read, view, refusal, &sphere);
    }

    FrameImage drawnFrame(const std::string& path, const OwnModelView& view = {})
    {
        std::string refusal;
        load(path, refusal, view);
        EXPECT_EQ(refusal, "");
        if (!scene)
            return {};
        return nextFrames();
    }

    // Two frames more of the loaded scene, the last read back.
    FrameImage nextFrames()
    {
        for (int frame = 0; frame < 2; ++frame) {
            camera->update(frameStep);
            scene->renderFrame(frameStep);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return readBackBuffer(width, height);
    }

    TempDir dir;
    int width = frameWidth;
    int height = frameHeight;
    std::unique_ptr<Camera> camera;
    std::unique_ptr<Scene> scene;
    ModelSphere sphere;
};

int darkPixels(const FrameImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* pixel = image.pixel(x, y);
            dark += (pixel[0] + pixel[1] + pixel[2]) / 3 < inkLevel ? 1 : 0;
        }
    return dark;
}

struct FramingCase {
    const char* description;
    ForeignScene (*write)(const std::string& folder);
};

void PrintTo(const FramingCase& testCase, std::ostream* out)
{
    *out << testCase.description;
}

const FramingCase framingCases[] = {
    {"Collada boxes, 8 units", [](const std::string& f) { return writeColladaMixes(f, 4.0f); }},
    {"OBJ boxes, 120 units", [](const std::string& f) { return writeObjBoxes(f, 200, 60.0f); }},
    {"glTF quads, 6 units", [](const std::string& f) { return writeGltfQuads(f, 3.0f); }},
};

class OwnSceneFraming : public OwnScene, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(OwnSceneFraming, ModelSitsInTheMiddleAtASizeThatReads)
{
    const FrameImage image = drawnFrame(GetParam().write(dir.path().string()).path);
    ASSERT_EQ(image.width, frameWidth);
    const Box box = modelBox(image);
    ASSERT_GE(box.right, box.left) << "nothing but paper in the frame";
    // What the model shows over the turn spans 80 % of the height at most:
    // at this angle the drawing spans half of it one way at least (a flat
    // model seen from above is thin the other), and stays inside the frame.
    SCOPED_TRACE("model drawn over x " + std::to_string(box.left) + ".." + std::to_string(box.right) + ", y " +
                 std::to_string(box.top) + ".." + std::to_string(box.bottom));
    EXPECT_GE(std::max(box.width(), box.height()), frameHeight / 2);
    EXPECT_GE(box.left, 1);
    EXPECT_GE(box.top, 1);
    EXPECT_LE(box.right, frameWidth - 2);
    EXPECT_LE(box.bottom, frameHeight - 2);
    // Centred over the turn; at one angle a model's drawing may lean a
    // little.
    EXPECT_NEAR(box.centreX(), frameWidth / 2.0, frameWidth * 0.1);
    EXPECT_NEAR(box.centreY(), frameHeight / 2.0, frameHeight * 0.15);
}

INSTANTIATE_TEST_SUITE_P(Formats, OwnSceneFraming, ::testing::ValuesIn(framingCases));

TEST_F(OwnScene, TinyAndHugeVersionsOfAModelAreFramedAlike)
{
    const FrameImage tiny = drawnFrame(writeColladaMixes((dir.path() / "tiny").string(), 0.004f).path);
    const Box tinyBox = modelBox(tiny);
    TearDown();
    const FrameImage huge = drawnFrame(writeColladaMixes((dir.path() / "huge").string(), 40000.0f).path);
    const Box hugeBox = modelBox(huge);
    ASSERT_GE(tinyBox.right, tinyBox.left) << "the tiny model is not drawn";
    ASSERT_GE(hugeBox.right, hugeBox.left) << "the huge model is not drawn";
    // Seven orders of magnitude apart, the same pixels within a pixel or two
    // of rounding.
    EXPECT_NEAR(tinyBox.left, hugeBox.left, 2);
    EXPECT_NEAR(tinyBox.right, hugeBox.right, 2);
    EXPECT_NEAR(tinyBox.top, hugeBox.top, 2);
    EXPECT_NEAR(tinyBox.bottom, hugeBox.bottom, 2);
    EXPECT_GE(tinyBox.height(), frameHeight / 4);
}

// Mean difference of two frames of one size within a box, 0 to 255.
double meanDifferenceOver(const FrameImage& a, const FrameImage& b, const Box& box)
{
    double sum = 0.0;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            for (int channel = 0; channel < 3; ++channel)
                sum += std::abs(a.pixel(x, y)[channel] - b.pixel(x, y)[channel]);
    return sum / (3.0 * box.width() * box.height());
}

TEST_F(OwnScene, TinyAndHugeVersionsOfAModelAreLitAlike)
{
    // Lit only: the light, its shadows and the fills, without strokes.
    OwnModelView lit;
    lit.look.hatchingBlend = 0.0f;
    lit.look.contourBlend = 0.0f;
    const auto litFrame = [&](const char* name, float extent) {
        TearDown();
        return drawnFrame(writeColladaMixes((dir.path() / name).string(), extent).path, lit);
    };
    const FrameImage middle = litFrame("middle", 4.0f);
    const FrameImage tiny = litFrame("tiny", 0.004f);
    const FrameImage huge = litFrame("huge", 40000.0f);
    ASSERT_EQ(middle.width, frameWidth);
    ASSERT_EQ(tiny.width, frameWidth);
    ASSERT_EQ(huge.width, frameWidth);
    // The shadow maps span the model at every size: no acne on the tiny one,
    // shadows and fill light on the huge one; what differs is rounding at
    // the edges and in spots of the shadows between the boxes, about 4 and
    // 1 levels a pixel of the model's box here. Counted over the model, not
    // the frame, so that the figure does not follow the framing. Maps over
    // the hall's fixed depth range differed by 4.5 times as much.
    const Box model = modelBox(middle);
    ASSERT_GE(model.right, model.left) << "the model is not drawn";
    EXPECT_LT(meanDifferenceOver(tiny, middle, model), 5.0);
    EXPECT_LT(meanDifferenceOver(huge, middle, model), 5.0);
}

// Pixels lighter than the bare paper: the light shaft's glow.
int brightenedPixels(const FrameImage& image)
{
    const std::uint8_t* paper = paperCorner(image);
    int brighter = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* pixel = image.pixel(x, y);
            bool lighter = false;
            for (int channel = 0; channel < 3; ++channel)
                lighter = lighter || pixel[channel] > paper[channel] + paperTolerance;
            brighter += lighter ? 1 : 0;
        }
    return brighter;
}

TEST_F(OwnScene, TheKeysShaftFromTheLookFileBrightensThePaperAlongItsConeAndItsDustIsDrawn)
{
    Look withShaft;
    withShaft.keyShaft = 0.25f;
    for (const float extent : {0.004f, 4.0f, 40000.0f}) {
        SCOPED_TRACE(extent);
        TearDown();
        const std::string folder = (dir.path() / std::to_string(extent)).string();
        const std::string path = writeColladaMixes(folder, extent).path;
        // Saved beside the model, read back as the programs read it.
        ASSERT_TRUE(writeLookFile(defaultLookPath(path), withShaft).written);
        OwnModelView view;
        view.look = readOwnModelLook(path, std::nullopt);
        EXPECT_EQ(view.look.keyShaft, withShaft.keyShaft);
        const FrameImage image = drawnFrame(path, view);
        ASSERT_EQ(image.width, frameWidth);
        const SpotLight& key = scene->lightManager->spotLights.front();
        EXPECT_TRUE(key.isActive && key.parameters.hasVolume);
        EXPECT_TRUE(key.particlesEnabled);
        // A band across the frame from the upper left: a good share of the
        // paper, far from all of it.
        const int pixels = frameWidth * frameHeight;
        EXPECT_GT(brightenedPixels(image), pixels / 20);
        EXPECT_LT(brightenedPixels(image), pixels / 2);
    }
    // The default look leaves the air clear: no shaft, no dust, the paper
    // as it is.
    TearDown();
    const FrameImage clear = drawnFrame(writeColladaMixes((dir.path() / "clear").string(), 4.0f).path);
    ASSERT_EQ(clear.width, frameWidth);
    const SpotLight& key = scene->lightManager->spotLights.front();
    EXPECT_FALSE(key.parameters.hasVolume);
    EXPECT_FALSE(key.particlesEnabled);
    EXPECT_LT(brightenedPixels(clear), frameWidth * frameHeight / 200);
}

TEST_F(OwnScene, TurningTheKeyInTheLookPanelTakesItsShaftAndDustAlong)
{
    const std::string path = writeColladaMixes(dir.path().string(), 4.0f).path;
    ASSERT_EQ(drawnFrame(path).width, frameWidth);
    OwnModelLook look(*scene, sphere, Look{}, (dir.path() / "mixes.look.ini").string());
    Look turned;
    turned.keyAzimuthDegrees = 120.0f;
    look.setLook(turned);
    const SpotLight& key = scene->lightManager->spotLights.front();
    // The dust's cone is the key's new one, at the key's scale.
    EXPECT_EQ(key.particles->position, key.parameters.position);
    EXPECT_EQ(key.particles->direction, key.parameters.direction);
    EXPECT_EQ(key.particles->scale, key.parameters.volumeScale);
    EXPECT_NE(key.parameters.position, lightRigFor(sphere).key.position) << "the key moved";
}

TEST_F(OwnScene, DrawingHasInkOnPaper)
{
    const FrameImage image = drawnFrame(writeColladaMixes(dir.path().string(), 4.0f).path);
    ASSERT_EQ(image.width, frameWidth);
    const std::uint8_t* corner = paperCorner(image);
    // The paper where nothing is drawn is the look's: light and warm.
    EXPECT_GT(corner[0], 230);
    EXPECT_GE(corner[0], corner[2]);
    int ink = 0;
    int paper = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* pixel = image.pixel(x, y);
            const int lightness = (pixel[0] + pixel[1] + pixel[2]) / 3;
            ink += lightness < inkLevel ? 1 : 0;
            paper += isPaper(image, x, y, corner) ? 1 : 0;
        }
    const int pixels = frameWidth * frameHeight;
    // Contours and dark strokes: more than a stray pixel, far from all.
    EXPECT_GT(ink, pixels / 200);
    EXPECT_LT(ink, pixels / 3);
    EXPECT_GT(paper, pixels / 3);
}

// Contours alone on the lit model, so that ink is the lines'.
OwnModelView contoursOnly()
{
    OwnModelView view;
    view.look.hatchingBlend = 0.0f;
    return view;
}

TEST_F(OwnScene, ALookChangedWhileRunningShowsInTheNextFrame)
{
    const std::string path = writeColladaMixes(dir.path().string(), 4.0f).path;
    const OwnModelView view = contoursOnly();
    // Tall enough for the show's lines to be 1 pixel wide and the widest 3.
    width = height = 256;
    const FrameImage before = drawnFrame(path, view);
    ASSERT_EQ(before.width, width);
    OwnModelLook look(*scene, sphere, view.look, (dir.path() / "mixes.look.ini").string());

    Look wide = view.look;
    wide.lineWidth = 0.02f;  // the widest a look takes, 3.6 times the show's
    wide.paperRed = 0.7f;
    look.setLook(wide);
    camera->orbitSeconds = 0.0f;  // the same view as before
    const FrameImage after = nextFrames();
    ASSERT_EQ(after.width, width);
    EXPECT_GT(darkPixels(after), darkPixels(before) * 2) << "wider contours";
    // The paper's red, within rounding: 0.7 of 255.
    EXPECT_NEAR(paperCorner(after)[0], 179, 2);
    EXPECT_EQ(paperCorner(after)[1], paperCorner(before)[1]);
}

TEST_F(OwnScene, FadingTheDrawingInAndOutNeedsNoProgramBuiltDuringAFrame)
{
    const std::string path = writeColladaMixes(dir.path().string(), 4.0f).path;
    std::string refusal;
    load(path, refusal);
    ASSERT_NE(scene, nullptr);
    OwnModelLook look(*scene, sphere, Look{}, (dir.path() / "mixes.look.ini").string());
    StdoutCapture lines;
    // Hatching out (through the lit-and-hatched state to the lit one), the
    // contours out and both back in, a frame at each step.
    const auto framesOfFade = [&] {
        for (int step = 0; step < 4; ++step) {
            look.advance(blendFadeSeconds / 3.0f);
            scene->renderFrame(frameStep);
        }
    };
    look.toggleHatching();
    framesOfFade();
    EXPECT_EQ(scene->hatchingBlend, 0.0f);
    look.toggleContours();
    framesOfFade();
    EXPECT_EQ(scene->contourBlend, 0.0f);
    look.toggleHatching();
    look.toggleContours();
    framesOfFade();
    EXPECT_EQ(scene->hatchingBlend, 1.0f);
    EXPECT_EQ(scene->contourBlend, 1.0f);
    EXPECT_EQ(lines.text().find("built during a frame"), std::string::npos) << lines.text();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(BlendFade, FadesOutAndBackInToTheLooksValueAtASteadyRate)
{
    BlendFade fade{0.8f, 0.8f};
    EXPECT_FALSE(fade.step(0.1f)) << "at rest";
    fade.toggle(0.8f);
    EXPECT_EQ(fade.target, 0.0f);
    EXPECT_TRUE(fade.step(blendFadeSeconds / 2.0f));
    EXPECT_NEAR(fade.value, 0.3f, 1e-6f);
    // Turned back half way: in again from where it is, to the look's value.
    fade.toggle(0.8f);
    EXPECT_EQ(fade.target, 0.8f);
    fade.step(blendFadeSeconds);
    EXPECT_EQ(fade.value, 0.8f) << "stops at the target";
    // A look with the blend at nothing still fades in, to full.
    BlendFade off{0.0f, 0.0f};
    off.toggle(0.0f);
    EXPECT_EQ(off.target, 1.0f);
    EXPECT_FALSE(BlendFade{}.step(-1.0f));
}

TEST_F(OwnScene, ModelWithoutTrianglesIsRefused)
{
    // Points and a line only: something to import, nothing to draw.
    const std::string path = dir.write("strokes.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\np 1 2 3\nl 1 2\n");
    std::string refusal;
    load(path, refusal);
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(refusal, noTrianglesReason);
}

TEST_F(OwnScene, AModelTheImporterRejectsIsRefusedWithTheImportersReason)
{
    // A known extension over bytes no reader understands.
    const std::string path = dir.write("garbled.glb", std::string(4096, 'x'));
    std::string refusal;
    load(path, refusal);
    EXPECT_EQ(scene, nullptr);
    EXPECT_NE(refusal, noTrianglesReason);
    EXPECT_NE(refusal.find("reader"), std::string::npos) << refusal;
}

TEST(OwnSceneFile, AFailedImportIsExplainedByItsLastErrorLine)
{
    const std::string path = "/models/ship.dae";
    struct Case {
        const char* log;
        const char* reason;
    };
    const Case cases[] = {
        {"ERROR::ASSIMP:: the importer crashed (signal 11) on /models/ship.dae\n", "the importer crashed (signal 11)"},
        {"ERROR::ASSIMP:: the importer made no progress for 60 s on /models/ship.dae\n",
         "the importer made no progress for 60 s"},
        {"Loading.\nERROR::ASSIMP:: No suitable reader found for the file format of file \"/models/ship.dae\".\n",
         "No suitable reader found for the file format of file \"/models/ship.dae\"."},
        {"ERROR::ASSIMP:: first\nERROR::ASSIMP:: second on /other.dae\n", "second on /other.dae"},
        {"", "the import failed"},
        {"ERROR::ASSIMP:: \n", "the import failed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(importFailureReason(c.log, path), c.reason) << c.log;
}

TEST(OwnSceneFile, MissingOrUnreadableFilesAreRefusedByName)
{
    TempDir dir;
    const std::string notes = dir.write("notes.xyz", "not a model\n");
    const std::string model = dir.write("box.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    EXPECT_EQ(modelFileProblem((dir.path() / "absent.obj").string()), "no such file");
    EXPECT_EQ(modelFileProblem(notes), "no reader for .xyz files");
    EXPECT_EQ(modelFileProblem(dir.path().string()), "a folder, not a model file");
    EXPECT_EQ(modelFileProblem(model), "");
    // Assimp chooses its reader by the extension whatever its case.
    const std::string shouting = dir.write("BOX.OBJ", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    EXPECT_EQ(modelFileProblem(shouting), "");
    EXPECT_EQ(modelRefusal(notes, "no reader for .xyz files"), notes + ": no reader for .xyz files");
}

} // namespace
