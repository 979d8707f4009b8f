#include "shaders/ShaderReload.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

#include "gl/DebugLabels.h"
#include "gl/Gl.h"
#include "shaders/Placeholder.h"
#include "shaders/Shader.h"

namespace {

std::vector<Shader*>& liveShaders()
{
    static std::vector<Shader*> shaders;
    return shaders;
}

std::optional<std::string> readSource(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    std::string source = text.str();
    fillLightCounts(source);
    return source;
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

// The new program, or nothing with the reason (naming the file) in error.
std::optional<GLuint> buildProgram(const Shader& shader, std::string& error)
{
    std::vector<GLuint> stages;
    auto deleteStages = [&stages] {
        for (GLuint stage : stages)
            glDeleteShader(stage);
    };
    for (std::size_t i = 0; i < shader.sourceFiles.size(); ++i) {
        const std::string path = shaderDirectory + shader.sourceFiles[i];
        const auto source = readSource(path);
        if (!source) {
            error = path + ": cannot be read";
            deleteStages();
            return std::nullopt;
        }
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
    if (shader.capturesVaryings)
        glTransformFeedbackVaryings(program, 4, feedbackVaryings, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    deleteStages();
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::string files;
        for (const std::string& name : shader.sourceFiles)
            files += (files.empty() ? "" : " + ") + shaderDirectory + name;
        error = files + ": " + infoLog(program, true);
        glDeleteProgram(program);
        return std::nullopt;
    }
    labelObject(GL_PROGRAM, program, programLabel(shader.sourceFiles));
    return program;
}

struct UniformInfo {
    GLenum type;
    GLint size;
};

// Active uniforms outside blocks by name ("name[0]" for arrays).
std::map<std::string, UniformInfo> activeUniforms(GLuint program)
{
    std::map<std::string, UniformInfo> uniforms;
    GLint count = 0, longest = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::string name(static_cast<std::size_t>(std::max(longest, 1)), '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        UniformInfo info{};
        glGetActiveUniform(program, static_cast<GLuint>(i), longest, &length, &info.size, &info.type, name.data());
        uniforms[name.substr(0, static_cast<std::size_t>(length))] = info;
    }
    return uniforms;
}

enum class ValueKind { floats, ints, unsupported };

struct ValueShape {
    ValueKind kind;
    int components;
};

ValueShape shapeOf(GLenum type)
{
    switch (type) {
    case GL_FLOAT: return {ValueKind::floats, 1};
    case GL_FLOAT_VEC2: return {ValueKind::floats, 2};
    case GL_FLOAT_VEC3: return {ValueKind::floats, 3};
    case GL_FLOAT_VEC4: return {ValueKind::floats, 4};
    case GL_FLOAT_MAT3: return {ValueKind::floats, 9};
    case GL_FLOAT_MAT4: return {ValueKind::floats, 16};
    case GL_INT: case GL_BOOL: return {ValueKind::ints, 1};
    case GL_INT_VEC2: case GL_BOOL_VEC2: return {ValueKind::ints, 2};
    case GL_INT_VEC3: case GL_BOOL_VEC3: return {ValueKind::ints, 3};
    case GL_INT_VEC4: case GL_BOOL_VEC4: return {ValueKind::ints, 4};
    case GL_SAMPLER_2D: case GL_SAMPLER_3D: case GL_SAMPLER_CUBE: case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_CUBE_SHADOW: case GL_SAMPLER_2D_ARRAY: case GL_SAMPLER_2D_ARRAY_SHADOW:
    case GL_SAMPLER_2D_MULTISAMPLE: case GL_SAMPLER_2D_MULTISAMPLE_ARRAY:
        return {ValueKind::ints, 1};
    default: return {ValueKind::unsupported, 0};
    }
}

void copyValue(GLuint from, GLuint to, const std::string& name, const ValueShape& shape)
{
    const GLint source = glGetUniformLocation(from, name.c_str());
    const GLint target = glGetUniformLocation(to, name.c_str());
    if (source < 0 || target < 0)
        return;
    if (shape.kind == ValueKind::floats) {
        float values[16] = {};
        glGetUniformfv(from, source, values);
        switch (shape.components) {
        case 1: glProgramUniform1fv(to, target, 1, values); break;
        case 2: glProgramUniform2fv(to, target, 1, values); break;
        case 3: glProgramUniform3fv(to, target, 1, values); break;
        case 4: glProgramUniform4fv(to, target, 1, values); break;
        case 9: glProgramUniformMatrix3fv(to, target, 1, GL_FALSE, values); break;
        case 16: glProgramUniformMatrix4fv(to, target, 1, GL_FALSE, values); break;
        default: break;
        }
        return;
    }
    GLint values[4] = {};
    glGetUniformiv(from, source, values);
    switch (shape.components) {
    case 1: glProgramUniform1iv(to, target, 1, values); break;
    case 2: glProgramUniform2iv(to, target, 1, values); break;
    case 3: glProgramUniform3iv(to, target, 1, values); break;
    case 4: glProgramUniform4iv(to, target, 1, values); break;
    default: break;
    }
}

} // namespace

void copyUniforms(GLuint from, GLuint to)
{
    const auto targets = activeUniforms(to);
    const std::string arraySuffix = "[0]";
    for (const auto& [name, info] : activeUniforms(from)) {
        const auto match = targets.find(name);
        if (match == targets.end() || match->second.type != info.type)
            continue;
        const ValueShape shape = shapeOf(info.type);
        if (shape.kind == ValueKind::unsupported)
            continue;
        const bool isArray = name.size() > arraySuffix.size() &&
                             name.compare(name.size() - arraySuffix.size(), arraySuffix.size(), arraySuffix) == 0;
        if (!isArray) {
            copyValue(from, to, name, shape);
            continue;
        }
        const std::string base = name.substr(0, name.size() - arraySuffix.size());
        const GLint elements = std::min(info.size, match->second.size);
        for (GLint k = 0; k < elements; ++k)
            copyValue(from, to, base + "[" + std::to_string(k) + "]", shape);
    }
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
    // Copies name the same program: each program is rebuilt once and every
    // Shader naming it takes the new one.
    std::map<GLuint, GLuint> replaced;
    std::vector<GLuint> failed;
    for (Shader* shader : std::vector<Shader*>(liveShaders())) {
        const GLuint old = shader->programId;
        if (replaced.count(old) || std::count(failed.begin(), failed.end(), old))
            continue;
        std::string error;
        const auto built = buildProgram(*shader, error);
        if (!built) {
            failed.push_back(old);
            ++result.kept;
            result.errors.push_back(error);
            std::cout << error << std::endl;
            continue;
        }
        copyUniforms(old, *built);
        replaced[old] = *built;
        ++result.rebuilt;
    }
    for (Shader* shader : liveShaders()) {
        const auto entry = replaced.find(shader->programId);
        if (entry != replaced.end())
            shader->programId = entry->second;
    }
    for (const auto& [old, built] : replaced) {
        if (currentProgram == old)
            currentProgram = 0; // the next use() binds the new one
        glDeleteProgram(old);
    }
    std::cout << "Shaders reloaded: " << result.rebuilt << " programs rebuilt, " << result.kept
              << " kept as they were" << std::endl;
    return result;
}
