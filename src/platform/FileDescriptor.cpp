/*
 * Keeps one owner per descriptor, with -1 meaning none, and builds close-on-exec pipes and
 * complete writes on top of that.
 */
#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
{
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Moving onto itself would otherwise close the descriptor and leave -1.
    if (this != &other) {
        reset();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

void FileDescriptor::reset()
{
    // close() is not retried on EINTR: on Linux the descriptor is gone
    // either way, and a retry could close one another thread just opened.
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
}

bool openPipe(FileDescriptor& readEnd, FileDescriptor& writeEnd)
{
    int ends[2];
    // Setting the flag in the same call leaves no gap in which another thread's fork and exec
    // could inherit the ends.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    readEnd = FileDescriptor(ends[0]);
    writeEnd = FileDescriptor(ends[1]);
    return true;
}

bool writeAll(int descriptor, const void* data, std::size_t size)
{
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, next, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // If 4 of 10 bytes were taken, the next round offers the remaining 6.
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
