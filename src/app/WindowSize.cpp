/*
 * Cuts a configured window size to a limit, or swaps one that is not positive for the default, and
 * words the notice for the user.
 */
#include "app/WindowSize.h"

#include <algorithm>

namespace {

std::string text(const PixelSize& size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Each direction is cut alone, so the shape may change: 2560x1080 within 1920x1200 gives
// 1920x1080.
PixelSize within(const PixelSize& size, const PixelSize& largest)
{
    return {std::min(size.width, largest.width), std::min(size.height, largest.height)};
}

} // namespace

bool operator==(const PixelSize& a, const PixelSize& b)
{
    return a.width == b.width && a.height == b.height;
}

WindowSizeChoice fitWindowSize(PixelSize configured, PixelSize largest, const std::string& limitOwner)
{
    if (configured.width <= 0 || configured.height <= 0) {
        // The default is cut too: with a limit of 1366x768, a configured 0x600 opens at 1366x768.
        const PixelSize fallback = within(defaultWindowSize, largest);
        return {fallback, "config.ini: window size " + text(configured) + " is not positive, using " + text(fallback)};
    }
    const PixelSize fitted = within(configured, largest);
    if (fitted == configured)
        return {configured, ""};
    return {fitted, "config.ini: window size " + text(configured) + " is more than " + limitOwner + " offers (" +
                        text(largest) + "), using " + text(fitted)};
}
