#include "shaders/Shader.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "gl/DebugLabels.h"
#include "shaders/Placeholder.h"
#include "shaders/ShaderReload.h"

const std::string shaderDirectory = "assets/shaders/";
GLuint currentProgram = 0;

// The transform-feedback outputs of the particle update program, in the
// order they are written interleaved into one buffer.
const char* const feedbackVaryings[4] = {"T", "P", "V", "A"};

namespace {

// Size of the buffer the driver's info log is copied into.
constexpr GLsizei infoLogCapacity = 1024;

void callGlUseProgram(GLuint program)
{
    glUseProgram(program);
}

UseProgramFunction useProgramFunction = callGlUseProgram;

// Opens every file before reading any, so a missing file leaves all texts
// empty; a failure is reported once for the whole program.
std::vector<std::string> readShaderFiles(const std::vector<std::string>& names)
{
    std::vector<std::ifstream> files(names.size());
    std::vector<std::stringstream> contents(names.size());
    try {
        for (std::size_t i = 0; i < names.size(); ++i) {
            files[i].exceptions(std::ifstream::failbit | std::ifstream::badbit);
            files[i].open(shaderDirectory + names[i]);
        }
        for (std::size_t i = 0; i < names.size(); ++i)
            contents[i] << files[i].rdbuf();
        for (auto& file : files)
            file.close();
    } catch (const std::ifstream::failure&) {
        std::cout << "SHADER FILE ERROR::COULD NOT READ FILE" << std::endl;
        return std::vector<std::string>(names.size());
    }
    std::vector<std::string> texts;
    for (auto& content : contents)
        texts.push_back(content.str());
    return texts;
}

} // namespace

std::string programLabel(const std::vector<std::string>& sourceFiles)
{
    std::string label;
    for (const std::string& file : sourceFiles)
        label += (label.empty() ? "" : " + ") + file;
    return label;
}

void setUseProgramFunction(UseProgramFunction function)
{
    useProgramFunction = function ? function : callGlUseProgram;
}

Shader::Shader(const Shader& other)
    : programId(other.programId), sourceFiles(other.sourceFiles), capturesVaryings(other.capturesVaryings)
{
    registerShader(this);
}

Shader& Shader::operator=(const Shader& other)
{
    programId = other.programId;
    sourceFiles = other.sourceFiles;
    capturesVaryings = other.capturesVaryings;
    return *this;
}

Shader::~Shader()
{
    unregisterShader(this);
}

Shader::Shader()
{
    registerShader(this);
}

Shader::Shader(const std::string& vertexFile, const std::string& fragmentFile)
    : sourceFiles{vertexFile, fragmentFile}
{
    registerShader(this);
    const std::vector<std::string> texts = readSources({vertexFile, fragmentFile});
    linkVertexAndFragment(texts[0], texts[1]);
}

std::vector<std::string> Shader::readSources(const std::vector<std::string>& files)
{
    std::vector<std::string> texts = readShaderFiles(files);
    for (auto& text : texts)
        fillLightCounts(text);
    return texts;
}

Shader Shader::fromSources(const std::string& vertexText, const std::string& fragmentText)
{
    Shader shader;
    shader.linkVertexAndFragment(vertexText, fragmentText);
    return shader;
}

void Shader::linkVertexAndFragment(const std::string& vertexText, const std::string& fragmentText)
{
    GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexText, "VERTEX");
    GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentText, "FRAGMENT");

    programId = glCreateProgram();
    glAttachShader(programId, vertex);
    glAttachShader(programId, fragment);
    glLinkProgram(programId);
    checkCompileErrors(programId, "PROGRAM");
    labelObject(GL_PROGRAM, programId, programLabel(sourceFiles));

    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

Shader::Shader(const std::string& vertexFile, const std::string& fragmentFile,
               const std::string& geometryFile, bool captureVaryings)
    : sourceFiles{vertexFile, fragmentFile, geometryFile}, capturesVaryings(captureVaryings)
{
    registerShader(this);
    std::vector<std::string> texts = readShaderFiles({vertexFile, fragmentFile, geometryFile});
    for (auto& text : texts)
        fillLightCounts(text);

    GLuint vertex = compileStage(GL_VERTEX_SHADER, texts[0], "VERTEX");
    GLuint geometry = compileStage(GL_GEOMETRY_SHADER, texts[2], "GEOMETRY");
    GLuint fragment = compileStage(GL_FRAGMENT_SHADER, texts[1], "FRAGMENT");

    programId = glCreateProgram();
    glAttachShader(programId, vertex);
    glAttachShader(programId, fragment);
    glAttachShader(programId, geometry);
    // Varyings must be declared before linking to take effect.
    if (captureVaryings)
        glTransformFeedbackVaryings(programId, 4, feedbackVaryings, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(programId);
    checkCompileErrors(programId, "PROGRAM");
    labelObject(GL_PROGRAM, programId, programLabel(sourceFiles));

    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glDeleteShader(geometry);
}

GLuint Shader::compileStage(GLenum type, const std::string& source, const std::string& stage)
{
    GLuint shader = glCreateShader(type);
    const char* sourceText = source.c_str();
    glShaderSource(shader, 1, &sourceText, nullptr);
    glCompileShader(shader);
    checkCompileErrors(shader, stage);
    return shader;
}

void Shader::checkCompileErrors(GLuint object, const std::string& stage)
{
    GLint success = 0;
    GLchar infoLog[infoLogCapacity] = {};
    if (stage == "PROGRAM") {
        glGetProgramiv(object, GL_LINK_STATUS, &success);
        if (!success) {
            glGetProgramInfoLog(object, infoLogCapacity, nullptr, infoLog);
            std::cout << "LINKING_ERROR PROGRAM: " << object << "\n" << infoLog << std::endl;
        }
    } else {
        glGetShaderiv(object, GL_COMPILE_STATUS, &success);
        if (!success) {
            glGetShaderInfoLog(object, infoLogCapacity, nullptr, infoLog);
            std::cout << "SHADER_COMPILATION_ERROR: " << stage << "\n" << infoLog << std::endl;
        }
    }
}

void Shader::use()
{
    if (currentProgram == programId)
        return;
    currentProgram = programId;
    useProgramFunction(programId);
}

void Shader::useFor(const DrawFeatures&)
{
    use();
}

void Shader::setBool(const std::string& name, bool value) const
{
    glUniform1i(glGetUniformLocation(programId, name.c_str()), value ? 1 : 0);
}

void Shader::setInt(const std::string& name, int value) const
{
    glUniform1i(glGetUniformLocation(programId, name.c_str()), value);
}

void Shader::setFloat(const std::string& name, float value) const
{
    glUniform1f(glGetUniformLocation(programId, name.c_str()), value);
}

void Shader::setVec2(const std::string& name, const glm::vec2& value) const
{
    glUniform2fv(glGetUniformLocation(programId, name.c_str()), 1, glm::value_ptr(value));
}

void Shader::setVec3(const std::string& name, const glm::vec3& value) const
{
    glUniform3fv(glGetUniformLocation(programId, name.c_str()), 1, glm::value_ptr(value));
}

void Shader::setVec4(const std::string& name, const glm::vec4& value) const
{
    glUniform4fv(glGetUniformLocation(programId, name.c_str()), 1, glm::value_ptr(value));
}

void Shader::setIVec4(const std::string& name, const glm::ivec4& value) const
{
    glUniform4iv(glGetUniformLocation(programId, name.c_str()), 1, glm::value_ptr(value));
}

void Shader::setMat3(const std::string& name, const glm::mat3& value) const
{
    glUniformMatrix3fv(glGetUniformLocation(programId, name.c_str()), 1, GL_FALSE, glm::value_ptr(value));
}

void Shader::setMat4(const std::string& name, const glm::mat4& value) const
{
    glUniformMatrix4fv(glGetUniformLocation(programId, name.c_str()), 1, GL_FALSE, glm::value_ptr(value));
}
