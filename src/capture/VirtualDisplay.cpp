#include "capture/VirtualDisplay.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

const char* const serverProgram = "Xvfb";
const char* const colourDepth = "24";
// Xvfb writes its display number once it accepts clients; a slow machine
// takes a few seconds.
constexpr std::chrono::milliseconds startLimit{30000};
// Where Xvfb writes its display number: the first descriptor after the
// standard streams.
constexpr int displayNumberDescriptor = 3;

// Reads the display number Xvfb writes, up to its newline.
std::optional<std::string> readDisplayNumber(ChildProcess& server)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + startLimit;
    std::string text;
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Anything but more text: the limit passed or the server exited.
        if (left.count() <= 0 || server.readSome(ChildStream::report, text, left) != ReadOutcome::data)
            return std::nullopt;
    }
    const std::string number = text.substr(0, text.find('\n'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return number;
}

} // namespace

bool displayConfigured()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0';
}

std::unique_ptr<VirtualDisplay> VirtualDisplay::start(int width, int height, std::string& error)
{
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + colourDepth;
    ChildProgram program;
    program.arguments = {serverProgram, "-displayfd", std::to_string(displayNumberDescriptor), "-screen", "0",
                         screen, "-nolisten", "tcp"};
    // The server's own chatter is not ours to print.
    program.input = program.output = program.error = StreamWiring::nullDevice;
    program.reportDescriptor = displayNumberDescriptor;
    ChildProcess server(program);
    if (!server.started()) {
        error = std::string("cannot start Xvfb (Debian package xvfb): ") + std::strerror(server.startError());
        return nullptr;
    }

    const std::optional<std::string> number = readDisplayNumber(server);
    server.close(ChildStream::report);
    if (!number) {
        server.stop();
        error = "Xvfb did not come up";
        return nullptr;
    }
    const std::string name = ":" + *number;
    ::setenv("DISPLAY", name.c_str(), 1);
    return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(std::move(server), name));
}

VirtualDisplay::~VirtualDisplay()
{
    // SIGTERM first: Xvfb then removes its socket and lock file.
    server_.stop();
}
