/*
 * Checks the reports and the ffmpeg command line of a capture against results worked out by hand.
 * Invented frame times go into a PassTimingTable through addFrame and come back as rows or as
 * formatted text, so no GPU is needed. The remaining tests call functions that turn plain values
 * into a line of text or an argument list; ffmpeg's arguments are compared, but it is not started.
 * The findOnPath test depends on the machine, which must have sh on its path.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "capture/PassTimingTable.h"
#include "capture/ProgressBar.h"
#include "capture/SceneProgramLine.h"
#include "capture/VideoEncoder.h"

namespace {

// The result points into rows, so the vector must outlive it and stay unchanged; callers therefore
// keep table.rows() in a local variable. Null means that no row has the name, and is asserted
// against before any field is read.
const PassTimingRow* findRow(const std::vector<PassTimingRow>& rows, const std::string& name)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const PassTimingRow& r) { return r.name == name; });
    return found == rows.end() ? nullptr : &*found;
}

TEST(PassTimingTable, MeanMedianAndMaxOverTheFramesAPassRanIn)
{
    // Each braced frame holds the GPU passes, the CPU passes and the wall-clock time, in
    // milliseconds.
    PassTimingTable table;
    // Shadows only in the first frame; the scene in all four.
    table.addFrame({{{"shadow", 8.0}, {"scene", 1.0}}, {{"update", 0.5}}, 12.0});
    table.addFrame({{{"scene", 3.0}}, {{"update", 0.25}}, 5.0});
    table.addFrame({{{"scene", 2.0}}, {{"update", 0.25}}, 4.0});
    table.addFrame({{{"scene", 10.0}}, {{"update", 1.0}}, 13.0});
    const std::vector<PassTimingRow> rows = table.rows();

    const PassTimingRow* shadow = findRow(rows, "shadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->clock, "GPU");
    EXPECT_EQ(shadow->runs, 1);
    // The mean divides by the frames the pass ran in, 8 / 1, whereas perFrame below divides by all
    // the frames added.
    EXPECT_DOUBLE_EQ(shadow->mean, 8.0);
    EXPECT_DOUBLE_EQ(shadow->perFrame, 2.0); // 8 ms over four frames

    const PassTimingRow* scene = findRow(rows, "scene");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->runs, 4);
    // The sorted times are 1, 2, 3 and 10. Their sum of 16 over four frames gives 4, while the
    // median is (2 + 3) / 2 = 2.5 and is not pulled up by the slow frame.
    EXPECT_DOUBLE_EQ(scene->mean, 4.0);
    EXPECT_DOUBLE_EQ(scene->median, 2.5); // even count: middle two averaged
    EXPECT_DOUBLE_EQ(scene->max, 10.0);

    const PassTimingRow* sum = findRow(rows, "all passes");
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->runs, 4);
    // The GPU passes are summed within each frame first, then averaged: 24 / 4 = 6. CPU times stay
    // out of it.
    EXPECT_DOUBLE_EQ(sum->mean, (9.0 + 3.0 + 2.0 + 10.0) / 4.0);

    const PassTimingRow* update = findRow(rows, "update");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->clock, "CPU");
    // Sorted: 0.25, 0.25, 0.5, 1. The middle two average to 0.375.
    EXPECT_DOUBLE_EQ(update->median, 0.375);

    const PassTimingRow* frame = findRow(rows, "frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->clock, "wall");
    // The wall times sort to 4, 5, 12 and 13, so the median is (5 + 12) / 2.
    EXPECT_DOUBLE_EQ(frame->median, 8.5);
}

TEST(PassTimingTable, FragmentShadingIsPerPixelOverTheFramesAPassRanIn)
{
    PassTimingTable table;
    // Without any fragment counts there is no line at all, not one with an empty list.
    EXPECT_EQ(table.formatFragmentShading(100.0), "");
    FrameTimes first;
    first.gpu = {{"combine", 1.0}, {"scene", 2.0}, {"contour", 1.0}};
    first.fragments = {{"combine", 100.0}, {"scene", 300.0}, {"contour", 100.0}};
    FrameTimes second;
    second.gpu = {{"combine", 1.0}, {"scene", 2.0}};
    // The scene shades 300 + 200 = 500 fragments in two frames, which at 100 pixels is 2.50 per
    // pixel and frame. Contour has 100 in its only frame and so gives 1.00, not 0.50.
    second.fragments = {{"combine", 100.0}, {"scene", 200.0}};
    table.addFrame(first);
    table.addFrame(second);
    // Frame order of the passes; contours ran in one frame only.
    EXPECT_EQ(table.formatFragmentShading(100.0),
              "Fragment shader invocations per pixel, as the driver counts them: scene 2.50 contour 1.00 combine 1.00\n");
    // Zero pixels would mean a division by zero, so the result is empty although counts exist.
    EXPECT_EQ(table.formatFragmentShading(0.0), "");
}

TEST(PassTimingTable, RowsFollowTheFrameOrderOfPasses)
{
    PassTimingTable table;
    // The passes go in shuffled. The expected order puts a name without a place of its own, extra,
    // after combine and before the sum. The CPU rows follow, with update ahead of submit, which is
    // neither the order given nor the alphabetical one, and the wall clock comes last.
    table.addFrame({{{"combine", 1}, {"blur", 1}, {"scene", 1}, {"shadow", 1}, {"contour", 1}, {"volumetric", 1},
                     {"particles", 1}, {"extra", 1}, {"prepass", 1}},
                    {{"submit", 1}, {"update", 1}},
                    1.0});
    std::vector<std::string> names;
    for (const PassTimingRow& row : table.rows())
        names.push_back(row.name);
    EXPECT_EQ(names, (std::vector<std::string>{"shadow", "prepass", "scene", "particles", "volumetric", "blur",
                                               "contour", "combine", "extra", "all passes", "update", "submit",
                                               "frame"}));
}

TEST(PassTimingTable, FormatsATitledTableWithOneLinePerRow)
{
    PassTimingTable table;
    table.addFrame({{{"scene", 1.5}}, {{"update", 0.25}}, 2.0});
    const std::string text = table.format("Timing:");
    // rfind with position 0 can match only at the very start, so this is a starts-with check.
    EXPECT_EQ(text.rfind("Timing:\n", 0), 0u);
    EXPECT_NE(text.find("median ms"), std::string::npos);
    // The spaces count: a changed column width breaks this match. With one frame, all four times
    // are equal.
    EXPECT_NE(text.find("scene        GPU         1     1.500     1.500     1.500      1.500"), std::string::npos)
        << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 4); // title, header, 4 rows
}

TEST(PassTimingTable, EachRowHasThe95thAnd99thPercentileOfItsFrames)
{
    PassTimingTable table;
    // Twenty frames: the scene 1..20 ms (the last frame a hitch), contours
    // in two frames only, the wall clock 10 ms above the scene.
    for (int frame = 1; frame <= 20; ++frame) {
        FrameTimes times{{{"scene", double(frame)}}, {}, frame + 10.0};
        if (frame <= 2)
            times.gpu.emplace_back("contour", 4.0 * frame);
        table.addFrame(times);
    }
    const std::vector<PassTimingRow> rows = table.rows();
    // Percentiles are interpolated linearly at position p x (n - 1), counted from 0. For twenty
    // frames and p = 0.95 that is 18.05, which lies between the values 19 and 20 and gives 19.05.
    // The two contour times, 4 and 8, give 4 + 0.95 x 4 = 7.8.
    const struct {
        const char* name;
        double median, p95, p99, max;
    } expected[] = {
        // Positions 9.5, 18.05 and 18.81 of the sorted twenty.
        {"scene", 10.5, 19.05, 19.81, 20.0},
        // Over the two frames it ran in: positions 0.5, 0.95 and 0.99.
        {"contour", 6.0, 7.8, 7.96, 8.0},
        {"frame", 20.5, 29.05, 29.81, 30.0},
    };
    for (const auto& want : expected) {
        const PassTimingRow* row = findRow(rows, want.name);
        ASSERT_NE(row, nullptr) << want.name;
        // Interpolated values carry rounding error, hence the small tolerance; the maximum is one
        // of the times put in.
        EXPECT_NEAR(row->median, want.median, 1e-9) << want.name;
        EXPECT_NEAR(row->p95, want.p95, 1e-9) << want.name;
        EXPECT_NEAR(row->p99, want.p99, 1e-9) << want.name;
        EXPECT_DOUBLE_EQ(row->max, want.max) << want.name;
    }
}

TEST(PassTimingTable, FormatsThePercentilesAsATitledTableWithTheSameRows)
{
    PassTimingTable table;
    for (int frame = 1; frame <= 20; ++frame)
        table.addFrame({{{"scene", double(frame)}}, {{"update", 0.5}}, frame + 10.0});
    const std::string header = "pass         clock  frames    p50 ms    p95 ms    p99 ms    max ms\n";
    const std::string text = table.formatPercentiles("Spread:");
    EXPECT_EQ(text.rfind("Spread:\n" + header, 0), 0u) << text;
    // The line breaks at both ends make the whole line match, not just a part of it.
    EXPECT_NE(text.find("\nscene        GPU        20    10.500    19.050    19.810    20.000\n"), std::string::npos)
        << text;
    // With a single GPU pass the sum has the same spread as that pass.
    EXPECT_NE(text.find("\nall passes   GPU        20    10.500    19.050    19.810    20.000\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nupdate       CPU        20     0.500     0.500     0.500     0.500\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nframe        wall       20    20.500    29.050    29.810    30.000\n"), std::string::npos)
        << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 4); // title, header, 4 rows
    EXPECT_EQ(PassTimingTable().formatPercentiles("Spread:"), "Spread:\n" + header)
        << "an empty table has the header and no rows";
}

TEST(PassTimingTable, EmptyTableHasNoRows)
{
    // Without a frame even the sum and wall-clock rows are left out.
    EXPECT_TRUE(PassTimingTable().rows().empty());
}

TEST(ProgressBar, LineShowsShareCountAndTimeLeftFromTheRateSoFar)
{
    // 100 frames in 14 s is 0.14 s each, so the other 300 need 42 s. The bar has 30 cells, and a
    // quarter of it, 7.5, is cut to 7.
    EXPECT_EQ(progressLine(100, 400, 14.0),
              "[#######-----------------------]  25%  100/400 frames  0:42 left");
    // No finished frame means no rate to go by, so the time left is unknown.
    EXPECT_EQ(progressLine(0, 400, 0.0), "[------------------------------]   0%  0/400 frames  ? left");
    EXPECT_EQ(progressLine(400, 400, 99.0), "[##############################] 100%  400/400 frames  0:00 left");
}

TEST(ProgressBar, DurationsInMinutesOrHours)
{
    EXPECT_EQ(formatDuration(0.0), "0:00");
    EXPECT_EQ(formatDuration(59.4), "0:59");
    EXPECT_EQ(formatDuration(61.0), "1:01");
    // From one hour on a third field appears, and the minutes are padded to two digits: 3725 s is
    // 1 h, 2 min and 5 s.
    EXPECT_EQ(formatDuration(3600.0), "1:00:00");
    EXPECT_EQ(formatDuration(3725.0), "1:02:05");
    EXPECT_EQ(formatDuration(-1.0), "?");
}

TEST(VideoEncoder, FfmpegGetsRawFramesOnItsInputAndTheMusicCutToTheRange)
{
    VideoRequest request;
    request.width = 320;
    request.height = 180;
    request.framesPerSecond = 25;
    // The space and semicolon must come through unchanged inside a single argument; a list needs
    // no shell quoting.
    request.outputPath = "-evil; rm -rf x.mp4";
    request.musicPath = "assets/music/track:1.mp3";
    request.musicStart = 10.0;
    request.duration = 2.5;
    // The order matters, since ffmpeg applies options to the next file named. Raw frames have no
    // header, so format, size and rate must precede pipe:0. The first -ss and -t stand before the
    // music's -i and cut that input to 2.5 s from second 10, while the last -t limits the output.
    const std::vector<std::string> expected = {
        "ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
        "-f", "rawvideo", "-pixel_format", "rgb24", "-video_size", "320x180", "-framerate", "25", "-i", "pipe:0",
        "-ss", "10.000000", "-t", "2.500000", "-i", "file:assets/music/track:1.mp3",
        "-map", "0:v:0", "-map", "1:a:0", "-c:a", "aac", "-b:a", "192k",
        "-c:v", "libx264", "-preset", "faster", "-crf", "18", "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-t", "2.500000",
        // A name that looks like an option or a protocol stays a file name.
        "file:-evil; rm -rf x.mp4"};
    EXPECT_EQ(ffmpegArguments(request), expected);
}

TEST(VideoEncoder, WithoutMusicTheVideoIsSilent)
{
    VideoRequest request;
    request.width = 64;
    request.height = 32;
    request.outputPath = "out.mp4";
    request.duration = 1.0;
    const std::vector<std::string> arguments = ffmpegArguments(request);
    // The one input left is the pipe with the frames. A leftover map of 1:a:0 would name a second
    // input that is not there.
    EXPECT_EQ(std::count(arguments.begin(), arguments.end(), "-i"), 1);
    EXPECT_EQ(std::find(arguments.begin(), arguments.end(), "1:a:0"), arguments.end());
    EXPECT_EQ(arguments.back(), "file:out.mp4");
}

TEST(VideoEncoder, FindsExecutablesOnPathOnly)
{
    EXPECT_TRUE(findOnPath("sh").has_value());
    EXPECT_FALSE(findOnPath("no-such-program-ombral").has_value());
}

} // namespace

TEST(SceneProgramLine, NamesTheLitLightsPencilAndWrittenOutputs)
{
    struct Case {
        LitLights lit;
        bool pencil;
        SceneOutputs outputs;
        const char* expected;
    };
    // The three output flags stand for lit, hatched and normals, in that order. Those set are
    // joined by spaces, and the word none takes their place when all are false. Both light values
    // are printed in hexadecimal, spot lights first.
    const Case cases[] = {
        {{0x1, 0x0}, false, {true, false, false},
         "Scene program of the last frame: lit spot lights 0x1, lit point lights 0x0, pencil 0, outputs lit\n"},
        {{0x0, 0x3}, true, {false, true, true},
         "Scene program of the last frame: lit spot lights 0x0, lit point lights 0x3, pencil 1, outputs hatched "
         "normals\n"},
        {{0x0, 0x0}, false, {false, false, false},
         "Scene program of the last frame: lit spot lights 0x0, lit point lights 0x0, pencil 0, outputs none\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sceneProgramLine(c.lit, c.pencil, c.outputs), c.expected);
}
