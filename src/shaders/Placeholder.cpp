/*
 * Edits GLSL text before it is compiled: light counts are written over their placeholders, and
 * extra preprocessor lines are put in behind the version directive.
 */
#include "shaders/Placeholder.h"

const std::string spotLightCountPlaceholder = "**%%SPOT_LIGHT_COUNT%%**";
const std::string pointLightCountPlaceholder = "**%%POINT_LIGHT_COUNT%%**";

void replacePlaceholder(std::string& text, const std::string& placeholder, unsigned number)
{
    // An empty placeholder would match at every position and the loop would never end.
    if (placeholder.empty())
        return;
    const std::string replacement = std::to_string(number);
    std::string::size_type position = text.find(placeholder);
    while (position != std::string::npos) {
        text.replace(position, placeholder.size(), replacement);
        position = text.find(placeholder, position + replacement.size());
    }
}

void fillLightCounts(std::string& text)
{
    replacePlaceholder(text, spotLightCountPlaceholder, spotLightCount);
    replacePlaceholder(text, pointLightCountPlaceholder, pointLightCount);
}

void insertDefinitions(std::string& text, const std::string& definitions)
{
    if (definitions.empty())
        return;
    const std::string versionDirective = "#version";
    const std::string::size_type version = text.find(versionDirective);
    // Counts as first only when nothing but whitespace stands before the directive.
    const bool versionFirst =
        version != std::string::npos && text.find_first_not_of(" \t\r\n") == version;
    if (!versionFirst) {
        text.insert(0, definitions);
        return;
    }
    const std::string::size_type lineEnd = text.find('\n', version);
    // The directive is the last line and has no line break, so one is added before the
    // definitions.
    if (lineEnd == std::string::npos) {
        text += "\n" + definitions;
        return;
    }
    // In "#version 430\n" the break is at index 12, so the definitions start at 13.
    text.insert(lineEnd + 1, definitions);
}
