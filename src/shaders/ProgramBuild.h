#pragma once
// The one way a program is made from its GLSL files, at start-up and on F5:
// the files are read with shared files included and the light counts
// filled in, each stage is compiled and the program linked. What went wrong
// is gathered, not printed: the start-up prints its fixed lines and goes on
// with whatever program resulted; F5 names the file and keeps the program
// it had.

#include <optional>
#include <string>
#include <vector>

#include "gl/Gl.h"

// Where the programs' files are read from, relative to the working folder.
extern const std::string shaderDirectory;  // "assets/shaders/"

// The feedback outputs a varyings-capturing program records, in order.
extern const char* const feedbackVaryings[4];

// The name GPU debuggers show for a program: its source files joined by
// " + " (vertex, fragment, then geometry).
std::string programLabel(const std::vector<std::string>& sourceFiles);

// A program's texts, ready to compile.
struct ProgramSources {
    // Bare file names under the shader folder: vertex, fragment and, when
    // there is one, geometry.
    std::vector<std::string> files;
    // The texts in the same order; all empty when one could not be read.
    std::vector<std::string> texts;
    // The path of the first file that could not be read, and the path of
    // the file that includes it when it is an included one.
    std::optional<std::string> unreadable;
    std::optional<std::string> unreadableFrom;
};

// Opens every file before compiling any, so a file that cannot be read
// leaves all texts empty.
ProgramSources readProgramSources(const std::vector<std::string>& files);

struct StageFailure {
    const char* stage = "";  // "VERTEX", "GEOMETRY" or "FRAGMENT"
    std::string path;        // the file the stage was read from
    std::string log;         // the compiler's, as it gave it
};

struct ProgramBuild {
    GLuint program = 0;  // made even when a stage or the link failed
    std::vector<StageFailure> stageFailures;  // in compile order
    bool linked = false;
    std::string linkLog;
    bool succeeded(const ProgramSources& sources) const
    {
        return linked && stageFailures.empty() && !sources.unreadable;
    }
};

// Compiles every stage (vertex, geometry, fragment), even after one fails,
// and links; definitions go after each text's version line. A capturing
// program records "T", "P", "V", "A" interleaved for transform feedback.
// The program is labelled with its files for GPU debuggers.
ProgramBuild buildProgram(const ProgramSources& sources, bool capturesVaryings,
                          const std::string& definitions = "");

// A program whose stages were handed to the driver and which was asked to
// link, with nothing read back yet: a driver that compiles on threads of its
// own (GL_KHR_parallel_shader_compile) is still at work on it.
struct PendingProgram {
    struct CompiledStage {
        GLuint shader = 0;
        const char* stage = "";
        std::string path;
    };
    GLuint program = 0;
    std::vector<CompiledStage> stages;  // in compile order
};

// The first half of buildProgram: compile every stage and link, asking
// nothing of the driver. The program is labelled already.
PendingProgram issueProgram(const ProgramSources& sources, bool capturesVaryings,
                            const std::string& definitions = "");
// The second half: reads the stages' and the link's status and logs (which
// waits for the driver where it is still at work) and deletes the stages.
ProgramBuild completeProgram(const PendingProgram& pending);

// The lines the start-up prints for a build: "SHADER FILE ERROR::COULD NOT
// READ FILE", "SHADER_COMPILATION_ERROR: <stage>" and "LINKING_ERROR
// PROGRAM: <id>", each followed by the driver's log; empty when all went
// well.
std::string startupReport(const ProgramSources& sources, const ProgramBuild& build);

// The first failure of a build for F5, starting with the path of the file it
// concerns; empty when the build succeeded.
std::string reloadError(const ProgramSources& sources, const ProgramBuild& build);
