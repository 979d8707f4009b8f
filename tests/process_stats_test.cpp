// The capture's process figures: parsing /proc's stat and status texts, and
// the memory trace's growth and report line. GL-free.

#include <gtest/gtest.h>

#include "capture/ProcessStats.h"

namespace {

TEST(ProcessStats, StartTimeIsField22CountedAfterTheCommandName)
{
    // A command name with blanks and parentheses must not shift the fields.
    const std::string stat = "4242 (odd (name) x) S 1 4242 4242 0 -1 4194560 100 0 0 0 5 3 0 0 20 0 3 0 "
                             "508303 123456 789 18446744073709551615";
    // The twentieth blank-separated token after the last closing parenthesis is meant, since the
    // state letter S there is field 3. Counting blanks from the start of the text would split the
    // name into three tokens and give 3 instead of 508303.
    EXPECT_EQ(parseStartTicks(stat), 508303);
    // The name is closed here, but the text ends at field 6, so there is no start time to return.
    EXPECT_EQ(parseStartTicks("4242 (short) S 1 2 3"), std::nullopt);
    EXPECT_EQ(parseStartTicks("no name here"), std::nullopt);
}

TEST(ProcessStats, StatusValuesInKilobytes)
{
    const std::string status = "Name:\tombral\nVmHWM:\t  612000 kB\nVmRSS:\t  598016 kB\nThreads:\t5\n";
    EXPECT_EQ(parseStatusKilobytes(status, "VmRSS"), 598016);
    EXPECT_EQ(parseStatusKilobytes(status, "VmHWM"), 612000);
    EXPECT_EQ(parseStatusKilobytes(status, "VmSwap"), std::nullopt);
    // The key is present, unlike VmSwap above, but a number without the kB unit yields no value.
    EXPECT_EQ(parseStatusKilobytes(status, "Threads"), std::nullopt) << "not a kB value";
}

TEST(ProcessStats, ThisProcessHasAnAgeAndAResidentSet)
{
    const auto age = secondsSinceProcessStart();
    ASSERT_TRUE(age.has_value());
    EXPECT_GE(*age, 0.0);
    const auto resident = residentKilobytes();
    ASSERT_TRUE(resident.has_value());
    EXPECT_GT(*resident, 0);
    // A missing peak becomes 0 and fails against the positive resident size. The peak is read
    // last, so growth between the two readings can only raise it.
    EXPECT_GE(peakResidentKilobytes().value_or(0), *resident);
}

TEST(MemoryTrace, GrowthComparesTheLastQuarterWithTheFirstFrame)
{
    MemoryTrace steady;
    for (long kilobytes : {1000, 1200, 1100, 1000, 1000, 1000, 1000, 1000})
        steady.addFrame(kilobytes);
    EXPECT_EQ(steady.growthKilobytes(), 0) << "an early bump is no leak";

    MemoryTrace leaking;
    for (long kilobytes : {1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700})
        leaking.addFrame(kilobytes);
    // The last quarter of eight frames is 1600 and 1700. Its maximum less the first frame gives
    // 700, where its mean would give 650.
    EXPECT_EQ(leaking.growthKilobytes(), 700);

    EXPECT_EQ(MemoryTrace().growthKilobytes(), 0);
}

TEST(MemoryTrace, ReportLineNamesStartUpFramesAndPeak)
{
    EXPECT_EQ(MemoryTrace().format(std::nullopt), "");
    MemoryTrace trace;
    trace.markStartup(2048);
    trace.addFrame(3072);
    trace.addFrame(4096);
    // Sizes go in as kilobytes and are divided by 1024, so growth from 3072 to 4096 prints as
    // +1.0.
    EXPECT_EQ(trace.format(5120),
              "Resident memory (VmRSS), MB: after start-up 2.0; over 2 frames first 3.0, min 3.0, max 4.0, "
              "last 4.0; growth +1.0; peak (VmHWM) 5.0\n")
        << "fewer than four frames have no quarters";

    MemoryTrace eight;
    for (long kilobytes : {1024, 2048, 1024, 1024, 3072, 1024, 1024, 4096})
        eight.addFrame(kilobytes);
    // Each quarter is two frames, and the larger one stands first in the third pair but second in
    // the first and last, so only a true maximum gives 2, 1, 3, 4.
    EXPECT_NE(eight.format(std::nullopt).find("; quarter maxima 2.0, 1.0, 3.0, 4.0\n"), std::string::npos)
        << eight.format(std::nullopt);
}

} // namespace
