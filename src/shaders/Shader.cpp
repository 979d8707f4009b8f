/*
 * Holds a linked GL program together with a record of the values set in its uniforms. Building
 * runs through readProgramSources and buildProgram, after which findUniformLocations fills one
 * location table by name and one by handle index. The setters turn a value into raw words, pick
 * the target program and location, and reach GL only when the words differ from those kept. A new
 * link can move locations, so adoptProgram carries values over by name. The id of the current
 * program is a global shared by all shaders, which use and release keep up to date.
 */
#include "shaders/Shader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "gl/DebugLabels.h"
#include "shaders/Placeholder.h"
#include "shaders/ProgramBuild.h"

// 0 while no program has been made current, and again after release deletes the current one.
GLuint currentProgram = 0;

// A name's position here is its handle index, because the constructors start declaredNames_ as a
// copy of this list: "model" is 0 and "far_plane" is 10. Reordering the names changes what each
// index means.
const char* const fixedUniformNames[fixedUniformCount] = {
    "model", "alpha", "nrTones", "material.diffuseColor", "material.specularColor", "material.emissiveColor",
    "material.shininess", "controls",
    "lightSpaceMatrix", "lightPos", "far_plane",
    "shadowMatrices[0]", "shadowMatrices[1]", "shadowMatrices[2]", "shadowMatrices[3]", "shadowMatrices[4]",
    "shadowMatrices[5]"};

namespace {

void callGlUseProgram(GLuint program)
{
    glUseProgram(program);
}

// Not null: setUseProgramFunction puts the GL call back when given null, so use can call it
// unchecked.
UseProgramFunction useProgramFunction = callGlUseProgram;

// Copies count 32-bit words bit for bit, so count may be at most 16, the size of words. The words
// after count stay zero.
template <typename T>
UniformValue valueOf(UniformValue::Kind kind, std::uint8_t count, const T* data)
{
    static_assert(sizeof(T) == sizeof(std::uint32_t), "uniform words are 32 bits");
    UniformValue value;
    value.kind = kind;
    value.count = count;
    std::memcpy(value.words.data(), data, count * sizeof(T));
    return value;
}

const std::string arraySuffix = "[0]";

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The size is tested first because the unsigned subtraction would wrap for a text shorter than
    // the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

// Compares bits, not numbers, and only the first count words. 0.0 and -0.0 therefore count as
// different and are sent again, while a NaN equals one with the same bits.
bool UniformValue::operator==(const UniformValue& other) const
{
    return kind == other.kind && count == other.count &&
           std::equal(words.begin(), words.begin() + count, other.words.begin());
}

// GL lists an array of basic type once, as its first element with a size. An entry "a[0]" of size
// 3 becomes four names here: "a", "a[0]", "a[1]" and "a[2]", with "a" and "a[0]" sharing a
// location.
std::unordered_map<std::string, GLint> activeUniformLocations(GLuint program)
{
    std::unordered_map<std::string, GLint> locations;
    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // At least one character long, even when the program has no active uniforms and the longest
    // name is 0.
    std::string name(static_cast<std::size_t>(std::max(longest, 1)), '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), longest, &length, &size, &type, name.data());
        // length leaves out the terminating null, so the name is cut from the reused buffer
        // without remains of a longer earlier one.
        const std::string found = name.substr(0, static_cast<std::size_t>(length));
        const GLint location = glGetUniformLocation(program, found.c_str());
        if (location < 0)
            continue;  // a member of a uniform block
        if (!endsWith(found, arraySuffix)) {
            locations[found] = location;
            continue;
        }
        const std::string base = found.substr(0, found.size() - arraySuffix.size());
        locations[base] = location;
        for (GLint k = 0; k < size; ++k) {
            const std::string element = base + "[" + std::to_string(k) + "]";
            locations[element] = glGetUniformLocation(program, element.c_str());
        }
    }
    return locations;
}

void setUseProgramFunction(UseProgramFunction function)
{
    useProgramFunction = function ? function : callGlUseProgram;
}

Shader::Shader(GLuint program, std::vector<std::string> files, bool captureVaryings)
    : programId(program), sourceFiles(std::move(files)), capturesVaryings(captureVaryings),
      declaredNames_(std::begin(fixedUniformNames), std::end(fixedUniformNames))
{
    findUniformLocations();
}

// The source gives up its program id, so its destructor does not delete the program that now
// belongs here. currentProgram needs no change, since it holds the GL id and not the object.
Shader::Shader(Shader&& other) noexcept
    : programId(other.programId), sourceFiles(std::move(other.sourceFiles)),
      capturesVaryings(other.capturesVaryings), locations_(std::move(other.locations_)),
      values_(std::move(other.values_)), declaredNames_(std::move(other.declaredNames_)),
      declaredLocations_(std::move(other.declaredLocations_))
{
    other.programId = 0;
}

Shader& Shader::operator=(Shader&& other) noexcept
{
    // Without this test, assigning a shader to itself would delete its own program in release.
    if (this == &other)
        return *this;
    release();
    programId = other.programId;
    sourceFiles = std::move(other.sourceFiles);
    capturesVaryings = other.capturesVaryings;
    locations_ = std::move(other.locations_);
    values_ = std::move(other.values_);
    declaredNames_ = std::move(other.declaredNames_);
    declaredLocations_ = std::move(other.declaredLocations_);
    other.programId = 0;
    return *this;
}

Shader::~Shader()
{
    release();
}

// Safe to repeat, since programId is 0 afterwards. Without a current GLFW context, as after the
// window is gone, the GL delete is skipped and only the records are cleared.
void Shader::release()
{
    if (programId != 0 && glfwGetCurrentContext() != nullptr) {
        // GL may give a deleted program's id to a later one. If the old id stayed here, use would
        // take that new program for current and skip the switch.
        if (currentProgram == programId)
            currentProgram = 0;
        glDeleteProgram(programId);
    }
    programId = 0;
    locations_.clear();
    values_.clear();
    // Keeps one entry for each declared name, so handles already given out stay valid indexes and
    // simply find no location.
    declaredLocations_.assign(declaredNames_.size(), -1);
}

Shader::Shader(const std::string& vertexFile, const std::string& fragmentFile)
    : Shader(std::vector<std::string>{vertexFile, fragmentFile}, false)
{
}

Shader::Shader(const std::string& vertexFile, const std::string& fragmentFile, const std::string& geometryFile,
               bool captureVaryings)
    : Shader(std::vector<std::string>{vertexFile, fragmentFile, geometryFile}, captureVaryings)
{
}

// A failed build is reported and its program taken all the same; findUniformLocations then leaves
// the tables without locations, and setting uniforms does nothing.
Shader::Shader(std::vector<std::string> files, bool captureVaryings)
    : sourceFiles(std::move(files)), capturesVaryings(captureVaryings),
      declaredNames_(std::begin(fixedUniformNames), std::end(fixedUniformNames))
{
    const ProgramSources sources = readProgramSources(sourceFiles);
    const ProgramBuild build = buildProgram(sources, capturesVaryings);
    std::cout << startupReport(sources, build) << std::flush;
    programId = build.program;
    findUniformLocations();
}

std::vector<std::string> Shader::readSources(const std::vector<std::string>& files)
{
    ProgramSources sources = readProgramSources(files);
    if (sources.unreadable)
        std::cout << "SHADER FILE ERROR::COULD NOT READ FILE" << std::endl;
    // The move has to be spelled out: a member of a local object is not moved from implicitly on
    // return.
    return std::move(sources.texts);
}

Shader Shader::fromSources(const std::string& vertexText, const std::string& fragmentText)
{
    ProgramSources sources;
    sources.texts = {vertexText, fragmentText};
    const ProgramBuild build = buildProgram(sources, false);
    std::cout << startupReport(sources, build) << std::flush;
    return Shader(build.program, {}, false);
}

Shader Shader::fromProgram(GLuint program, std::vector<std::string> files)
{
    return Shader(program, std::move(files), false);
}

// Must run after each change of programId. A program that is 0 or did not link gets an empty name
// table, so all handles point to -1. The index table is refilled in the order of declaredNames_,
// which keeps handles given out earlier correct.
void Shader::findUniformLocations()
{
    GLint linked = 0;
    if (programId != 0)
        glGetProgramiv(programId, GL_LINK_STATUS, &linked);
    locations_ = linked ? activeUniformLocations(programId) : std::unordered_map<std::string, GLint>{};
    declaredLocations_.clear();
    for (const std::string& name : declaredNames_)
        declaredLocations_.push_back(locationOf(name));
}

// Names and locations grow together, so one index fits both lists. The fixed names take 0 to 16;
// the first new name gets 17, and asking for it again returns 17. A name the program lacks is
// still recorded with -1, so a later link can find it.
int Shader::declareUniform(const std::string& name)
{
    const auto given = std::find(declaredNames_.begin(), declaredNames_.end(), name);
    if (given != declaredNames_.end())
        return static_cast<int>(given - declaredNames_.begin());
    declaredNames_.push_back(name);
    declaredLocations_.push_back(locationOf(name));
    return static_cast<int>(declaredNames_.size() - 1);
}

GLint Shader::locationOf(const std::string& name) const
{
    const auto found = locations_.find(name);
    return found == locations_.end() ? -1 : found->second;
}

// An index outside the list gives -1, which keep refuses, so a handle that was not declared here
// sets nothing.
GLint Shader::declaredLocation(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < declaredLocations_.size()
               ? declaredLocations_[static_cast<std::size_t>(index)]
               : -1;
}

// uniformTarget is not const, hence the cast; the lookup itself changes nothing. A location of -1
// finds no value, because negative locations are not stored in values_.
const UniformValue* Shader::keptValueAt(int index) const
{
    const Shader& target = const_cast<Shader*>(this)->uniformTarget();
    const auto value = target.values_.find(target.declaredLocation(index));
    return value == target.values_.end() ? nullptr : &value->second;
}

// The program passed in must not be the one already held, because release deletes that one first.
void Shader::adoptProgram(GLuint program)
{
    // Values are kept by location, which holds for one link only. If "alpha" sat at 5 and the new
    // program has it at 2, its value is read from 5 here and stored and sent at 2 below. This must
    // be gathered before release clears both tables.
    std::unordered_map<std::string, UniformValue> byName;
    for (const auto& [name, location] : locations_) {
        const auto value = values_.find(location);
        if (value != values_.end())
            byName[name] = value->second;
    }
    release();
    programId = program;
    findUniformLocations();
    for (const auto& [name, value] : byName) {
        const GLint location = uniformLocation(name);
        // Skips uniforms the new program no longer has, and the second name of an array's first
        // element: "a" and "a[0]" lead to the same location and need one send.
        if (location < 0 || values_.count(location))
            continue;
        values_[location] = value;
        send(location, value);
    }
}

// The object is left untouched until the new program is known to be good. error is written only on
// failure.
bool Shader::rebuild(std::string& error)
{
    const ProgramSources sources = readProgramSources(sourceFiles);
    const ProgramBuild build = buildProgram(sources, capturesVaryings);
    if (!build.succeeded(sources)) {
        error = reloadError(sources, build);
        // buildProgram makes a program even when a stage or the link failed, so the failed one has
        // to be deleted here.
        glDeleteProgram(build.program);
        return false;
    }
    adoptProgram(build.program);
    return true;
}

GLint Shader::uniformLocation(const std::string& name) const
{
    const Shader& target = const_cast<Shader*>(this)->uniformTarget();
    // When another shader is the target, it answers from its own tables; the test also ends the
    // recursion once the target is this object.
    if (&target != this)
        return target.uniformLocation(name);
    return locationOf(name);
}

const UniformValue* Shader::keptValue(const std::string& name) const
{
    const Shader& target = const_cast<Shader*>(this)->uniformTarget();
    if (&target != this)
        return target.keptValue(name);
    const auto value = values_.find(uniformLocation(name));
    return value == values_.end() ? nullptr : &value->second;
}

bool Shader::keep(GLint location, const UniformValue& value)
{
    if (location < 0)
        return false;
    // A first visit creates an entry of kind none, which differs from every value the setters
    // make. The first value is therefore sent even when it is zero.
    UniformValue& kept = values_[location];
    if (kept == value)
        return false;
    kept = value;
    return true;
}

// Sent to the program by name rather than through the current one: the
// reload adopts programs that are not current.
void Shader::send(GLint location, const UniformValue& value) const
{
    // The words hold the bits of either ints or floats; kind decides which of the two views is
    // read.
    const auto* ints = reinterpret_cast<const GLint*>(value.words.data());
    const auto* floats = reinterpret_cast<const GLfloat*>(value.words.data());
    switch (value.kind) {
    case UniformValue::Kind::ints:
        if (value.count == 1) glProgramUniform1iv(programId, location, 1, ints);
        else if (value.count == 2) glProgramUniform2iv(programId, location, 1, ints);
        else if (value.count == 3) glProgramUniform3iv(programId, location, 1, ints);
        else glProgramUniform4iv(programId, location, 1, ints);
        break;
    case UniformValue::Kind::floats:
        if (value.count == 1) glProgramUniform1fv(programId, location, 1, floats);
        else if (value.count == 2) glProgramUniform2fv(programId, location, 1, floats);
        else if (value.count == 3) glProgramUniform3fv(programId, location, 1, floats);
        else glProgramUniform4fv(programId, location, 1, floats);
        break;
    // GL_FALSE because glm stores matrices column by column, as GL expects, so no transpose is
    // needed.
    case UniformValue::Kind::mat3: glProgramUniformMatrix3fv(programId, location, 1, GL_FALSE, floats); break;
    case UniformValue::Kind::mat4: glProgramUniformMatrix4fv(programId, location, 1, GL_FALSE, floats); break;
    case UniformValue::Kind::none: break;
    }
}

// Skips the GL call when this program is already current. It knows only of switches made through
// here: a direct glUseProgram elsewhere would leave currentProgram out of date.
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

// The value is recorded before it is sent to whichever program is current. With the wrong program
// current, the record would claim a value this one did not get, and setting it again would be
// skipped.
void Shader::setValue(GLint location, const UniformValue& value)
{
    if (keep(location, value))
        sendToCurrent(location, value);
}

// The same calls as send makes, to the current program.
void Shader::sendToCurrent(GLint location, const UniformValue& value) const
{
    const auto* ints = reinterpret_cast<const GLint*>(value.words.data());
    const auto* floats = reinterpret_cast<const GLfloat*>(value.words.data());
    switch (value.kind) {
    case UniformValue::Kind::ints:
        if (value.count == 1) glUniform1i(location, ints[0]);
        else if (value.count == 2) glUniform2iv(location, 1, ints);
        else if (value.count == 3) glUniform3iv(location, 1, ints);
        else glUniform4iv(location, 1, ints);
        break;
    case UniformValue::Kind::floats:
        if (value.count == 1) glUniform1f(location, floats[0]);
        else if (value.count == 2) glUniform2fv(location, 1, floats);
        else if (value.count == 3) glUniform3fv(location, 1, floats);
        else glUniform4fv(location, 1, floats);
        break;
    case UniformValue::Kind::mat3: glUniformMatrix3fv(location, 1, GL_FALSE, floats); break;
    case UniformValue::Kind::mat4: glUniformMatrix4fv(location, 1, GL_FALSE, floats); break;
    case UniformValue::Kind::none: break;
    }
}

namespace {

UniformValue valueOf(int value)
{
    return valueOf(UniformValue::Kind::ints, 1, &value);
}
UniformValue valueOf(float value)
{
    return valueOf(UniformValue::Kind::floats, 1, &value);
}
UniformValue valueOf(const glm::vec2& value)
{
    return valueOf(UniformValue::Kind::floats, 2, glm::value_ptr(value));
}
UniformValue valueOf(const glm::vec3& value)
{
    return valueOf(UniformValue::Kind::floats, 3, glm::value_ptr(value));
}
UniformValue valueOf(const glm::vec4& value)
{
    return valueOf(UniformValue::Kind::floats, 4, glm::value_ptr(value));
}
UniformValue valueOf(const glm::ivec4& value)
{
    return valueOf(UniformValue::Kind::ints, 4, glm::value_ptr(value));
}
// Matrices count all their floats, 9 here and 16 for mat4, which fills words completely.
UniformValue valueOf(const glm::mat3& value)
{
    return valueOf(UniformValue::Kind::mat3, 9, glm::value_ptr(value));
}
UniformValue valueOf(const glm::mat4& value)
{
    return valueOf(UniformValue::Kind::mat4, 16, glm::value_ptr(value));
}

} // namespace

// All typed setters take this path: the value becomes words, and setKeptValue finds the target and
// the location by index, without a name lookup.
void Shader::set(Uniform<int> uniform, int value)
{
    setKeptValue(uniform, valueOf(value));
}

void Shader::set(Uniform<float> uniform, float value)
{
    setKeptValue(uniform, valueOf(value));
}

void Shader::set(Uniform<glm::vec2> uniform, const glm::vec2& value)
{
    setKeptValue(uniform, valueOf(value));
}

void Shader::set(Uniform<glm::vec3> uniform, const glm::vec3& value)
{
    setKeptValue(uniform, valueOf(value));
}

void Shader::set(Uniform<glm::vec4> uniform, const glm::vec4& value)
{
    setKeptValue(uniform, valueOf(value));
}

void Shader::set(Uniform<glm::ivec4> uniform, const glm::ivec4& value)
{
    setKeptValue(uniform, valueOf(value));
}

void Shader::set(Uniform<glm::mat3> uniform, const glm::mat3& value)
{
    setKeptValue(uniform, valueOf(value));
}

void Shader::set(Uniform<glm::mat4> uniform, const glm::mat4& value)
{
    setKeptValue(uniform, valueOf(value));
}

// GL has no call for bool uniforms and accepts ints for them, so true is kept as the int 1.
void Shader::setBool(const std::string& name, bool value)
{
    setInt(name, value ? 1 : 0);
}

// The target is resolved first and then asked for its own location, since programs may place the
// same name differently. A missing name gives -1, which keep drops.
void Shader::setInt(const std::string& name, int value)
{
    Shader& target = uniformTarget();
    target.setValue(target.locationOf(name), valueOf(value));
}

void Shader::setFloat(const std::string& name, float value)
{
    Shader& target = uniformTarget();
    target.setValue(target.locationOf(name), valueOf(value));
}

void Shader::setVec2(const std::string& name, const glm::vec2& value)
{
    Shader& target = uniformTarget();
    target.setValue(target.locationOf(name), valueOf(value));
}

// Vectors are compared and sent whole: going from (1, 2, 3) to (1, 2, 4) sends all three
// components.
void Shader::setVec3(const std::string& name, const glm::vec3& value)
{
    Shader& target = uniformTarget();
    target.setValue(target.locationOf(name), valueOf(value));
}

void Shader::setVec4(const std::string& name, const glm::vec4& value)
{
    Shader& target = uniformTarget();
    target.setValue(target.locationOf(name), valueOf(value));
}

void Shader::setIVec4(const std::string& name, const glm::ivec4& value)
{
    Shader& target = uniformTarget();
    target.setValue(target.locationOf(name), valueOf(value));
}

void Shader::setMat3(const std::string& name, const glm::mat3& value)
{
    Shader& target = uniformTarget();
    target.setValue(target.locationOf(name), valueOf(value));
}

// Array elements can be set by their own names, such as "shadowMatrices[2]", because the name
// table lists each one.
void Shader::setMat4(const std::string& name, const glm::mat4& value)
{
    Shader& target = uniformTarget();
    target.setValue(target.locationOf(name), valueOf(value));
}
