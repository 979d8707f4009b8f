#pragma once
// Strict readers for command-line values: the whole text must be the value,
// numbers must be finite and in range. Shared by the viewer's and the
// capture tool's command lines. GL-free.

#include <optional>
#include <string>

#include "app/WindowSize.h"

std::optional<long> parseInteger(const std::string& text);
std::optional<double> parseSeconds(const std::string& text);
// "WIDTHxHEIGHT" with both sides within [smallest, largest].
std::optional<PixelSize> parsePixelSize(const std::string& text, int smallest, int largest);
