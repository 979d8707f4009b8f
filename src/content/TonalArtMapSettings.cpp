/*
 * Fills four integer settings from a stream, one line at a time: the key picks the struct member,
 * and the converter writes straight into it only when the number is good.
 */
#include "content/TonalArtMapSettings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>

namespace {
constexpr int decimalBase = 10;

// std::stoi's conversion, reporting failure instead of throwing.
bool toInt(const std::string& text, int& result)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    const long value = std::strtol(begin, &end, decimalBase);
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    result = static_cast<int>(value);
    return true;
}

int* fieldForKey(TonalArtMapSettings& settings, const std::string& key)
{
    if (key == "levels") return &settings.levels;
    if (key == "tones") return &settings.tones;
    if (key == "width") return &settings.width;
    if (key == "height") return &settings.height;
    return nullptr;
}
}

TonalArtMapSettings parseTonalArtMapSettings(std::istream& lines, const std::string& folder, std::ostream& log)
{
    TonalArtMapSettings settings;
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t separator = line.find('=');
        // Skipped without a log line: text with no '=' and text whose first '=' ends it, so
        // "width=" keeps the earlier width.
        if (separator == std::string::npos || separator + 1 == line.size())
            continue;
        const std::string key = line.substr(0, separator);
        int* field = fieldForKey(settings, key);
        if (field == nullptr)
            continue;
        if (!toInt(line.substr(separator + 1), *field))
            log << "Tonal art map setting " << key << " in " << folder
                      << "config.ini is not a number in the int range; ignored" << std::endl;
    }
    return settings;
}
