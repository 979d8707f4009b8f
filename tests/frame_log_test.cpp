/*
 * Pins the CSV text a frame log makes by joining two inputs: one stamp per frame with its show
 * time and wall time, and the measured pass times, which may come before or after that stamp. Most
 * tests log into a string stream, feed it stamps and built times, then compare whole lines and the
 * counts of written and waiting frames. The last test goes through a real file in a temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/FrameLog.h"
#include "gl/PassProfiler.h"
#include "support/TempDir.h"

namespace {

// The newline that ends the text adds no empty entry, so the size is the header plus one per row.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The GPU times are a list of pairs and the CPU times a map; a pass left out of either counts as
// not run.
FrameTimes timesOf(std::size_t sequence, std::vector<std::pair<std::string, double>> gpu,
                   std::map<std::string, double> cpu = {})
{
    FrameTimes times;
    times.sequence = sequence;
    times.gpu = std::move(gpu);
    times.cpu = std::move(cpu);
    times.wall = 999.0; // the stamp's wall time is the one written
    return times;
}

TEST(FrameLog, TheHeaderNamesTheGivenPassesInOrderBetweenTheFrameAndTheWallClock)
{
    std::ostringstream out;
    // The header is written on construction, before any stamp, and is not counted as a row.
    FrameLog log(out, {"shadow", "scene"}, {"update"});
    EXPECT_EQ(out.str(), "frame,show_time,shadow_ms,scene_ms,update_ms,wall_ms\n");
    EXPECT_EQ(log.rowsWritten(), 0u);
}

TEST(FrameLog, ByDefaultItHasAColumnForEveryPassOfTheFrameInFrameOrder)
{
    std::ostringstream out;
    FrameLog log(out);
    std::string expected = "frame,show_time";
    for (const char* pass : passNames::gpuFrameOrder)
        expected += std::string(",") + pass + "_ms";
    expected += ",update_ms,submit_ms,wall_ms\n";
    EXPECT_EQ(out.str(), expected);
    const std::string header = out.str();
    // The expected text above follows gpuFrameOrder and would agree with any order of it; these
    // two lines pin the order itself. The leading comma keeps a name from matching the tail of a
    // longer one.
    EXPECT_LT(header.find(",shadow_ms"), header.find(",scene_ms"));
    EXPECT_LT(header.find(",scene_ms"), header.find(",combine_ms"));
}

TEST(FrameLog, APassThatDidNotRunLeavesItsCellEmpty)
{
    std::ostringstream out;
    FrameLog log(out, {"shadow", "scene", "combine"}, {"update", "submit"});
    // The row prints frame 12 although the times carry sequence 0: the first stamp pairs with
    // sequence 0, whatever its frame number.
    log.addStamp({12, 8.4, 16.6667});
    log.addTimes(timesOf(0, {{"scene", 12.5}, {"combine", 0.25}}, {{"update", 0.5}}));
    const std::vector<std::string> lines = linesOf(out.str());
    ASSERT_EQ(lines.size(), 2u);
    // Shadow and submit have no time, yet their commas stay so later columns keep their place.
    // Show time has six decimals, milliseconds three: 16.6667 becomes 16.667.
    EXPECT_EQ(lines[1], "12,8.400000,,12.500,0.250,0.500,,16.667");
    EXPECT_EQ(log.rowsWritten(), 1u);
}

TEST(FrameLog, TimesThatArriveFramesLateGoToTheFrameTheyBelongTo)
{
    std::ostringstream out;
    FrameLog log(out, {"scene"}, {});
    // As in the viewer: three frames end before the first one's times are
    // in, and the last frame's times come before its stamp (taken after
    // the swap).
    log.addStamp({0, 1.0, 10.0});
    log.addStamp({1, 1.5, 11.0});
    log.addStamp({2, 2.0, 12.0});
    EXPECT_EQ(log.rowsWritten(), 0u);
    log.addTimes(std::vector<FrameTimes>{timesOf(0, {{"scene", 1.0}}), timesOf(1, {{"scene", 2.0}})});
    EXPECT_EQ(log.rowsWritten(), 2u);
    log.addTimes(std::vector<FrameTimes>{timesOf(2, {{"scene", 3.0}}), timesOf(3, {{"scene", 4.0}})});
    EXPECT_EQ(log.rowsWritten(), 3u);
    EXPECT_EQ(log.waiting(), 1u) << "frame 3's times wait for its stamp";
    log.addStamp({3, 2.5, 13.0});
    EXPECT_EQ(linesOf(out.str()),
              (std::vector<std::string>{"frame,show_time,scene_ms,wall_ms", "0,1.000000,1.000,10.000",
                                        "1,1.500000,2.000,11.000", "2,2.000000,3.000,12.000",
                                        "3,2.500000,4.000,13.000"}));
    EXPECT_EQ(log.waiting(), 0u);
}

TEST(FrameLog, AFrameWhoseTimesWentToTheNextOneWritesNoRow)
{
    // A frame that ends inside a pass carries on into the next, whose
    // number its times take: frame 1 gets none of its own.
    std::ostringstream out;
    FrameLog log(out, {"scene"}, {});
    for (long frame = 0; frame < 3; ++frame)
        log.addStamp({frame, 0.5 * static_cast<double>(frame), 1.0});
    log.addTimes(timesOf(0, {{"scene", 1.0}}));
    // Times for sequence 2 show that none will come for 1, so its stamp is dropped instead of
    // waiting for ever: three stamps, two rows.
    log.addTimes(timesOf(2, {{"scene", 3.0}}));
    const std::vector<std::string> lines = linesOf(out.str());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(0, 2), "0,");
    EXPECT_EQ(lines[2].substr(0, 2), "2,");
    EXPECT_EQ(log.waiting(), 0u);
}

TEST(FrameLog, AFileThatCannotBeWrittenIsRefusedWithTheSystemsReason)
{
    const TempDir folder;
    std::string reason;
    const std::string missingFolder = (folder.path() / "missing" / "frames.csv").string();
    EXPECT_EQ(openFrameLogFile(missingFolder, reason), nullptr);
    EXPECT_EQ(frameLogRefusal(missingFolder, reason),
              "cannot write the frame log " + missingFolder + ": No such file or directory");
    EXPECT_EQ(openFrameLogFile(folder.path().string(), reason), nullptr) << "a folder";
    EXPECT_FALSE(reason.empty());

    const std::string good = (folder.path() / "frames.csv").string();
    auto file = openFrameLogFile(good, reason);
    ASSERT_NE(file, nullptr);
    FrameLog log(*file);
    // Destroying the stream flushes the header to disk, so the size can be read; the log must not
    // write after this.
    file.reset();
    EXPECT_GT(std::filesystem::file_size(good), 0u);
}

} // namespace
