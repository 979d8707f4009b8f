#pragma once
// An X server of our own for machines without a display: Xvfb started with a
// fixed argument vector, on a display number it picks itself (-displayfd),
// and ended when this object goes.

#include <memory>
#include <string>

#include "platform/ChildProcess.h"

class VirtualDisplay {
public:
    // Starts Xvfb with one screen of the given size and sets DISPLAY; null
    // with the reason in `error` when it does not come up. Xvfb dies with
    // the thread that calls this (see ChildProcess.h): the main thread.
    static std::unique_ptr<VirtualDisplay> start(int width, int height, std::string& error);

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

    const std::string& name() const { return name_; } // ":N"

private:
    VirtualDisplay(ChildProcess server, std::string name) : server_(std::move(server)), name_(std::move(name)) {}

    ChildProcess server_;
    std::string name_;
};

// True when DISPLAY names a display to try.
bool displayConfigured();
