/*
 * Turns shader files into linked GL programs and their failures into text. readProgramSources
 * loads and expands the files, issueProgram starts compiling and linking, and completeProgram
 * reads the statuses; buildProgram runs the last two back to back. Between them a PendingProgram
 * carries the GL names, so other programs can be issued before the first status is read.
 * startupReport and reloadError then word the outcome from the sources and the build together.
 */
#include "shaders/ProgramBuild.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "gl/DebugLabels.h"
#include "shaders/Placeholder.h"
#include "shaders/SourceIncludes.h"

const std::string shaderDirectory = "assets/shaders/";

// The transform-feedback outputs of the particle update program, in the
// order they are written interleaved into one buffer.
const char* const feedbackVaryings[4] = {"T", "P", "V", "A"};

// Joins the names as "a.txt + b.txt"; no files give an empty label.
std::string programLabel(const std::vector<std::string>& sourceFiles)
{
    std::string label;
    for (const std::string& file : sourceFiles)
        label += (label.empty() ? "" : " + ") + file;
    return label;
}

namespace {

std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    // Checks the file and not the string stream: an empty file sets the stream's fail bit, yet it
    // is a valid read and gives an empty string.
    if (file.bad())
        return std::nullopt;
    return text.str();
}

std::optional<std::string> readShaderFile(const std::string& name)
{
    return readFile(shaderDirectory + name);
}

// GL's length counts the closing null, so a five-character log reports 6 and is cut back to 5
// below. At least one character is allocated, so a length of 0 ends as an empty string.
std::string infoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

// Strips line breaks and spaces from the end only, so a log can close a one-line message.
std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Ties a pipeline stage to its place in the file list: vertex first, fragment second, an optional
// geometry shader third.
struct Stage {
    std::size_t file;  // index in the program's files
    GLenum type;
    const char* name;
};
// Compile order; the geometry stage only where the program has one.
const Stage stages[] = {{0, GL_VERTEX_SHADER, "VERTEX"},
                        {2, GL_GEOMETRY_SHADER, "GEOMETRY"},
                        {1, GL_FRAGMENT_SHADER, "FRAGMENT"}};

// Programs built from texts have no files to name.
std::string pathOf(const ProgramSources& sources, std::size_t file)
{
    return file < sources.files.size() ? shaderDirectory + sources.files[file] : std::string();
}

} // namespace

// Stops at the first file or include that cannot be read and records its path in unreadable;
// unreadableFrom is set only when an include was missing, and names the file that asked for it.
ProgramSources readProgramSources(const std::vector<std::string>& files)
{
    ProgramSources sources;
    sources.files = files;
    for (const std::string& name : files) {
        std::optional<std::string> text = readShaderFile(name);
        if (!text) {
            sources.unreadable = shaderDirectory + name;
            break;
        }
        if (const std::optional<std::string> missing = expandIncludes(*text, readShaderFile)) {
            sources.unreadable = shaderDirectory + *missing;
            sources.unreadableFrom = shaderDirectory + name;
            break;
        }
        // Runs after the includes are expanded, so placeholders inside included files are filled
        // too.
        fillLightCounts(*text);
        sources.texts.push_back(std::move(*text));
    }
    // Drops the texts already read but keeps one empty text per file, so issueProgram still
    // creates the same stages.
    if (sources.unreadable)
        sources.texts.assign(files.size(), std::string());
    return sources;
}

// Reads no status here, because asking for one can make the caller wait for the driver.
PendingProgram issueProgram(const ProgramSources& sources, bool capturesVaryings, const std::string& definitions)
{
    PendingProgram pending;
    pending.program = glCreateProgram();
    for (const Stage& stage : stages) {
        // With two files the geometry entry, index 2, is skipped.
        if (stage.file >= sources.texts.size())
            continue;
        // Works on a copy, so the same sources can be issued again with other definitions.
        std::string text = sources.texts[stage.file];
        insertDefinitions(text, definitions);
        const GLuint shader = glCreateShader(stage.type);
        const char* source = text.c_str();
        // GL copies the string during this call, so the local text may go at the end of the loop
        // pass.
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(pending.program, shader);
        pending.stages.push_back({shader, stage.name, pathOf(sources, stage.file)});
    }
    // Varyings must be declared before linking to take effect.
    if (capturesVaryings)
        glTransformFeedbackVaryings(pending.program, 4, feedbackVaryings, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(pending.program);
    labelObject(GL_PROGRAM, pending.program, programLabel(sources.files));
    return pending;
}

// Call it once per pending program, since it deletes the shaders. The program itself is kept even
// when linking failed, and its name is handed on in the build.
ProgramBuild completeProgram(const PendingProgram& pending)
{
    ProgramBuild build;
    build.program = pending.program;
    for (const PendingProgram::CompiledStage& stage : pending.stages) {
        GLint ok = GL_FALSE;
        glGetShaderiv(stage.shader, GL_COMPILE_STATUS, &ok);
        // The log has to be fetched before the shader is deleted below.
        if (!ok)
            build.stageFailures.push_back({stage.stage, stage.path, infoLog(stage.shader, false)});
        // Flagged for deletion: they go with the program.
        glDeleteShader(stage.shader);
    }
    GLint linked = GL_FALSE;
    glGetProgramiv(build.program, GL_LINK_STATUS, &linked);
    build.linked = linked == GL_TRUE;
    if (!build.linked)
        build.linkLog = infoLog(build.program, true);
    return build;
}

ProgramBuild buildProgram(const ProgramSources& sources, bool capturesVaryings, const std::string& definitions)
{
    return completeProgram(issueProgram(sources, capturesVaryings, definitions));
}

// Lists every failure, unlike reloadError; the result is empty when all went well.
std::string startupReport(const ProgramSources& sources, const ProgramBuild& build)
{
    std::string report;
    if (sources.unreadable)
        report += "SHADER FILE ERROR::COULD NOT READ FILE\n";
    for (const StageFailure& failure : build.stageFailures)
        report += std::string("SHADER_COMPILATION_ERROR: ") + failure.stage + "\n" + failure.log + "\n";
    if (!build.linked)
        report += "LINKING_ERROR PROGRAM: " + std::to_string(build.program) + "\n" + build.linkLog + "\n";
    return report;
}

// Gives only the first cause, and an empty string means success. Unreadable files are tested
// first, since their emptied texts can bring on compile and link errors that would hide the real
// reason; a failed stage likewise goes before the link error it leads to.
std::string reloadError(const ProgramSources& sources, const ProgramBuild& build)
{
    if (sources.unreadable && sources.unreadableFrom)
        return *sources.unreadableFrom + ": its include " + *sources.unreadable + " cannot be read";
    if (sources.unreadable)
        return *sources.unreadable + ": cannot be read";
    if (!build.stageFailures.empty())
        return build.stageFailures.front().path + ": " + trimmed(build.stageFailures.front().log);
    // A link error belongs to no single file, so all of them are named.
    if (!build.linked) {
        std::string files;
        for (const std::string& name : sources.files)
            files += (files.empty() ? "" : " + ") + shaderDirectory + name;
        return files + ": " + trimmed(build.linkLog);
    }
    return {};
}
