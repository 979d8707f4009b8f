// F5: programs built again from their files, the same way as at start-up.
// An edit that builds replaces the program (values set so far carried
// over, the old program deleted); one that does not keeps the program in
// force and says why, naming the file.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shaders/Shader.h"
#include "shaders/ShaderReload.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

namespace {

const char* const vertexText = R"(#version 440 core
layout (location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)";

// The output depends on amount, so the linker keeps it as an active uniform that can be set and
// read back.
const char* const fragmentText = R"(#version 440 core
uniform float amount;
out vec4 colour;
void main() { colour = vec4(amount); }
)";

// Reads a varying the vertex stage never writes: compiles, fails to link.
const char* const unlinkableFragment = R"(#version 440 core
in vec3 neverWritten;
out vec4 colour;
void main() { colour = vec4(neverWritten, 1.0); }
)";

// GL only flags a program for deletion while it is current, and glIsProgram still answers true for
// it. SetUp makes the shader's program current, so the delete flag has to be asked for as well.
bool deletedByTheApplication(GLuint program)
{
    if (!glIsProgram(program))
        return true;
    GLint flagged = GL_FALSE;
    glGetProgramiv(program, GL_DELETE_STATUS, &flagged);
    return flagged == GL_TRUE;
}

// A name the program lacks gives location -1, and the query then leaves value untouched. Starting
// from -1 keeps such a failure apart from the values the tests expect.
float uniformFloat(GLuint program, const char* name)
{
    float value = -1.0f;
    glGetUniformfv(program, glGetUniformLocation(program, name), &value);
    return value;
}

class ShaderReload : public GlTest {
protected:
    // The working directory changes before the shader is built, since its files are found by
    // relative path. The 0.25 set here is the value the tests look for after a reload.
    void SetUp() override
    {
        GlTest::SetUp();
        inFolder = std::make_unique<WorkingDirectory>(folder.path());
        write("reload_vs.txt", vertexText);
        write("reload_fs.txt", fragmentText);
        StdoutCapture quiet;
        shader = std::make_unique<Shader>("reload_vs.txt", "reload_fs.txt");
        shader->use();
        shader->setFloat("amount", 0.25f);
    }
    // The working directory is left before the folder member is destroyed.
    void TearDown() override
    {
        shader.reset();
        inFolder.reset();
    }

    void write(const std::string& name, const std::string& text) { folder.write("assets/shaders/" + name, text); }

    TempDir folder;
    std::unique_ptr<WorkingDirectory> inFolder;
    std::unique_ptr<Shader> shader;
};

} // namespace

TEST_F(ShaderReload, AnEditThatBuildsReplacesTheProgramAndKeepsItsValues)
{
    const GLuint before = shader->programId;
    // Adds just a GLSL comment, so the text differs while the program's behaviour and uniforms
    // stay the same.
    write("reload_fs.txt", std::string(fragmentText) + "// edited\n");
    StdoutCapture output;
    const ShaderReloadResult result = reloadShaders({shader.get()});
    EXPECT_EQ(output.text(), "Shaders reloaded: 1 programs rebuilt, 0 kept as they were\n");
    EXPECT_EQ(result.rebuilt, 1);
    EXPECT_NE(shader->programId, before);
    EXPECT_TRUE(deletedByTheApplication(before));
    // Nothing sets amount after the reload, so a fresh program would read 0 here; 0.25 can only
    // have been carried over.
    EXPECT_EQ(uniformFloat(shader->programId, "amount"), 0.25f);
}

// A handle is found again in the rebuilt program: a uniform the edit moves
// is set where it now lives, one the edit adds becomes settable.
TEST_F(ShaderReload, HandlesFindTheirUniformsInTheRebuiltProgram)
{
    // Both handles are taken before the edit. The program has no uniform called added yet, so that
    // handle has nowhere to write until the rebuild.
    const Uniform<float> amount = shader->uniform<float>("amount");
    const Uniform<float> added = shader->uniform<float>("added");
    // The array declared in front takes up locations of its own, so amount may well land on a
    // different one than before. Reading first[3] keeps the array active.
    write("reload_fs.txt", R"(#version 440 core
uniform vec4 first[4];
uniform float added;
uniform float amount;
out vec4 colour;
void main() { colour = first[3] + vec4(amount, added, 0.0, 0.0); }
)");
    StdoutCapture output;
    ASSERT_EQ(reloadShaders({shader.get()}).rebuilt, 1) << output.text();
    // The rebuilt program has a new id, and uniform values go to the current program, so it is
    // made current before setting.
    shader->use();
    shader->set(amount, 0.5f);
    shader->set(added, 0.125f);
    EXPECT_EQ(uniformFloat(shader->programId, "amount"), 0.5f);
    EXPECT_EQ(uniformFloat(shader->programId, "added"), 0.125f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The cases fail at different stages: reading the file, compiling, resolving an include and
// linking. A link failure names both files, as it concerns the stages together. The same shader
// goes through all of them, since a failed reload leaves its program in place.
TEST_F(ShaderReload, AnEditThatDoesNotBuildKeepsTheProgramAndNamesTheFile)
{
    struct Case {
        const char* name;
        const char* file;      // what is written over reload_fs.txt; null removes it
        std::string expected;  // how the error starts
    };
    const Case cases[] = {
        {"file removed", nullptr, "assets/shaders/reload_fs.txt: cannot be read"},
        {"not compiling", "#version 440 core\nvoid main() { nonsense; }\n", "assets/shaders/reload_fs.txt: "},
        {"include missing", "#version 440 core\n#include \"gone.txt\"\nvoid main() {}\n",
         "assets/shaders/reload_fs.txt: its include assets/shaders/gone.txt cannot be read"},
        {"not linking", unlinkableFragment, "assets/shaders/reload_vs.txt + assets/shaders/reload_fs.txt: "},
    };
    for (const Case& c : cases) {
        const GLuint before = shader->programId;
        const std::string path = (folder.path() / "assets/shaders/reload_fs.txt").string();
        if (c.file == nullptr)
            std::remove(path.c_str());
        else
            write("reload_fs.txt", c.file);
        StdoutCapture output;
        const ShaderReloadResult result = reloadShaders({shader.get()});
        const std::string text = output.text();
        ASSERT_EQ(result.errors.size(), 1u) << c.name;
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" test; anything else gives npos. The driver's own wording after the prefix is left
        // open.
        EXPECT_EQ(result.errors[0].rfind(c.expected, 0), 0u) << c.name << ": " << result.errors[0];
        EXPECT_EQ(result.kept, 1) << c.name;
        EXPECT_NE(text.find("Shaders reloaded: 0 programs rebuilt, 1 kept as they were\n"), std::string::npos) << c.name;
        EXPECT_EQ(shader->programId, before) << c.name;
        EXPECT_FALSE(deletedByTheApplication(before)) << c.name;
        EXPECT_EQ(uniformFloat(before, "amount"), 0.25f) << c.name;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
        // Puts the working file back, even where the case removed it, so that the next case fails
        // for its own reason alone.
        write("reload_fs.txt", fragmentText);
    }
}
