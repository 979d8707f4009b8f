#pragma once
// One linked GL program built from GLSL text files under "assets/shaders/",
// with the light-count placeholders filled in and shared files included.
// Errors are printed and the run goes on with whatever program resulted.
// Uniform locations are found once, at link; the values the code sets are
// kept here, so a value already in force is not sent again and nothing is
// ever read back from the driver. A Shader owns its program: it moves, it
// does not copy.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "gl/Gl.h"
#include "shaders/FixedUniforms.h"
#include "shaders/Uniform.h"

// The program most recently made current through Shader::use.
extern GLuint currentProgram;

// Seam for tests: the call that makes a program current (glUseProgram).
using UseProgramFunction = void (*)(GLuint program);
void setUseProgramFunction(UseProgramFunction function);

// What one draw of a mesh needs from the program: the maps its material
// has and whether the frame is drawn in pencil. A program built in variants
// picks the one that leaves out the rest.
struct DrawFeatures {
    bool diffuseMap = true;
    bool specularMap = true;
    bool normalMap = true;
    bool tonalArtMap = true;
    bool pencil = true;
};

// A uniform value as the setters keep it: its kind and its raw words.
struct UniformValue {
    enum class Kind : std::uint8_t { none, ints, floats, mat3, mat4 };
    Kind kind = Kind::none;
    std::uint8_t count = 0;  // components (ints, floats) or 9 / 16 (matrices)
    std::array<std::uint32_t, 16> words{};

    bool operator==(const UniformValue& other) const;
    bool operator!=(const UniformValue& other) const { return !(*this == other); }
};

// The active uniforms outside blocks by name, each array element under its
// own name ("a[0]", "a[1]") and the array's first one also as "a".
std::unordered_map<std::string, GLint> activeUniformLocations(GLuint program);

class Shader {
public:
    Shader(const std::string& vertexFile, const std::string& fragmentFile);
    // The geometry file comes last; captureVaryings records "T", "P", "V", "A"
    // interleaved for transform feedback.
    Shader(const std::string& vertexFile, const std::string& fragmentFile,
           const std::string& geometryFile, bool captureVaryings);
    Shader(Shader&& other) noexcept;
    Shader& operator=(Shader&& other) noexcept;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    virtual ~Shader();

    // The texts of the named files under shaderDirectory with shared files
    // included and the light counts filled in; all empty (and one message)
    // when one cannot be read.
    static std::vector<std::string> readSources(const std::vector<std::string>& files);
    // A program from vertex and fragment texts as readSources gives them;
    // it has no files to rebuild from.
    static Shader fromSources(const std::string& vertexText, const std::string& fragmentText);
    // Takes a program already built from files (linked or not).
    static Shader fromProgram(GLuint program, std::vector<std::string> files);

    void use();
    // Makes current the program for a draw with these needs; a single
    // program serves every draw.
    virtual void useFor(const DrawFeatures& features);

    // The handle of the uniform of this name, found now and at every link
    // from now on; a name the program lacks gives a handle that sets
    // nothing (until a rebuilt program has it).
    template <typename T>
    Uniform<T> uniform(const std::string& name)
    {
        return Uniform<T>{declareUniform(name)};
    }
    // The handle index of name (the one it has if given before); its
    // location is found now.
    virtual int declareUniform(const std::string& name);

    // The program must be current. A value already in force is not sent.
    void set(Uniform<int> uniform, int value);
    void set(Uniform<float> uniform, float value);
    void set(Uniform<glm::vec2> uniform, const glm::vec2& value);
    void set(Uniform<glm::vec3> uniform, const glm::vec3& value);
    void set(Uniform<glm::vec4> uniform, const glm::vec4& value);
    void set(Uniform<glm::ivec4> uniform, const glm::ivec4& value);
    void set(Uniform<glm::mat3> uniform, const glm::mat3& value);
    void set(Uniform<glm::mat4> uniform, const glm::mat4& value);
    // The value last set through this object for the handle's uniform, if
    // any; sets it as kept (for a program that takes over another's).
    template <typename T>
    const UniformValue* keptValue(Uniform<T> uniform) const
    {
        return keptValueAt(uniform.index);
    }
    template <typename T>
    void setKeptValue(Uniform<T> uniform, const UniformValue& value)
    {
        Shader& target = uniformTarget();
        target.setValue(target.declaredLocation(uniform.index), value);
    }

    // By name, for values set once (at start-up, by tests): each call looks
    // the name up. A name the program lacks is ignored.
    void setBool(const std::string& name, bool value);
    void setInt(const std::string& name, int value);
    void setFloat(const std::string& name, float value);
    void setVec2(const std::string& name, const glm::vec2& value);
    void setVec3(const std::string& name, const glm::vec3& value);
    void setVec4(const std::string& name, const glm::vec4& value);
    void setIVec4(const std::string& name, const glm::ivec4& value);
    void setMat3(const std::string& name, const glm::mat3& value);
    void setMat4(const std::string& name, const glm::mat4& value);

    // Where the program keeps a uniform, as found at link; -1 when it has
    // none of that name.
    GLint uniformLocation(const std::string& name) const;
    // The value last set through this object, if any.
    const UniformValue* keptValue(const std::string& name) const;

    // Takes program (already linked) in place of the current one, which is
    // deleted, and sends it every value set so far.
    void adoptProgram(GLuint program);
    // Builds the program again from its files (F5); false, with the reason
    // in error, naming the file, when they fail: the program in force stays.
    virtual bool rebuild(std::string& error);

    GLuint programId = 0;
    // Bare file names, vertex, fragment and (when there is one) geometry.
    std::vector<std::string> sourceFiles;
    bool capturesVaryings = false;

protected:
    // Takes program (0 for none yet), built from files.
    Shader(GLuint program, std::vector<std::string> files, bool captureVaryings);
    // Deletes the program, forgets the locations and values (the names
    // handles were given for stay).
    void release();
    // The names handles were given for, by handle index.
    const std::vector<std::string>& declaredNames() const { return declaredNames_; }
    // The program whose uniforms the setters set: this one, or the one a
    // program built in variants has current.
    virtual Shader& uniformTarget() { return *this; }

private:
    Shader(std::vector<std::string> files, bool captureVaryings);
    void findUniformLocations();
    GLint locationOf(const std::string& name) const;
    GLint declaredLocation(int index) const;
    const UniformValue* keptValueAt(int index) const;
    // Keeps value for location; false when it is already in force.
    bool keep(GLint location, const UniformValue& value);
    // Keeps value and sends it to the current program when it is new.
    void setValue(GLint location, const UniformValue& value);
    void send(GLint location, const UniformValue& value) const;
    void sendToCurrent(GLint location, const UniformValue& value) const;

    std::unordered_map<std::string, GLint> locations_;
    std::unordered_map<GLint, UniformValue> values_;
    // The names handles were given for, by handle index, and where this
    // program keeps each (-1: nowhere).
    std::vector<std::string> declaredNames_;
    std::vector<GLint> declaredLocations_;
};
