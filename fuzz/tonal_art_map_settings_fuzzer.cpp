// Feeds arbitrary text to the tonal-art-map settings reader: it must neither
// crash nor produce a complete set of settings from text that names none.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "content/TonalArtMapSettings.h"
#include "FuzzSupport.h"

namespace {
const std::string folder = "models/scene/img/fuzz/TAM/";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream lines(text);
    const TonalArtMapSettings settings = parseTonalArtMapSettings(lines, folder);

    // Every setting comes from a line that names it.
    if (settings.complete() && text.find("tones=") == std::string::npos)
        __builtin_trap();
    return 0;
}
