/*
 * Splices named files into a shader's text, pass after pass over the whole string: each pass
 * replaces the include lines it finds, and the next one handles those the new text brought in. It
 * ends at the first pass that replaces nothing, or after four.
 */
#include "shaders/SourceIncludes.h"

namespace {

const std::string includeDirective = "#include \"";
// Deep enough for a file that includes another; a file including itself
// stops here instead of growing without end.
constexpr int maxIncludeDepth = 4;

bool startsLine(const std::string& text, std::size_t at)
{
    return at == 0 || text[at - 1] == '\n';
}

} // namespace

std::optional<std::string> expandIncludes(std::string& text, const SourceReader& read)
{
    std::optional<std::string> missing;
    for (int depth = 0; depth < maxIncludeDepth; ++depth) {
        bool expanded = false;
        std::size_t at = 0;
        while ((at = text.find(includeDirective, at)) != std::string::npos) {
            const std::size_t nameStart = at + includeDirective.size();
            const std::size_t nameEnd = text.find('"', nameStart);
            const std::size_t lineEnd = text.find('\n', at);
            // npos is the largest size_t, so on a last line without a newline a closing quote
            // still passes this test.
            if (!startsLine(text, at) || nameEnd == std::string::npos || nameEnd > lineEnd) {
                at = nameStart;
                continue;
            }
            const std::string name = text.substr(nameStart, nameEnd - nameStart);
            const std::optional<std::string> included = read(name);
            if (!included) {
                if (!missing)
                    missing = name;
                at = nameStart;
                continue;
            }
            const std::size_t replaced = (lineEnd == std::string::npos ? text.size() : lineEnd) - at;
            text.replace(at, replaced, *included);
            // Steps over the spliced text; its own includes wait for the next pass, which keeps
            // maxIncludeDepth in force.
            at += included->size();
            expanded = true;
        }
        if (!expanded)
            break;
    }
    return missing;
}
