#include "shaders/ShaderReload.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "gl/DebugLabels.h"
#include "shaders/Placeholder.h"
#include "shaders/Shader.h"
#include "shaders/SourceIncludes.h"

namespace {

std::vector<Shader*>& liveShaders()
{
    static std::vector<Shader*> shaders;
    return shaders;
}

std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return text.str();
}

std::optional<std::string> readShaderSource(const std::string& name)
{
    return readFile(shaderDirectory + name);
}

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
    while (!log.empty() && (log.back() == '\n' || log.back() == ' '))
        log.pop_back();
    return log;
}

const GLenum stageTypes[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER};

} // namespace

std::optional<GLuint> buildProgramFromFiles(const std::vector<std::string>& sourceFiles, bool capturesVaryings,
                                            std::string& error, const std::string& definitions)
{
    std::vector<GLuint> stages;
    auto deleteStages = [&stages] {
        for (GLuint stage : stages)
            glDeleteShader(stage);
    };
    for (std::size_t i = 0; i < sourceFiles.size() && i < std::size(stageTypes); ++i) {
        const std::string path = shaderDirectory + sourceFiles[i];
        std::optional<std::string> source = readFile(path);
        if (!source) {
            error = path + ": cannot be read";
            deleteStages();
            return std::nullopt;
        }
        if (const auto missing = expandIncludes(*source, readShaderSource)) {
            error = path + ": its include " + shaderDirectory + *missing + " cannot be read";
            deleteStages();
            return std::nullopt;
        }
        fillLightCounts(*source);
        insertDefinitions(*source, definitions);
        const GLuint stage = glCreateShader(stageTypes[i]);
        const char* text = source->c_str();
        glShaderSource(stage, 1, &text, nullptr);
        glCompileShader(stage);
        stages.push_back(stage);
        GLint compiled = 0;
        glGetShaderiv(stage, GL_COMPILE_STATUS, &compiled);
        if (!compiled) {
            error = path + ": " + infoLog(stage, false);
            deleteStages();
            return std::nullopt;
        }
    }
    const GLuint program = glCreateProgram();
    for (GLuint stage : stages)
        glAttachShader(program, stage);
    if (capturesVaryings)
        glTransformFeedbackVaryings(program, 4, feedbackVaryings, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    deleteStages();
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::string files;
        for (const std::string& name : sourceFiles)
            files += (files.empty() ? "" : " + ") + shaderDirectory + name;
        error = files + ": " + infoLog(program, true);
        glDeleteProgram(program);
        return std::nullopt;
    }
    labelObject(GL_PROGRAM, program, programLabel(sourceFiles));
    return program;
}

void registerShader(Shader* shader)
{
    liveShaders().push_back(shader);
}

void unregisterShader(Shader* shader)
{
    auto& shaders = liveShaders();
    shaders.erase(std::remove(shaders.begin(), shaders.end(), shader), shaders.end());
}

ShaderReloadResult reloadAllShaders()
{
    ShaderReloadResult result;
    for (Shader* shader : std::vector<Shader*>(liveShaders())) {
        std::string error;
        if (shader->rebuild(error)) {
            ++result.rebuilt;
            continue;
        }
        ++result.kept;
        result.errors.push_back(error);
        std::cout << error << std::endl;
    }
    std::cout << "Shaders reloaded: " << result.rebuilt << " programs rebuilt, " << result.kept
              << " kept as they were" << std::endl;
    return result;
}
