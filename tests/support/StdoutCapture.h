#pragma once
// Captures everything written to standard output (printf and std::cout alike)
// between construction and text(), by redirecting file descriptor 1.

#include <string>

class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Stops capturing (once) and returns what was written.
    std::string text();

private:
    void restore();

    int savedFd = -1;
    std::string capturePath;
    std::string captured;
    bool active = false;
};
