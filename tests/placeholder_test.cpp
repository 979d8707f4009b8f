/*
 * Checks functions that edit shader text in place: swapping a placeholder for a number, filling in
 * the light counts, and inserting definitions below the version line. Two tables drive the
 * parameterised tests, each row running as its own test; plain tests call the functions directly.
 */
#include <gtest/gtest.h>

#include "shaders/Placeholder.h"

namespace {

struct FillCase {
    const char* name;
    std::string source;
    std::string filled;
};

class LightCountFilling : public ::testing::TestWithParam<FillCase> {};

TEST_P(LightCountFilling, ReplacesEveryOccurrence)
{
    std::string text = GetParam().source;
    fillLightCounts(text);
    EXPECT_EQ(text, GetParam().filled);
}

// The rows expect 2 point lights and 1 spot light. In Adjacent the four asterisks in the middle
// belong two to each placeholder, so none are left over.
const FillCase fillCases[] = {
    {"ThreePointCounts",
     "a[**%%POINT_LIGHT_COUNT%%**] b[**%%POINT_LIGHT_COUNT%%**] // **%%POINT_LIGHT_COUNT%%**",
     "a[2] b[2] // 2"},
    {"BothOnOneLine", "for (i < **%%SPOT_LIGHT_COUNT%%** + **%%POINT_LIGHT_COUNT%%**)", "for (i < 1 + 2)"},
    {"WithoutAsterisksUntouched", "x[%%SPOT_LIGHT_COUNT%%]", "x[%%SPOT_LIGHT_COUNT%%]"},
    {"NoPlaceholderUnchanged", "void main() {}", "void main() {}"},
    {"Adjacent", "**%%SPOT_LIGHT_COUNT%%****%%SPOT_LIGHT_COUNT%%**", "11"},
    {"Empty", "", ""},
};

// The row's name becomes part of the test's name, so it must be unique in the table and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, LightCountFilling, ::testing::ValuesIn(fillCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplacePlaceholder, ContinuesAfterInsertedNumber)
{
    // A number whose text contains the placeholder must not be replaced again.
    std::string text = "XX-XX";
    replacePlaceholder(text, "XX", 0);
    EXPECT_EQ(text, "0-0");
    std::string growing = "%%";
    // Each one-character match grows to four, so the second moves from index 1 to 4 and the search
    // must resume there.
    replacePlaceholder(growing, "%", 1234);
    EXPECT_EQ(growing, "12341234");
}

struct DefinitionCase {
    const char* name;
    std::string source;
    std::string result;
};

class DefinitionInsertion : public ::testing::TestWithParam<DefinitionCase> {};

TEST_P(DefinitionInsertion, GoesRightAfterTheVersionLine)
{
    std::string text = GetParam().source;
    insertDefinitions(text, "#define A 1\n");
    EXPECT_EQ(text, GetParam().result);
}

// GLSL allows only white space and comments before #version, so definitions must follow it;
// without one they go first. VersionAlone also needs a line break added before them.
const DefinitionCase definitionCases[] = {
    {"AfterVersion", "#version 440 core\nvoid main() {}", "#version 440 core\n#define A 1\nvoid main() {}"},
    {"VersionAfterBlankLines", "\n  #version 440 core\nx", "\n  #version 440 core\n#define A 1\nx"},
    {"VersionAlone", "#version 440 core", "#version 440 core\n#define A 1\n"},
    {"NoVersion", "void main() {}", "#define A 1\nvoid main() {}"},
    // A "#version" inside a comment after code is not the directive.
    {"VersionInCommentLater", "int x;\n// #version\n", "#define A 1\nint x;\n// #version\n"},
    {"Empty", "", "#define A 1\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DefinitionInsertion, ::testing::ValuesIn(definitionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DefinitionInsertion, NothingToInsertLeavesTheText)
{
    std::string text = "#version 440 core\nx";
    insertDefinitions(text, "");
    EXPECT_EQ(text, "#version 440 core\nx");
}

TEST(ReplacePlaceholder, WritesPlainDecimal)
{
    std::string text = "[N]";
    replacePlaceholder(text, "N", 1);
    EXPECT_EQ(text, "[1]");
    text = "[N]";
    // Four digits would reveal a thousands separator, as in 4,096.
    replacePlaceholder(text, "N", 4096);
    EXPECT_EQ(text, "[4096]");
}

} // namespace
