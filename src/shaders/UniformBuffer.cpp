#include "shaders/UniformBuffer.h"

#include <cstring>

#include "gl/DebugLabels.h"

UniformBuffer::UniformBuffer(GLuint bindingPoint, std::size_t size, const std::string& label)
    : bindingPoint_(bindingPoint), size_(size), sent_(size)
{
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_UNIFORM_BUFFER, buffer_);
    // Rewritten whole when it changes, at most once a frame.
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(size_), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    labelObject(GL_BUFFER, buffer_, label);
    glBindBufferBase(GL_UNIFORM_BUFFER, bindingPoint_, buffer_);
}

UniformBuffer::UniformBuffer(UniformBuffer&& other) noexcept
    : buffer_(other.buffer_), bindingPoint_(other.bindingPoint_), size_(other.size_),
      sent_(std::move(other.sent_)), everSent_(other.everSent_)
{
    other.buffer_ = 0;
}

UniformBuffer::~UniformBuffer()
{
    if (buffer_ != 0 && glfwGetCurrentContext() != nullptr)
        glDeleteBuffers(1, &buffer_);
}

bool UniformBuffer::write(const void* bytes)
{
    if (everSent_ && std::memcmp(sent_.data(), bytes, size_) == 0)
        return false;
    std::memcpy(sent_.data(), bytes, size_);
    everSent_ = true;
    // Through the generic binding (no direct state access on a 4.4 driver);
    // the indexed binding the programs read stays as it is.
    glBindBuffer(GL_UNIFORM_BUFFER, buffer_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(size_), bytes);
    return true;
}
