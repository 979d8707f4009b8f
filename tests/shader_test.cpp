/*
 * Builds Shader objects from source files in a temporary folder and compares what they print and
 * hold with what GL itself reports. The fixture makes that folder the working directory; a test
 * writes its sources under assets/shaders, then constructs the shader, often with a StdoutCapture
 * already open to collect the messages. Further tests follow the program id through use, move and
 * destruction, or send uniform values by name and by handle and read them back with glGetUniform.
 * The current program and the hook behind use() are shared by all shaders, so the test that counts
 * program changes resets them itself.
 */
#include <regex>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/type_ptr.hpp>

#include "shaders/Shader.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

namespace {

// Passes no varying on, so it links with fragment stages that take no input and fails with one
// that reads a varying.
const char* const passVertex = R"(#version 440 core
layout (location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)";

const char* const colourFragment = R"(#version 440 core
out vec4 colour;
void main() { colour = vec4(1.0); }
)";

// Every setter's uniform, each used so the linker keeps it.
const char* const settersFragment = R"(#version 440 core
uniform bool flag;
uniform int count;
uniform float amount;
uniform vec2 pair;
uniform vec3 triple;
uniform vec4 quad;
uniform ivec4 controls;
uniform mat3 rotation;
uniform mat4 transform;
uniform float perLight[**%%POINT_LIGHT_COUNT%%**];
uniform float perSpot[**%%SPOT_LIGHT_COUNT%%**];
out vec4 colour;
void main()
{
    vec4 sum = vec4(flag ? 1.0 : 0.0, float(count), amount, 0.0);
    sum.xy += pair;
    sum.xyz += triple + rotation[0];
    sum += quad + vec4(controls) + transform[3];
    sum.x += perLight[0] + perLight[1] + perSpot[0];
    colour = sum;
}
)";

// The undeclared name doubles as a marker: the compile error test looks for it in the driver's
// log.
const char* const badFragment = R"(#version 440 core
out vec4 colour;
void main() { colour = undefinedThing; }
)";

// Reads a varying the vertex stage never writes: compiles, fails to link.
const char* const unmatchedFragment = R"(#version 440 core
in vec3 neverWritten;
out vec4 colour;
void main() { colour = vec4(neverWritten, 1.0); }
)";

const char* const feedbackVertex = R"(#version 440 core
layout (location = 0) in float type;
out float vType;
void main() { vType = type; }
)";

// Its four outputs are the ones the capture test expects, in the order T, P, V, A. It leaves
// gl_Position unwritten and still links, as the fragment stage used with it reads no input.
const char* const feedbackGeometry = R"(#version 440 core
layout (points) in;
layout (points, max_vertices = 1) out;
in float vType[];
out float T;
out vec3 P;
out vec3 V;
out float A;
void main()
{
    T = vType[0]; P = vec3(1.0); V = vec3(2.0); A = 3.0;
    EmitVertex();
    EndPrimitive();
}
)";

// A folder with assets/shaders/ holding the given files, made the working
// directory for the test's lifetime.
class ShaderFiles : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        inFolder = std::make_unique<WorkingDirectory>(folder.path());
    }
    void TearDown() override { inFolder.reset(); }

    void write(const std::string& name, const std::string& text) { folder.write("assets/shaders/" + name, text); }

    TempDir folder;
    // Declared after folder and therefore destroyed before it, so the working directory is left
    // first even if TearDown did not run.
    std::unique_ptr<WorkingDirectory> inFolder;
};

// Splits the captured output into the lines the shader printed, with the
// driver's log text replaced by "<log>" so only our own format is compared.
std::string withLogsMasked(const std::string& output)
{
    // Group 1 is the heading Shader prints, with the stage or the program id. The lazy [^]*? then
    // takes the log, newlines included, and stops at the first line end followed by another
    // heading or by the end of the text. The lookahead does not consume that heading, so the next
    // search can still match it.
    static const std::regex message(
        "(SHADER_COMPILATION_ERROR: [A-Z]+\\n|LINKING_ERROR PROGRAM: [0-9]+\\n)[^]*?\\n\\n?(?=SHADER|LINKING|$)");
    std::string masked;
    std::string rest = output;
    std::smatch match;
    // Text in front of a match is kept as it is, the heading is kept and the log becomes "<log>".
    // For a file error line followed by a vertex error, the file error line is the prefix of the
    // first match and passes through unchanged.
    while (std::regex_search(rest, match, message)) {
        masked += match.prefix().str() + match[1].str() + "<log>\n";
        // match holds iterators into rest, so str() has to copy the remainder before rest is
        // overwritten. After this line match must not be read until the next search fills it
        // again.
        rest = match.suffix().str();
    }
    return masked + rest;
}

TEST_F(ShaderFiles, CompilesAndLinksSilently)
{
    write("pass_vs.txt", passVertex);
    write("colour_fs.txt", colourFragment);
    StdoutCapture output;
    Shader shader("pass_vs.txt", "colour_fs.txt");
    EXPECT_EQ(output.text(), "");
    GLint linked = 0;
    glGetProgramiv(shader.programId, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // The stages are flagged for deletion: only the program holds them.
    GLint attached = 0;
    glGetProgramiv(shader.programId, GL_ATTACHED_SHADERS, &attached);
    // A shader deleted while attached stays alive and counted until its program goes, hence 2;
    // detached stages would give 0.
    EXPECT_EQ(attached, 2);
}

TEST_F(ShaderFiles, PlaceholdersSizeLightArrays)
{
    // The placeholders in the array sizes are not valid GLSL, so this program can link only if
    // Shader replaces them before compiling.
    write("pass_vs.txt", passVertex);
    write("setters_fs.txt", settersFragment);
    Shader shader("pass_vs.txt", "setters_fs.txt");
    // GL lists a uniform array as a single resource named after its element 0.
    GLuint index = glGetProgramResourceIndex(shader.programId, GL_UNIFORM, "perLight[0]");
    ASSERT_NE(index, GL_INVALID_INDEX);
    const GLenum property = GL_ARRAY_SIZE;
    GLint size = 0;
    glGetProgramResourceiv(shader.programId, GL_UNIFORM, index, 1, &property, 1, nullptr, &size);
    // A linker may trim an array to the highest index in use. The shader reads perLight[1], so
    // both elements count; with perLight[0] alone the answer could be 1.
    EXPECT_EQ(size, 2);
    index = glGetProgramResourceIndex(shader.programId, GL_UNIFORM, "perSpot[0]");
    ASSERT_NE(index, GL_INVALID_INDEX);
    glGetProgramResourceiv(shader.programId, GL_UNIFORM, index, 1, &property, 1, nullptr, &size);
    EXPECT_EQ(size, 1);
}

TEST_F(ShaderFiles, MissingFragmentFileReportsOnceThenDriverErrors)
{
    write("pass_vs.txt", passVertex);
    StdoutCapture output;
    Shader shader("pass_vs.txt", "absent_fs.txt");
    const std::string text = output.text();
    // Both stages compile from empty text once any file is missing.
    const std::string expected = "SHADER FILE ERROR::COULD NOT READ FILE\n"
                                 "SHADER_COMPILATION_ERROR: VERTEX\n<log>\n"
                                 "SHADER_COMPILATION_ERROR: FRAGMENT\n<log>\n"
                                 "LINKING_ERROR PROGRAM: " + std::to_string(shader.programId) + "\n<log>\n";
    // Comparing the whole text also fixes the order and the number of messages: one file error,
    // two compile errors, one link error. The last line shows that a program object exists even
    // when its build failed.
    EXPECT_EQ(withLogsMasked(text), expected) << text;
}

TEST_F(ShaderFiles, IncludedFileIsBuiltInPlaceAndAMissingOneFailsTheProgram)
{
    write("colour_block.txt", "uniform vec4 includedColour;\n");
    // Core GLSL has no #include, so the line has to be replaced by the named file's text before
    // the driver sees it. The colour is used in main, which keeps its uniform active for the
    // location check.
    write("included_fs.txt", "#version 440 core\n#include \"colour_block.txt\"\n"
                             "out vec4 colour;\nvoid main() { colour = includedColour; }\n");
    write("without_fs.txt", "#version 440 core\n#include \"absent_block.txt\"\n"
                            "out vec4 colour;\nvoid main() { colour = vec4(1.0); }\n");
    write("pass_vs.txt", passVertex);
    {
        // The inner block ends this capture before the next one starts, so each sees the output of
        // its own shader alone.
        StdoutCapture output;
        Shader shader("pass_vs.txt", "included_fs.txt");
        EXPECT_EQ(output.text(), "");
        EXPECT_NE(glGetUniformLocation(shader.programId, "includedColour"), -1);
    }
    StdoutCapture output;
    Shader shader("pass_vs.txt", "without_fs.txt");
    const std::string text = output.text();
    // As for a file of the program's own: one line, then both stages fail.
    EXPECT_EQ(text.rfind("SHADER FILE ERROR::COULD NOT READ FILE\n", 0), 0u) << text;
    EXPECT_NE(text.find("SHADER_COMPILATION_ERROR: VERTEX\n"), std::string::npos) << text;
    // Starts at the opposite of the expected answer, so a query that wrote nothing could not pass.
    GLint linked = GL_TRUE;
    glGetProgramiv(shader.programId, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_FALSE);
}

TEST_F(ShaderFiles, MissingVertexFileLeavesFragmentUnread)
{
    write("colour_fs.txt", colourFragment);
    StdoutCapture output;
    // The vertex file is read first, and its failure ends the reading. The fragment source on disk
    // is valid, so an error in that stage cannot come from its text.
    Shader shader("absent_vs.txt", "colour_fs.txt");
    const std::string text = output.text();
    EXPECT_NE(text.find("SHADER FILE ERROR::COULD NOT READ FILE\n"), std::string::npos);
    // The valid fragment file was not read, so its stage fails too.
    EXPECT_NE(text.find("SHADER_COMPILATION_ERROR: FRAGMENT\n"), std::string::npos) << text;
}

TEST_F(ShaderFiles, CompileErrorNamesTheStage)
{
    write("pass_vs.txt", passVertex);
    write("bad_fs.txt", badFragment);
    StdoutCapture output;
    Shader shader("pass_vs.txt", "bad_fs.txt");
    const std::string text = output.text();
    // The text must begin with the fragment's message, so the vertex stage compiled without
    // printing anything. What follows the log, such as a link error, is not compared.
    EXPECT_EQ(text.rfind("SHADER_COMPILATION_ERROR: FRAGMENT\n", 0), 0u) << text;
    EXPECT_NE(text.find("undefinedThing"), std::string::npos) << "the driver's log follows: " << text;
    EXPECT_EQ(text.find("bad_fs.txt"), std::string::npos) << "the file name is never printed";
}

TEST_F(ShaderFiles, LinkErrorNamesTheProgram)
{
    write("pass_vs.txt", passVertex);
    write("unmatched_fs.txt", unmatchedFragment);
    StdoutCapture output;
    Shader shader("pass_vs.txt", "unmatched_fs.txt");
    const std::string text = output.text();
    // Equality over the whole output proves that both stages compiled: a compile message would
    // come before the link error.
    EXPECT_EQ(withLogsMasked(text), "LINKING_ERROR PROGRAM: " + std::to_string(shader.programId) + "\n<log>\n")
        << text;
}

TEST_F(ShaderFiles, EmptyFileIsNotAFileError)
{
    write("pass_vs.txt", passVertex);
    write("empty_fs.txt", "");
    StdoutCapture output;
    Shader shader("pass_vs.txt", "empty_fs.txt");
    const std::string text = output.text();
    // A file that opens but holds nothing counts as read. Its empty text goes to the compiler, and
    // the failure is reported there.
    EXPECT_EQ(text.find("SHADER FILE ERROR"), std::string::npos);
    EXPECT_NE(text.find("SHADER_COMPILATION_ERROR: FRAGMENT\n"), std::string::npos) << text;
}

TEST_F(ShaderFiles, CaptureVaryingsDeclaresInterleavedOutputs)
{
    write("feedback_vs.txt", feedbackVertex);
    write("feedback_gs.txt", feedbackGeometry);
    write("colour_fs.txt", colourFragment);
    StdoutCapture output;
    // GL takes the list of captured outputs into account when a program is linked, so capturing
    // has to be chosen at construction and cannot be switched on for a finished program.
    Shader capturing("feedback_vs.txt", "colour_fs.txt", "feedback_gs.txt", true);
    Shader plain("feedback_vs.txt", "colour_fs.txt", "feedback_gs.txt", false);
    EXPECT_EQ(output.text(), "");

    GLint count = 0;
    glGetProgramiv(capturing.programId, GL_TRANSFORM_FEEDBACK_VARYINGS, &count);
    ASSERT_EQ(count, 4);
    GLint mode = 0;
    glGetProgramiv(capturing.programId, GL_TRANSFORM_FEEDBACK_BUFFER_MODE, &mode);
    EXPECT_EQ(mode, GL_INTERLEAVED_ATTRIBS);
    const char* const names[] = {"T", "P", "V", "A"};
    // In interleaved mode this order is also the layout of a captured vertex: T is float 0, P
    // floats 1 to 3, V floats 4 to 6 and A float 7, so 8 floats per vertex. Code that reads the
    // buffer relies on it.
    for (GLuint i = 0; i < 4; ++i) {
        char name[16] = {};
        GLsizei size = 0;
        GLenum type = 0;
        glGetTransformFeedbackVarying(capturing.programId, i, sizeof(name), nullptr, &size, &type, name);
        EXPECT_STREQ(name, names[i]);
    }
    // count still holds 4 from the capturing program, so the 0 expected next has to come from this
    // query.
    glGetProgramiv(plain.programId, GL_TRANSFORM_FEEDBACK_VARYINGS, &count);
    EXPECT_EQ(count, 0);
}

std::vector<GLuint> useCalls;

// Notes the id and still makes the real call, so that GL's current program stays in step with what
// the shaders remember.
void recordUse(GLuint program)
{
    useCalls.push_back(program);
    glUseProgram(program);
}

TEST_F(ShaderFiles, UseSkipsRedundantProgramChanges)
{
    write("pass_vs.txt", passVertex);
    write("colour_fs.txt", colourFragment);
    Shader first("pass_vs.txt", "colour_fs.txt");
    Shader second("pass_vs.txt", "colour_fs.txt");
    // The remembered program and GL's own are set to 0 together. An id left over from an earlier
    // test could equal that of a new program, and its first use() would then be skipped.
    currentProgram = 0;
    glUseProgram(0);
    useCalls.clear();
    setUseProgramFunction(recordUse);

    first.use();
    first.use();
    EXPECT_EQ(useCalls, std::vector<GLuint>{first.programId});
    second.use();
    first.use();
    // Only the latest program is remembered, so going back to the first one is a real change and
    // is recorded again.
    EXPECT_EQ(useCalls, (std::vector<GLuint>{first.programId, second.programId, first.programId}));

    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), first.programId);
    EXPECT_EQ(currentProgram, first.programId);
    // A moved shader names the same program, so it is already current.
    Shader moved = std::move(first);
    moved.use();
    EXPECT_EQ(useCalls.size(), 3u);
    // Without this, later tests would go on recording into useCalls. An ASSERT placed after the
    // hook is installed could return early and skip this line; the checks above are EXPECTs, which
    // carry on.
    setUseProgramFunction(nullptr);
}

TEST_F(ShaderFiles, AMovedShaderTakesItsProgramAlong)
{
    write("pass_vs.txt", passVertex);
    write("setters_fs.txt", settersFragment);
    Shader original("pass_vs.txt", "setters_fs.txt");
    const GLuint program = original.programId;
    ASSERT_TRUE(glIsProgram(program));
    original.use();
    original.setFloat("amount", 0.5f);

    Shader constructed(std::move(original));
    EXPECT_EQ(constructed.programId, program);
    // Reading the moved-from shader is intended here: an id of 0 is what lets its destructor run
    // without harm to the program, as GL ignores the deletion of program 0.
    EXPECT_EQ(original.programId, 0u) << "the moved-from shader owns no program";
    ASSERT_NE(constructed.keptValue("amount"), nullptr) << "the kept values go along";
    EXPECT_EQ(constructed.uniformLocation("amount"), glGetUniformLocation(program, "amount"));

    write("colour_fs.txt", colourFragment);
    Shader assigned("pass_vs.txt", "colour_fs.txt");
    // The id is copied now because the assignment overwrites it. This program was never made
    // current, so its deletion takes effect at once and glIsProgram can show it.
    const GLuint replaced = assigned.programId;
    assigned = std::move(constructed);
    EXPECT_EQ(assigned.programId, program);
    EXPECT_EQ(constructed.programId, 0u);
    EXPECT_FALSE(glIsProgram(replaced)) << "the program assigned over is deleted";
    EXPECT_TRUE(glIsProgram(program)) << "moving deletes nothing it hands on";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderFiles, DestroyingAShaderDeletesItsProgram)
{
    write("pass_vs.txt", passVertex);
    write("colour_fs.txt", colourFragment);
    GLuint program = 0;
    {
        Shader shader("pass_vs.txt", "colour_fs.txt");
        // Copied out of the block, since the shader is gone when the id is checked.
        program = shader.programId;
        ASSERT_TRUE(glIsProgram(program));
        // A moved-from shader going out of scope deletes nothing.
        Shader emptied("pass_vs.txt", "colour_fs.txt");
        Shader taker(std::move(emptied));
        { Shader gone(std::move(emptied)); }
        // emptied was moved from twice, and the second receiver has already been destroyed. Had it
        // still carried the id, taker's program would be gone by now.
        EXPECT_TRUE(glIsProgram(taker.programId));
    }
    // Not current, so GL deletes it at once.
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderFiles, SettersReachTheProgramsUniforms)
{
    write("pass_vs.txt", passVertex);
    write("setters_fs.txt", settersFragment);
    Shader shader("pass_vs.txt", "setters_fs.txt");
    // glUniform calls write to the current program, so it must be current before the setters run.
    shader.use();
    const GLuint program = shader.programId;
    auto location = [program](const char* name) { return glGetUniformLocation(program, name); };

    shader.setBool("flag", true);
    shader.setInt("count", -7);
    shader.setFloat("amount", 0.25f);
    shader.setVec2("pair", {1.5f, -2.5f});
    shader.setVec3("triple", {1.0f, 2.0f, 3.0f});
    shader.setVec4("quad", {4.0f, 5.0f, 6.0f, 7.0f});
    shader.setIVec4("controls", {1, 0, 0, 2});
    glm::mat3 rotation(1.0f);
    // glm indexes by column first, so this is column 2, row 0. The matrix is not symmetric, so an
    // upload that transposed it would read back differently; the translation column does the same
    // for the 4x4 matrix.
    rotation[2][0] = 9.0f;
    shader.setMat3("rotation", rotation);
    glm::mat4 transform(1.0f);
    transform[3] = glm::vec4(10.0f, 11.0f, 12.0f, 1.0f);
    shader.setMat4("transform", transform);
    shader.setFloat("perLight[1]", 0.75f);
    shader.setFloat("misspelt", 99.0f);  // ignored by GL, reported nowhere

    GLint integers[4] = {};
    glGetUniformiv(program, location("flag"), integers);
    EXPECT_EQ(integers[0], 1);
    glGetUniformiv(program, location("count"), integers);
    EXPECT_EQ(integers[0], -7);
    glGetUniformiv(program, location("controls"), integers);
    EXPECT_EQ(glm::make_vec4(integers), glm::ivec4(1, 0, 0, 2));

    // Large enough for the biggest value, a mat4. Each query overwrites just the leading entries,
    // 9 for a mat3 for instance, and the comparison after it reads no more than those.
    GLfloat floats[16] = {};
    glGetUniformfv(program, location("amount"), floats);
    EXPECT_FLOAT_EQ(floats[0], 0.25f);
    glGetUniformfv(program, location("pair"), floats);
    EXPECT_EQ(glm::make_vec2(floats), glm::vec2(1.5f, -2.5f));
    glGetUniformfv(program, location("triple"), floats);
    EXPECT_EQ(glm::make_vec3(floats), glm::vec3(1.0f, 2.0f, 3.0f));
    glGetUniformfv(program, location("quad"), floats);
    EXPECT_EQ(glm::make_vec4(floats), glm::vec4(4.0f, 5.0f, 6.0f, 7.0f));
    glGetUniformfv(program, location("rotation"), floats);
    EXPECT_EQ(glm::make_mat3(floats), rotation) << "not transposed";
    glGetUniformfv(program, location("transform"), floats);
    EXPECT_EQ(glm::make_mat4(floats), transform) << "not transposed";
    glGetUniformfv(program, location("perLight[1]"), floats);
    EXPECT_FLOAT_EQ(floats[0], 0.75f);
    // GL keeps an error flag until it is read, so this one check covers all the setters and
    // queries above, including a setter whose type does not fit its uniform.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

// The same uniforms through handles found once: each reaches its uniform,
// a fixed handle ("controls") serves a program that never asked for it, and
// a handle for a name the program lacks sets nothing.
TEST_F(ShaderFiles, HandlesReachTheProgramsUniforms)
{
    write("pass_vs.txt", passVertex);
    write("setters_fs.txt", settersFragment);
    Shader shader("pass_vs.txt", "setters_fs.txt");
    const Uniform<int> count = shader.uniform<int>("count");
    const Uniform<float> amount = shader.uniform<float>("amount");
    const Uniform<glm::vec2> pair = shader.uniform<glm::vec2>("pair");
    const Uniform<glm::vec3> triple = shader.uniform<glm::vec3>("triple");
    const Uniform<glm::vec4> quad = shader.uniform<glm::vec4>("quad");
    const Uniform<glm::mat3> rotation = shader.uniform<glm::mat3>("rotation");
    const Uniform<glm::mat4> transform = shader.uniform<glm::mat4>("transform");
    const Uniform<float> secondLight = shader.uniform<float>("perLight[1]");
    const Uniform<float> misspelt = shader.uniform<float>("misspelt");
    // Equal indices mean that asking twice adds no second entry, so handles taken at different
    // places for one name stay interchangeable.
    EXPECT_EQ(shader.uniform<float>("amount").index, amount.index) << "a name asked for again has its handle";
    shader.use();
    const GLuint program = shader.programId;
    auto location = [program](const char* name) { return glGetUniformLocation(program, name); };

    glm::mat3 turned(1.0f);
    turned[2][0] = 9.0f;
    glm::mat4 moved(1.0f);
    moved[3] = glm::vec4(10.0f, 11.0f, 12.0f, 1.0f);
    shader.set(count, -7);
    shader.set(amount, 0.25f);
    shader.set(pair, {1.5f, -2.5f});
    shader.set(triple, {1.0f, 2.0f, 3.0f});
    shader.set(quad, {4.0f, 5.0f, 6.0f, 7.0f});
    shader.set(drawUniform::controls, {1, 0, 0, 2});
    shader.set(rotation, turned);
    shader.set(transform, moved);
    shader.set(secondLight, 0.75f);
    shader.set(misspelt, 99.0f);
    // A default-constructed handle belongs to no name and has to be as harmless as the misspelt
    // one: neither may reach a uniform or raise a GL error.
    shader.set(Uniform<float>{}, 98.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "a handle without a location sends nothing";

    GLint integers[4] = {};
    glGetUniformiv(program, location("count"), integers);
    EXPECT_EQ(integers[0], -7);
    glGetUniformiv(program, location("controls"), integers);
    EXPECT_EQ(glm::make_vec4(integers), glm::ivec4(1, 0, 0, 2));
    GLfloat floats[16] = {};
    glGetUniformfv(program, location("amount"), floats);
    EXPECT_FLOAT_EQ(floats[0], 0.25f);
    glGetUniformfv(program, location("pair"), floats);
    EXPECT_EQ(glm::make_vec2(floats), glm::vec2(1.5f, -2.5f));
    glGetUniformfv(program, location("triple"), floats);
    EXPECT_EQ(glm::make_vec3(floats), glm::vec3(1.0f, 2.0f, 3.0f));
    glGetUniformfv(program, location("quad"), floats);
    EXPECT_EQ(glm::make_vec4(floats), glm::vec4(4.0f, 5.0f, 6.0f, 7.0f));
    glGetUniformfv(program, location("rotation"), floats);
    EXPECT_EQ(glm::make_mat3(floats), turned);
    glGetUniformfv(program, location("transform"), floats);
    EXPECT_EQ(glm::make_mat4(floats), moved);
    glGetUniformfv(program, location("perLight[1]"), floats);
    EXPECT_FLOAT_EQ(floats[0], 0.75f);
    // Stops the test on null, because the next line dereferences the pointer.
    ASSERT_NE(shader.keptValue(amount), nullptr);
    EXPECT_EQ(*shader.keptValue(amount), *shader.keptValue("amount")) << "one value, by handle or by name";
    // The 99.0 set through this handle was not kept either: a name without a uniform in the
    // program leaves no stored value.
    EXPECT_EQ(shader.keptValue(misspelt), nullptr);
}
