// Include lines in shader files: replaced by the named file's text, nested
// ones too, only at the start of a line, and a file that cannot be read is
// named and its line left for the compiler to refuse.

#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "shaders/SourceIncludes.h"

namespace {

// The lambda holds its own copy of the map, so the reader stays valid after the argument is gone.
// A name missing from the map gives nullopt, which stands for a file that cannot be read.
SourceReader readerOf(std::map<std::string, std::string> files)
{
    return [files](const std::string& name) -> std::optional<std::string> {
        const auto found = files.find(name);
        if (found == files.end())
            return std::nullopt;
        return found->second;
    };
}

} // namespace

TEST(ExpandIncludes, ReplacesIncludeLinesAtTheStartOfALine)
{
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"one include", "#version 440\n#include \"a\"\nvoid main() {}\n", "#version 440\nA;\nvoid main() {}\n"},
        {"last line without newline", "x\n#include \"a\"", "x\nA;"},
        {"the same file twice", "#include \"a\"\n#include \"a\"\n", "A;\nA;\n"},
        {"nested", "#include \"outer\"\n", "O;\nA;\n"},
        {"not at a line start", "// see #include \"a\"\n", "// see #include \"a\"\n"},
        {"no closing quote", "#include \"a\n", "#include \"a\n"},
        {"no include", "void main() {}\n", "void main() {}\n"},
    };
    // Neither text ends in a newline, so the one in the expected results is the include line's
    // own. For the nested case, "outer" becomes "O;" and an include of "a", which expands in turn
    // to "A;".
    const SourceReader read = readerOf({{"a", "A;"}, {"outer", "O;\n#include \"a\""}});
    for (const Case& c : cases) {
        // expandIncludes edits its argument in place, so each const case is copied first.
        std::string text = c.text;
        EXPECT_EQ(expandIncludes(text, read), std::nullopt) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST(ExpandIncludes, AnUnreadableFileIsNamedAndItsLineKept)
{
    std::string text = "#include \"a\"\n#include \"gone\"\n#include \"also gone\"\n";
    // Two files are missing here, but the result names just the first, while both of their lines
    // stay in the text.
    EXPECT_EQ(expandIncludes(text, readerOf({{"a", "A;"}})), std::optional<std::string>("gone"));
    EXPECT_EQ(text, "A;\n#include \"gone\"\n#include \"also gone\"\n");
}

TEST(ExpandIncludes, AFileIncludingItselfStopsAfterAFewLevels)
{
    std::string text = "#include \"self\"\n";
    // The result is ignored; what matters is that the call returns and how deep it went. Each
    // expansion adds one "S;", so counting them gives the depth, and the bounds leave the exact
    // limit open.
    expandIncludes(text, readerOf({{"self", "S;\n#include \"self\""}}));
    std::size_t levels = 0;
    for (std::size_t at = text.find("S;"); at != std::string::npos; at = text.find("S;", at + 1))
        ++levels;
    EXPECT_GE(levels, 2u);
    EXPECT_LE(levels, 8u);
}
