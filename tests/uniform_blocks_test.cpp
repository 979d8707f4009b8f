// The shared uniform blocks as the driver lays them out against the C++
// structs that fill them: every active member of "Camera", "Lights" and
// "Drawing" in each program that declares them sits at the offset (and has the type) the
// struct gives it, each block is as large as its struct and reads from the
// binding point the frame writes to; what the structs hold is what the GLSL
// reads. And each sampler of the scene and post programs reads the unit the
// C++ side binds its texture to.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "render/FrameUniforms.h"
#include "shaders/Shader.h"
#include "shaders/UniformBlocks.h"
#include "support/BlockFields.h"
#include "support/ColourTarget.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"

namespace {

// The offset is in bytes from the start of the block, not of a nested struct, so it compares
// directly with what the driver reports.
struct MemberLayout {
    std::size_t offset;
    GLenum type;
};
using BlockTable = std::map<std::string, MemberLayout>;

// Builds the name of an array element as the driver spells it: ("spotLightsDepthMaps", 2) gives
// "spotLightsDepthMaps[2]".
std::string indexed(const char* array, std::size_t i)
{
    return std::string(array) + "[" + std::to_string(i) + "]";
}

// GL's name for each GLSL type the blocks declare.
GLenum glTypeOf(const std::string& glslType)
{
    static const std::map<std::string, GLenum> types = {
        {"float", GL_FLOAT},         {"int", GL_INT},           {"bool32", GL_BOOL},
        {"vec3", GL_FLOAT_VEC3},     {"vec4", GL_FLOAT_VEC4},   {"mat4", GL_FLOAT_MAT4},
    };
    const auto found = types.find(glslType);
    // No uniform has the type GL_NONE, so a field whose GLSL type is not in the table fails the
    // type comparison instead of passing unnoticed. A new field type needs a row above.
    return found == types.end() ? GL_NONE : found->second;
}

// Every value the definition of S lists, named as the driver names a block
// member ("spotLights[0].position", "lightSpaceMatrix[0]"), at its offset
// in the C++ struct from the block's start.
template <typename S>
void addFields(const std::string& prefix, std::size_t start, BlockTable& table)
{
    // The callback runs once per listed field. `tag` is used for its type alone, and a count of 0
    // marks a field that is not an array.
    Fields<S>::each([&](const char* name, std::size_t offset, int count, const char* glslType, auto* tag) {
        using Element = std::remove_pointer_t<decltype(tag)>;
        // A plain field has a count of 0 but still needs one pass, in which no index is added to
        // its name.
        for (int k = 0; k < std::max(count, 1); ++k) {
            const std::string element = prefix + name + (count > 0 ? "[" + std::to_string(k) + "]" : "");
            // Elements are placed by the C++ size, so any padding that std140 wants between them
            // must be part of the element type. With glm::mat4 at 64 bytes, element 2 lies 128
            // bytes after the first.
            const std::size_t at = start + offset + static_cast<std::size_t>(k) * sizeof(Element);
            // A struct that has its own field list is taken apart with "name[k]." as prefix;
            // anything else becomes one entry. The test has to be made at compile time, since the
            // recursion would not make sense for a float.
            if constexpr (Fields<Element>::listed)
                addFields<Element>(element + ".", at, table);
            else
                table[element] = {at, glTypeOf(glslType)};
        }
    });
}

// The prefix starts empty because the GLSL blocks have no instance name: shaders write `viewPos`,
// and the driver reports it that way.
template <typename Block>
BlockTable tableOf()
{
    BlockTable table;
    addFields<Block>("", 0, table);
    return table;
}

// Holds the function that builds the table, not the table, so the work is done when a test asks
// for it and not while statics are initialised.
struct BlockExpectation {
    const char* name;
    GLuint binding;
    std::size_t size;
    BlockTable (*table)();
};

const BlockExpectation cameraBlock{"Camera", CameraBlock::binding, sizeof(CameraBlock), tableOf<CameraBlock>};
const BlockExpectation lightsBlock{"Lights", LightsBlock::binding, sizeof(LightsBlock), tableOf<LightsBlock>};
const BlockExpectation drawingBlock{"Drawing", DrawingBlock::binding, sizeof(DrawingBlock), tableOf<DrawingBlock>};

// One active block member as the driver describes it. An array of plain
// values is one member, named after its first element, of several
// elements a stride apart.
struct ActiveMember {
    std::string name;
    // -1 is what GL reports for a uniform outside any block. An offset that was not filled in thus
    // cannot pass for a first member at 0.
    GLint offset = -1;
    GLenum type = 0;
    GLint size = 0;
    GLint arrayStride = 0;
};

// Asks for the number of members, then for their indices, then for the properties of each index.
// The order of the result is the driver's own, so callers look members up by name.
std::vector<ActiveMember> activeMembers(GLuint program, GLuint block)
{
    GLint count = 0;
    glGetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_ACTIVE_UNIFORMS, &count);
    std::vector<GLint> indices(static_cast<std::size_t>(count));
    // Skipped for an empty block, where data() may be null.
    if (count > 0)
        glGetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES, indices.data());
    std::vector<ActiveMember> members;
    // The block query writes signed numbers while the uniform queries take unsigned ones, hence
    // the conversion of each index.
    for (GLint signedIndex : indices) {
        const auto index = static_cast<GLuint>(signedIndex);
        GLint length = 0;
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_NAME_LENGTH, &length);
        // The reported length includes the closing zero byte. At least one byte is kept so that
        // there is a buffer to write to even if the query gave 0.
        std::string name(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        GLsizei written = 0;
        glGetActiveUniformName(program, index, static_cast<GLsizei>(name.size()), &written, name.data());
        // `written` does not count the closing zero, so this cuts it off. Left in, it would make
        // the name differ from every key in the table.
        name.resize(static_cast<std::size_t>(written));
        ActiveMember member;
        member.name = name;
        // The query writes a GLint, whereas the member holds a GLenum, so the value takes a detour
        // through a local.
        GLint type = 0;
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &member.offset);
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_TYPE, &type);
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_SIZE, &member.size);
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_ARRAY_STRIDE, &member.arrayStride);
        member.type = static_cast<GLenum>(type);
        members.push_back(member);
    }
    return members;
}

// "a[0]" -> "a[k]"; other names have no further elements.
std::string elementName(const std::string& first, GLint k)
{
    // `first` must end in "[0]", because three characters are cut off without looking. The caller
    // ensures this by asking just for members with more than one element, which GL names that way.
    const std::string suffix = "[0]";
    return first.substr(0, first.size() - suffix.size()) + "[" + std::to_string(k) + "]";
}

struct ProgramFiles {
    const char* vertex;
    const char* fragment;
};

// gtest prints a parameter of a failed test this way.
void PrintTo(const ProgramFiles& files, std::ostream* out)
{
    *out << files.vertex << " + " << files.fragment;
}

// The programs that declare shared blocks, with the blocks each declares.
struct BlockProgram {
    const char* label;
    ProgramFiles files;
    std::vector<BlockExpectation> blocks;
};

// gtest finds this by the namespace of its argument, so it has to stay beside the type. It prints
// the two file names, where gtest would otherwise dump the object's bytes.
void PrintTo(const BlockProgram& program, std::ostream* out)
{
    PrintTo(program.files, out);
}

// The label becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. A program that starts to use a shared block needs its row, or its list of blocks,
// extended here.
const BlockProgram blockPrograms[] = {
    {"scene", {"basicShader_vs.txt", "basicShader_fs.txt"}, {cameraBlock, lightsBlock, drawingBlock}},
    {"lightShafts", {"vol_vs.txt", "vol_fs.txt"}, {cameraBlock, lightsBlock}},
    {"contours", {"base_vs.txt", "contouring_fs.txt"}, {drawingBlock}},
    {"combine", {"base_vs.txt", "2tex_combine_fs.txt"}, {drawingBlock}},
};

class UniformBlockLayout : public GlTest, public ::testing::WithParamInterface<BlockProgram> {};

TEST_P(UniformBlockLayout, DriverLayoutMatchesTheStructs)
{
    StdoutCapture capture;
    Shader shader(GetParam().files.vertex, GetParam().files.fragment);
    // Build errors are printed, so silence means success. The test stops otherwise, as a program
    // that failed to link has no layout to ask for.
    ASSERT_EQ(capture.text(), "") << "the program builds";
    const GLuint program = shader.programId;

    for (const BlockExpectation& expected : GetParam().blocks) {
        // Adds the block's name to each failure inside the loop, since member names alone do not
        // tell which block was being checked.
        SCOPED_TRACE(expected.name);
        const GLuint block = glGetUniformBlockIndex(program, expected.name);
        // Stops here because each query below needs a valid block index.
        ASSERT_NE(block, GL_INVALID_INDEX) << "the program declares the block";

        GLint dataSize = 0;
        glGetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &dataSize);
        // This covers the padding at the end of the struct, which no member's offset would reveal.
        EXPECT_EQ(static_cast<std::size_t>(dataSize), expected.size) << "block size against sizeof the struct";
        GLint binding = -1;
        glGetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_BINDING, &binding);
        // Nothing in this test sets the binding, so the number is the one that the built program
        // carries by itself.
        EXPECT_EQ(binding, static_cast<GLint>(expected.binding));

        const BlockTable table = expected.table();
        const std::vector<ActiveMember> members = activeMembers(program, block);
        EXPECT_FALSE(members.empty());
        // The loop walks the driver's list, so a field that exists in the struct alone would go
        // unseen. Counting the matches and comparing with the table's size finds it.
        std::size_t elementsChecked = 0;
        for (const ActiveMember& member : members) {
            for (GLint k = 0; k < member.size; ++k) {
                // Arrays of structs arrive as separate members such as "spotLights[1].position"
                // with size 1 and keep their name. Arrays of plain values arrive once and are
                // spread out here.
                const std::string name = member.size > 1 ? elementName(member.name, k) : member.name;
                // For an array of mat4 the std140 stride is 64, so element 2 is expected 128 bytes
                // after the first. With k = 0 the stride does not matter.
                const GLint offset = member.offset + k * member.arrayStride;
                const auto found = table.find(name);
                if (found == table.end()) {
                    // The failure is recorded and the element skipped, as there is no entry to
                    // compare with; the remaining members are still checked.
                    ADD_FAILURE() << name << " at " << offset << " has no field in the C++ struct";
                    continue;
                }
                EXPECT_EQ(static_cast<std::size_t>(offset), found->second.offset) << name;
                EXPECT_EQ(member.type, found->second.type) << name;
                ++elementsChecked;
            }
        }
        // A std140 block keeps every member active: each field the C++ side
        // writes is one the program has room for.
        EXPECT_EQ(elementsChecked, table.size());
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Programs, UniformBlockLayout, ::testing::ValuesIn(blockPrograms),
                         [](const ::testing::TestParamInfo<BlockProgram>& info) {
                             return std::string(info.param.label);
                         });

struct SamplerUnit {
    std::string name;
    GLint unit;
    // Declared (its map is bound) but not sampled by the shipped text, so
    // the driver keeps no unit for it.
    bool unread = false;
};

struct ProgramSamplers {
    const char* label;
    ProgramFiles files;
    std::vector<SamplerUnit> samplers;
};

// A function and not a constant table, because the number of shadow map samplers follows the light
// counts shared with the C++ side.
std::vector<ProgramSamplers> samplerTables()
{
    using namespace textureUnit;
    std::vector<SamplerUnit> scene = {
        {"diffuseMap", diffuseMapUnit}, {"tonalArtMap", tonalArtMapUnit},
        {"specularMap", specularMapUnit}, {"normalMap", normalMapUnit},
        {"heightMap", heightMapUnit, true},
    };
    std::vector<SamplerUnit> shafts;
    // Each light has a unit of its own: map i is read from the first spot unit plus i. Both
    // programs get the same units, as both read the spot maps.
    for (std::size_t i = 0; i < spotLightCount; ++i) {
        scene.push_back({indexed("spotLightsDepthMaps", i), spotShadowMapUnit + static_cast<GLint>(i)});
        shafts.push_back({indexed("spotLightsDepthMaps", i), spotShadowMapUnit + static_cast<GLint>(i)});
    }
    // Point lights are in the scene program alone; the list for the light shafts has no such maps.
    for (std::size_t j = 0; j < pointLightCount; ++j)
        scene.push_back({indexed("pointLightsDepthMaps", j), pointShadowMapUnit + static_cast<GLint>(j)});
    // The light-shaft pass binds the spot maps, then the scene's depth.
    shafts.push_back({"sceneDepth", shaftSceneDepthUnit});
    return {
        {"scene", {"basicShader_vs.txt", "basicShader_fs.txt"}, scene},
        {"lightShafts", {"vol_vs.txt", "vol_fs.txt"}, shafts},
        {"blur", {"base_vs.txt", "simple_blur_fs.txt"}, {{"u_texture", blurInputUnit}}},
        {"contours",
         {"base_vs.txt", "contouring_fs.txt"},
         {{"depthInformation", contourDepthUnit}, {"normalInformation", contourNormalsUnit}}},
        {"combine",
         {"base_vs.txt", "2tex_combine_fs.txt"},
         {{"litRender", combineLitUnit},
          {"tamRender", combineHatchedUnit},
          {"volumetricLights", combineShaftsUnit},
          {"contourMask", combineContoursUnit},
          {"sceneDepth", combineSceneDepthUnit}}},
    };
}

TEST(SamplerUnits, EachSamplerReadsTheUnitItsTextureIsBoundTo)
{
    // A plain TEST has no fixture to provide the GL context, so it asks for the shared window
    // itself and stops if there is none.
    ASSERT_NE(sharedGlWindow(), nullptr);
    for (const ProgramSamplers& expected : samplerTables()) {
        SCOPED_TRACE(expected.label);
        StdoutCapture capture;
        Shader shader(expected.files.vertex, expected.files.fragment);
        ASSERT_EQ(capture.text(), "") << "the program builds";
        for (const SamplerUnit& sampler : expected.samplers) {
            // The location is -1 for a name that the linked program does not use, whether it is
            // misspelt here or optimised away by the driver.
            const GLint location = glGetUniformLocation(shader.programId, sampler.name.c_str());
            if (sampler.unread) {
                // If the shader begins to sample this map, the location becomes valid and this
                // fails. The flag then has to go, so that the unit gets checked like the others.
                EXPECT_EQ(location, -1) << sampler.name << " is read now: check its unit";
                continue;
            }
            // Has to stop the test, since asking for the value at location -1 would be a GL error.
            ASSERT_GE(location, 0) << sampler.name << " is read by the program";
            GLint unit = -1;
            // The unit is stored in the program object, so it can be read without drawing or
            // binding a texture.
            glGetUniformiv(shader.programId, location, &unit);
            EXPECT_EQ(unit, sampler.unit) << sampler.name;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}


// What the GLSL reads from the blocks the frame wrote: a program that
// includes the shared file writes one group of members per draw (chosen by
// "probe") into a float pixel. The last element of each array is read, so
// the strides count too.
const char* const probeVertex = R"(#version 440 core
void main()
{
    const vec2 corners[3] = vec2[](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
    gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
}
)";

// Has no #version line and no blocks; both are put in front when the probe is built. A new group
// needs a branch here and a row at the same position in `expected`. `v` starts at -1, which no row
// contains, so a number without a branch fails.
const char* const probeFragmentBody = R"(
const int S = SPOT_LIGHT_COUNT - 1;
const int P = POINT_LIGHT_COUNT - 1;
uniform int probe;
out vec4 colour;
void main()
{
    vec4 v = vec4(-1.0);
    if (probe == 0) v = vec4(spotLights[S].position, spotLights[S].cutOff);
    else if (probe == 1) v = vec4(spotLights[S].direction, spotLights[S].outerCutOff);
    else if (probe == 2) v = vec4(spotLights[S].energy, spotLights[S].isActive ? 1.0 : 0.0);
    else if (probe == 3) v = vec4(spotLights[S].constant, spotLights[S].linear, spotLights[S].quadratic, spotLights[S].bias);
    else if (probe == 4) v = vec4(pointLights[P].position, pointLights[P].constant);
    else if (probe == 5) v = vec4(pointLights[P].energy, pointLights[P].isActive ? 1.0 : 0.0);
    else if (probe == 6) v = vec4(pointLights[P].linear, pointLights[P].quadratic, pointLights[P].bias, far_plane);
    else if (probe == 7) v = vec4(float(spotLightsVolume[S].hasVolume), float(spotLightsVolume[S].phi), spotLightsVolume[S].tau, spotLightsVolume[S].scale);
    else if (probe == 8) v = lightSpaceMatrix[S][3];
    else if (probe == 9) v = lightProjectionMatrix[S][2];
    else if (probe == 10) v = lightViewMatrix[S][1];
    else if (probe == 11) v = vec4(viewPos, nearZ);
    else if (probe == 12) v = vec4(farZ, viewProjection[3][0], inverseView[3][1], inverseProjection[2][3]);
    else if (probe == 13) v = vec4(paper, lineWidth);
    else if (probe == 14) v = vec4(materialDarkening, strokeTexelsPerPixel, 0.0, 0.0);
    colour = v;
}
)";

// Gives all 16 elements different values, so a transposed or shifted matrix shows. Column c, row r
// holds first + 4 * c + r: starting at 100, column 3 is 112, 113, 114, 115.
glm::mat4 numberedMatrix(float first)
{
    glm::mat4 m;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            m[c][r] = first + static_cast<float>(c * 4 + r);
    return m;
}

TEST(UniformBlockContents, TheGlslReadsWhatTheStructsHold)
{
    ASSERT_NE(sharedGlWindow(), nullptr);
    const std::size_t s = spotLightCount - 1;
    const std::size_t p = pointLightCount - 1;
    LightsBlock lights;
    // The last spot light is filled and the last one is read, so its place depends on the size of
    // every element before it. A wrong stride would make the shader read other bytes.
    SpotLightStd140& spot = lights.spotLights[s];
    spot.position = {1.0f, 2.0f, 3.0f};
    // All values here can be held exactly as floats, which lets the comparison below use plain
    // equality.
    spot.cutOff = 0.875f;
    spot.direction = {4.0f, 5.0f, 6.0f};
    spot.outerCutOff = 0.75f;
    spot.energy = {7.0f, 8.0f, 9.0f};
    spot.isActive = 1;
    spot.constant = 10.0f;
    spot.linear = 11.0f;
    spot.quadratic = 12.0f;
    spot.bias = 13.0f;
    PointLightStd140& point = lights.pointLights[p];
    point.position = {14.0f, 15.0f, 16.0f};
    point.constant = 17.0f;
    point.energy = {18.0f, 19.0f, 20.0f};
    point.isActive = 1;
    point.linear = 21.0f;
    point.quadratic = 22.0f;
    point.bias = 23.0f;
    lights.far_plane = 24.0f;
    // In the order hasVolume, phi, tau, scale. The first two are integers and are turned into
    // floats by the probe, so reading them as the wrong type would give a different number.
    lights.spotLightsVolume[s] = {1, 25, 26.0f, 26.5f};
    // Each matrix starts at its own hundred, so a wrong value also tells which matrix it came
    // from.
    lights.lightSpaceMatrix[s] = numberedMatrix(100.0f);
    lights.lightProjectionMatrix[s] = numberedMatrix(200.0f);
    lights.lightViewMatrix[s] = numberedMatrix(300.0f);
    CameraBlock camera;
    camera.viewPos = {27.0f, 28.0f, 29.0f};
    camera.nearZ = 30.0f;
    camera.farZ = 31.0f;
    camera.viewProjection = numberedMatrix(400.0f);
    camera.inverseView = numberedMatrix(500.0f);
    camera.inverseProjection = numberedMatrix(600.0f);
    DrawingBlock drawing;
    drawing.paper = {32.0f, 33.0f, 34.0f};
    drawing.lineWidth = 35.0f;
    drawing.materialDarkening = 36.0f;
    drawing.strokeTexelsPerPixel = 37.0f;

    // Row n is what the probe returns for group n. In row 12, viewProjection[3][0] is 400 + 12 =
    // 412, inverseView[3][1] is 500 + 13 = 513 and inverseProjection[2][3] is 600 + 11 = 611.
    const glm::vec4 expected[] = {
        {1.0f, 2.0f, 3.0f, 0.875f},    {4.0f, 5.0f, 6.0f, 0.75f},     {7.0f, 8.0f, 9.0f, 1.0f},
        {10.0f, 11.0f, 12.0f, 13.0f},  {14.0f, 15.0f, 16.0f, 17.0f},  {18.0f, 19.0f, 20.0f, 1.0f},
        {21.0f, 22.0f, 23.0f, 24.0f},  {1.0f, 25.0f, 26.0f, 26.5f},    {112.0f, 113.0f, 114.0f, 115.0f},
        {208.0f, 209.0f, 210.0f, 211.0f}, {304.0f, 305.0f, 306.0f, 307.0f}, {27.0f, 28.0f, 29.0f, 30.0f},
        {31.0f, 412.0f, 513.0f, 611.0f}, {32.0f, 33.0f, 34.0f, 35.0f},    {36.0f, 37.0f, 0.0f, 0.0f},
    };

    // The target first: creating it binds its texture on the active unit.
    ColourTarget target(1, GL_RGBA32F);
    ASSERT_TRUE(target.complete);
    // No buffer is bound by hand in this test, so the draws also depend on FrameUniforms having
    // its buffers at the binding points that the blocks name.
    FrameUniforms uniforms;
    ASSERT_TRUE(uniforms.lights.write(lights));
    ASSERT_TRUE(uniforms.camera.write(camera));
    ASSERT_TRUE(uniforms.drawing.write(drawing));

    StdoutCapture capture;
    const std::vector<std::string> blockTexts = Shader::readSources({"uniform_blocks.txt", "drawing_block.txt"});
    const std::string blocksText = blockTexts[0] + blockTexts[1];
    // The #version line must come first in a shader, and the block texts must precede the body
    // that uses their members.
    Shader probe = Shader::fromSources(probeVertex, "#version 440 core\n" + blocksText + probeFragmentBody);
    ASSERT_EQ(capture.text(), "") << "the probe builds";
    // A core profile refuses to draw without a bound vertex array, even though the vertex shader
    // takes its corners from gl_VertexID and reads no attributes.
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, 1, 1);
    // Depth test and blending may still be on from earlier drawing. Either could drop or alter the
    // value on its way to the pixel.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    probe.use();
    for (int group = 0; group < static_cast<int>(std::size(expected)); ++group) {
        probe.setInt("probe", group);
        // The three corners (-1, -1), (3, -1) and (-1, 3) span a triangle that covers the whole
        // viewport, here a single pixel.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // NaN is unequal to every number, so a read that writes nothing fails instead of repeating
        // the previous group's values.
        glm::vec4 read(NAN);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, &read[0]);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(read[c], expected[group][c]) << "group " << group << ", component " << c;
    }
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
