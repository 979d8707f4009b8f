#pragma once
// One GL object's name with the one owner that deletes it: moved, never
// copied, deleted when its owner goes (unless it is 0 or no context is
// current any more, when the driver has already dropped it). Programs are
// owned by Shader.

#include <utility>

#include "gl/Gl.h"

template <typename Deleter>
class GlName {
public:
    GlName() = default;
    // Takes ownership of a name the caller generated.
    explicit GlName(GLuint name) : name_(name) {}
    ~GlName() { reset(); }

    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0u)) {}
    GlName& operator=(GlName&& other) noexcept
    {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0u);
        }
        return *this;
    }

    GLuint get() const { return name_; }
    // Read as the plain name wherever GL takes one; only the handle deletes.
    operator GLuint() const { return name_; }

    // Deletes the object now; the handle holds 0.
    void reset()
    {
        if (name_ != 0 && glfwGetCurrentContext() != nullptr)
            Deleter::destroy(name_);
        name_ = 0;
    }

private:
    GLuint name_ = 0;
};

// epoxy's entry points are function pointers, so each kind gets a struct
// with a plain static function.
struct TextureDeleter {
    static void destroy(GLuint name) { glDeleteTextures(1, &name); }
};
struct BufferDeleter {
    static void destroy(GLuint name) { glDeleteBuffers(1, &name); }
};
struct VertexArrayDeleter {
    static void destroy(GLuint name) { glDeleteVertexArrays(1, &name); }
};
struct FramebufferDeleter {
    static void destroy(GLuint name) { glDeleteFramebuffers(1, &name); }
};
struct RenderbufferDeleter {
    static void destroy(GLuint name) { glDeleteRenderbuffers(1, &name); }
};
struct TransformFeedbackDeleter {
    static void destroy(GLuint name) { glDeleteTransformFeedbacks(1, &name); }
};
struct QueryDeleter {
    static void destroy(GLuint name) { glDeleteQueries(1, &name); }
};

using TextureName = GlName<TextureDeleter>;
using BufferName = GlName<BufferDeleter>;
using VertexArrayName = GlName<VertexArrayDeleter>;
using FramebufferName = GlName<FramebufferDeleter>;
using RenderbufferName = GlName<RenderbufferDeleter>;
using TransformFeedbackName = GlName<TransformFeedbackDeleter>;
using QueryName = GlName<QueryDeleter>;

// Generates one object of a kind and hands it to its owner.
inline TextureName generateTexture()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    return TextureName(name);
}
inline BufferName generateBuffer()
{
    GLuint name = 0;
    glGenBuffers(1, &name);
    return BufferName(name);
}
inline VertexArrayName generateVertexArray()
{
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return VertexArrayName(name);
}
inline FramebufferName generateFramebuffer()
{
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return FramebufferName(name);
}
inline RenderbufferName generateRenderbuffer()
{
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    return RenderbufferName(name);
}
inline TransformFeedbackName generateTransformFeedback()
{
    GLuint name = 0;
    glGenTransformFeedbacks(1, &name);
    return TransformFeedbackName(name);
}
