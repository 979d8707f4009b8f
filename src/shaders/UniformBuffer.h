#pragma once
// A GL buffer holding one uniform block, bound to its binding point for the
// whole run. It keeps what it last sent, so an unchanged block costs no call.

#include <cstddef>
#include <string>
#include <vector>

#include "gl/Gl.h"

class UniformBuffer {
public:
    // Needs a current GL context; label is what GPU debuggers show.
    UniformBuffer(GLuint bindingPoint, std::size_t size, const std::string& label);
    UniformBuffer(UniformBuffer&& other) noexcept;
    UniformBuffer& operator=(UniformBuffer&&) = delete;
    UniformBuffer(const UniformBuffer&) = delete;
    UniformBuffer& operator=(const UniformBuffer&) = delete;
    ~UniformBuffer();

    // Sends the block's bytes when they differ from the last ones sent;
    // true when they were sent.
    bool write(const void* bytes);
    template <typename Block>
    bool write(const Block& block)
    {
        return size_ == sizeof(Block) && write(static_cast<const void*>(&block));
    }

    GLuint buffer() const { return buffer_; }
    GLuint bindingPoint() const { return bindingPoint_; }

private:
    GLuint buffer_ = 0;
    GLuint bindingPoint_ = 0;
    std::size_t size_ = 0;
    std::vector<unsigned char> sent_;
    bool everSent_ = false;
};
