#pragma once
// Light-count templating of GLSL sources: placeholders that stand for the
// number of spot and point lights are replaced by decimal literals before
// compiling, so light arrays can be sized in GLSL.

#include <string>

// The numbers of lights the scene is built with; every program gets them.
constexpr unsigned spotLightCount = 1;
constexpr unsigned pointLightCount = 2;

extern const std::string spotLightCountPlaceholder;   // "**%%SPOT_LIGHT_COUNT%%**"
extern const std::string pointLightCountPlaceholder;  // "**%%POINT_LIGHT_COUNT%%**"

// Replaces every occurrence of placeholder in text by number in decimal,
// searching on after each inserted number.
void replacePlaceholder(std::string& text, const std::string& placeholder, unsigned number);

// Fills both light-count placeholders (spot first, then point).
void fillLightCounts(std::string& text);

// Inserts definitions (preprocessor lines) after the "#version" line, which
// must stay first; at the very start when the text has none.
void insertDefinitions(std::string& text, const std::string& definitions);
