/*
 * Turns option text into numbers or a pixel size, giving nullopt when the conversion overflows or
 * stops before the end of the text, so "12px" is refused.
 */
#include "app/ArgumentValues.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

std::optional<long> parseInteger(const std::string& text)
{
    // Empty text must be caught here: strtol would convert nothing and leave end on the null,
    // which passes the check below as 0.
    if (text.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return std::nullopt;
    return value;
}

std::optional<double> parseSeconds(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<PixelSize> parsePixelSize(const std::string& text, int smallest, int largest)
{
    // Splits at the first x, so "640x480x2" leaves "480x2" as the height, which parseInteger
    // refuses.
    const std::size_t cross = text.find('x');
    if (cross == std::string::npos)
        return std::nullopt;
    const auto width = parseInteger(text.substr(0, cross));
    const auto height = parseInteger(text.substr(cross + 1));
    if (!width || !height || *width < smallest || *height < smallest || *width > largest || *height > largest)
        return std::nullopt;
    return PixelSize{static_cast<int>(*width), static_cast<int>(*height)};
}
