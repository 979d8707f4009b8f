#pragma once
// The window size the demo opens for a configured one: the configured size
// when it is positive and within the largest the screen or the driver can
// make, otherwise a size that works. No window system or GL here: the
// limits come in as numbers.

#include <string>

struct PixelSize {
    int width = 0;
    int height = 0;
};

bool operator==(const PixelSize& a, const PixelSize& b);

// The size the demo opens at when the configuration names none.
constexpr PixelSize defaultWindowSize{1920, 1080};

// The size to use, and the line that tells the user when the configured
// size could not be used (empty otherwise).
struct WindowSizeChoice {
    PixelSize size;
    std::string notice;
};

// configured as written (negative values included); largest is the most the
// limit's owner ("this screen", "this driver") can make in each direction.
// A size that is not positive falls back to the default; a larger one is cut
// to largest in the direction where it does not fit.
WindowSizeChoice fitWindowSize(PixelSize configured, PixelSize largest, const std::string& limitOwner);
