/*
 * Runs fitSampleCount over a table of configured counts and per-format limits, comparing the
 * chosen count and the notice text. The limits are plain vectors, so no GL context is needed.
 */
#include <gtest/gtest.h>

#include "app/SampleCount.h"

namespace {

struct SampleCountCase {
    const char* name;
    int configured;
    std::vector<int> largestOffered;  // per attachment format
    int expected;
    const char* notice;
};

// gtest finds this by argument-dependent lookup and prints the name in place of the raw bytes.
void PrintTo(const SampleCountCase& sampleCase, std::ostream* out)
{
    *out << sampleCase.name;
}

class SampleCounts : public ::testing::TestWithParam<SampleCountCase> {};

TEST_P(SampleCounts, AreLoweredToWhatEveryFormatOffers)
{
    const SampleCountCase& sampleCase = GetParam();
    const SampleCountChoice choice = fitSampleCount(sampleCase.configured, sampleCase.largestOffered);
    EXPECT_EQ(choice.samples, sampleCase.expected);
    EXPECT_EQ(choice.notice, sampleCase.notice);
}

// The smallest limit caps the count, but the result stays at 1 or more: 4 asked with limits 8, 0,
// 8 gives 1, in the notice too. An empty list caps nothing.
const SampleCountCase sampleCountCases[] = {
    {"DefaultOnASoftwareDriver", 16, {4, 4, 4}, 4, "config.ini: MSAA 16 is more than this driver offers (4), using 4"},
    {"WithinEveryLimit", 4, {8, 8, 8}, 4, ""},
    {"ExactlyTheLimit", 8, {8, 8, 8}, 8, ""},
    // Framebuffer completeness needs one count for all attachments.
    {"LowestFormatDecides", 8, {8, 4, 8}, 4, "config.ini: MSAA 8 is more than this driver offers (4), using 4"},
    {"DepthRenderbufferLowest", 16, {16, 16, 2}, 2,
     "config.ini: MSAA 16 is more than this driver offers (2), using 2"},
    {"ZeroMeansNoMultisampling", 0, {4, 4, 4}, 1, ""},
    {"OneMeansNoMultisampling", 1, {4, 4, 4}, 1, ""},
    {"Negative", -4, {4, 4, 4}, 1, "config.ini: MSAA -4 is not a sample count, using no multisampling"},
    {"LargestInt", 2147483647, {4, 4, 4}, 4,
     "config.ini: MSAA 2147483647 is more than this driver offers (4), using 4"},
    {"FormatWithoutMultisampling", 4, {8, 0, 8}, 1,
     "config.ini: MSAA 4 is more than this driver offers (1), using 1"},
    {"OddCountWithinLimit", 3, {4, 4, 4}, 3, ""},
    {"NoLimitKnown", 8, {}, 8, ""},
};

// gtest builds test names from these strings, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, SampleCounts, ::testing::ValuesIn(sampleCountCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
