#pragma once
// A POSIX file descriptor with one owner: closed when its owner goes, moved
// and never copied, so no end of a pipe is closed twice or leaked.

#include <cstddef>

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }
    // Closes the descriptor now.
    void reset();

private:
    int descriptor_ = -1;
};

// A pipe whose ends close on exec; false with errno set when none is made.
bool openPipe(FileDescriptor& readEnd, FileDescriptor& writeEnd);

// Writes every byte, across short writes and interrupted calls; false when
// the reader has gone or the write fails.
bool writeAll(int descriptor, const void* data, std::size_t size);
