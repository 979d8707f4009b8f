#pragma once
// An X server of our own for machines without a display: Xvfb started with a
// fixed argument vector, on a display number it picks itself (-displayfd),
// and ended when this object goes.

#include <memory>
#include <string>
#include <sys/types.h>

class VirtualDisplay {
public:
    // Starts Xvfb with one screen of the given size and sets DISPLAY; null
    // with the reason in `error` when it does not come up.
    static std::unique_ptr<VirtualDisplay> start(int width, int height, std::string& error);

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

    const std::string& name() const { return name_; } // ":N"

private:
    VirtualDisplay(pid_t process, std::string name) : process_(process), name_(std::move(name)) {}

    pid_t process_ = -1;
    std::string name_;
};

// True when DISPLAY names a display to try.
bool displayConfigured();
