// Feeds arbitrary text to the configuration reader: it must neither crash
// nor leave a setting it was not given a valid value for.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/Configuration.h"
#include "app/Globals.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    screenWidth = 1920;
    screenHeight = 1080;
    msaaSamples = 16;
    fullscreen = false;

    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    applyConfiguration(lines);

    // Full screen is only ever switched by the exact words "true"/"false".
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (fullscreen && text.find("true") == std::string::npos)
        __builtin_trap();
    return 0;
}
