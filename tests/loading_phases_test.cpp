// The loading's phases without GL: one line per phase as it ends, in order,
// the first counted from the given origin; the bar's fill only grows and
// ends full.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/LoadingPhases.h"

namespace {

const LoadingPhase allPhases[] = {LoadingPhase::openingWindow, LoadingPhase::buildingPrograms,
                                  LoadingPhase::readingModel, LoadingPhase::uploadingModel,
                                  LoadingPhase::firstDraws};

TEST(LoadingLog, WritesOneLineForEachPhaseAsItEndsTheFirstCountedFromTheOrigin)
{
    double now = 0.5;
    std::vector<std::string> lines;
    LoadingLog log([&now] { return now; }, 0.0, [&lines](const std::string& line) { lines.push_back(line); });
    log.beginPhase(LoadingPhase::openingWindow);  // the process started at 0
    now = 1.0;
    log.beginPhase(LoadingPhase::buildingPrograms);
    EXPECT_EQ(lines, std::vector<std::string>{"Loading: opening the window ... 1.0 s"});
    now = 4.25;
    log.beginPhase(LoadingPhase::firstDraws);  // a phase may be skipped
    now = 6.0;
    log.finishLoading();
    const std::vector<std::string> expected{"Loading: opening the window ... 1.0 s",
                                            "Loading: building programs ... 3.2 s",
                                            "Loading: first draw of every program ... 1.8 s"};
    EXPECT_EQ(lines, expected);
    EXPECT_DOUBLE_EQ(*log.secondsOf(LoadingPhase::buildingPrograms), 3.25);
    EXPECT_FALSE(log.secondsOf(LoadingPhase::readingModel).has_value());
    log.finishLoading();
    EXPECT_EQ(lines.size(), 3u) << "a second finish writes nothing";
}

TEST(LoadingBarFill, GrowsThroughEveryPhaseFromEmptyToFull)
{
    EXPECT_FLOAT_EQ(loadingBarFill(LoadingPhase::openingWindow, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(loadingBarFill(LoadingPhase::firstDraws, 1.0f), 1.0f);
    float last = -1.0f;
    for (LoadingPhase phase : allPhases)
        for (float done : {0.0f, 0.5f, 1.0f}) {
            const float fill = loadingBarFill(phase, done);
            EXPECT_GE(fill, last) << loadingPhaseName(phase) << " at " << done;
            last = fill;
        }
    // Where one phase ends the next begins.
    EXPECT_FLOAT_EQ(loadingBarFill(LoadingPhase::buildingPrograms, 1.0f),
                    loadingBarFill(LoadingPhase::readingModel, 0.0f));
    EXPECT_FLOAT_EQ(loadingBarFill(LoadingPhase::readingModel, 2.0f), loadingBarFill(LoadingPhase::readingModel, 1.0f))
        << "clamped";
}

} // namespace
