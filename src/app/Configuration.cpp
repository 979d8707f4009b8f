/*
 * Reads key=value lines and overwrites the shared window settings they name. Each line is trimmed
 * and split at its first equals sign, and the key selects how the value is converted. A value that
 * does not convert leaves its setting alone, and unknown keys are ignored without a message. Lines
 * apply in order, so a repeated key ends with its last valid value.
 */
#include "app/Configuration.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/Globals.h"

const std::string configurationPath = "assets/config.ini";

namespace {

const char* const whitespace = " \t\n\v\f\r";

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(whitespace);
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(whitespace);
    return text.substr(first, last - first + 1);
}

// The standard decimal conversion: optional sign and leading digits, the rest
// ignored. Values with no leading integer or outside the int range have no
// result.
std::optional<int> leadingInteger(const std::string& value)
{
    if (value.empty())
        return std::nullopt;
    const char* begin = value.c_str();
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(begin, &end, 10);
    // An end still at begin means no digits were read. The int bounds matter where long is wider:
    // 3000000000 is refused there instead of being cut down.
    if (end == begin || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return std::nullopt;
    return static_cast<int>(number);
}

// The match is exact: "True" and "1" have no result, and applySetting then leaves fullscreen
// unchanged without a message.
std::optional<bool> alphabeticBool(const std::string& value)
{
    if (value == "true")
        return true;
    if (value == "false")
        return false;
    return std::nullopt;
}

template <typename Setting>
void applyInteger(const std::string& key, const std::string& value, Setting& setting)
{
    const std::optional<int> number = leadingInteger(value);
    if (!number) {
        std::cout << "config.ini: " << key << " is not a whole number in range, keeping " << setting << std::endl;
        return;
    }
    // A negative width or height wraps to its unsigned value, as an unsigned
    // setting assigned from an int does.
    setting = static_cast<Setting>(*number);
}

void applySetting(const std::string& key, const std::string& value)
{
    if (key == "fullscreen") {
        if (const std::optional<bool> flag = alphabeticBool(value))
            fullscreen = *flag;
    } else if (key == "width") {
        applyInteger(key, value, screenWidth);
    } else if (key == "height") {
        applyInteger(key, value, screenHeight);
    } else if (key == "MSAA") {
        applyInteger(key, value, msaaSamples);
    }
}

} // namespace

void applyConfiguration(std::istream& lines)
{
    std::string line;
    while (std::getline(lines, line)) {
        line = trim(line);
        if (line.empty())
            continue;
        const auto separator = line.find('=');
        // Without an equals sign the separator is npos and the key is the whole line, which the
        // next test discards.
        const std::string key = trim(line.substr(0, separator));
        // The line is already trimmed, so an equals sign in last place means an empty value:
        // "width =" keeps the current width.
        if (separator == std::string::npos || separator + 1 >= line.size())
            continue;
        applySetting(key, trim(line.substr(separator + 1)));
    }
}

void readConfiguration()
{
    std::ifstream file(configurationPath);
    if (!file.is_open())
        return;
    applyConfiguration(file);
}
