#include "capture/CaptureRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/Application.h"
#include "app/FrameLog.h"
#include "app/Globals.h"
#include "gl/Gl.h"
#include "camera/Camera.h"
#include "capture/CaptureSession.h"
#include "capture/FrameSchedule.h"
#include "gl/FrameProfiler.h"
#include "capture/PassTimingTable.h"
#include "capture/PngWriter.h"
#include "capture/ProcessStats.h"
#include "capture/ProgressBar.h"
#include "capture/SceneProgramLine.h"
#include "capture/VectorCapture.h"
#include "render/ShowScript.h"
#include "capture/VideoEncoder.h"
#include "content/HatchingMode.h"
#include "render/Scene.h"

namespace {

constexpr int exitFailure = 1;

std::vector<ScheduledFrame> scheduleFor(const CaptureOptions& options)
{
    const double prerollStep = options.prerollStep.value_or(options.frameStep());
    if (!options.stillTimes.empty())
        return stillSchedule(options.stillTimes, prerollStep);
    // An own model's range is one turn of its orbit.
    const double end = options.scene.empty() ? showLength() : options.secondsPerTurn();
    return rangeSchedule(options.from, options.to.value_or(end), options.frameStep(), prerollStep);
}

std::string framePath(const CaptureOptions& options, const ScheduledFrame& frame)
{
    char name[64];
    if (options.stillTimes.empty())
        std::snprintf(name, sizeof name, "frame_%05d.png", frame.outputIndex);
    else
        std::snprintf(name, sizeof name, "at_%07.3f.png", frame.showTime);
    return (std::filesystem::path(options.output) / name).string();
}

// The session's window, blends and (for an own model) its look and turn;
// reading the look file prints its lines.
CaptureSettings captureSettingsFor(const CaptureOptions& options)
{
    CaptureSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.samples = options.samples;
    settings.countShading = options.countShading;
    settings.hatchingBlend = options.hatchingBlend;
    settings.contourBlend = options.contourBlend;
    if (!options.scene.empty()) {
        settings.scenePath = options.scene;
        settings.ownModel.look = readOwnModelLook(options.scene, options.look);
        settings.ownModel.orbit.secondsPerTurn = options.secondsPerTurn();
    }
    return settings;
}

VideoRequest videoRequestFor(const CaptureOptions& options, int frameCount)
{
    VideoRequest request;
    request.width = options.width;
    request.height = options.height;
    request.framesPerSecond = options.framesPerSecond;
    request.outputPath = options.output;
    request.musicStart = options.from;
    request.duration = frameCount * options.frameStep();
    // An own model turns in silence.
    if (!options.scene.empty())
        return request;
    if (std::filesystem::exists(musicPath))
        request.musicPath = musicPath;
    else
        std::printf("No music at %s: the video is silent\n", musicPath);
    return request;
}

// Where the frames go: a folder of PNG files or the encoder.
class FrameSink {
public:
    bool open(const CaptureOptions& options, int frameCount, std::string& error)
    {
        options_ = &options;
        if (options.outputKind() == OutputKind::mp4Video) {
            encoder_ = VideoEncoder::start(videoRequestFor(options, frameCount), error);
            return encoder_ != nullptr;
        }
        // A vector drawing is one file, written whole once its frame is drawn.
        if (options.outputKind() == OutputKind::vectorDrawing)
            return true;
        std::error_code failure;
        std::filesystem::create_directories(options.output, failure);
        if (failure) {
            error = "cannot create the folder " + options.output + ": " + failure.message();
            return false;
        }
        return true;
    }

    bool write(const ScheduledFrame& frame, const FrameImage& image, std::string& error)
    {
        if (encoder_) {
            if (!encoder_->writeFrame(image)) {
                error = "ffmpeg stopped taking frames";
                return false;
            }
            return true;
        }
        if (options_->outputKind() == OutputKind::vectorDrawing)
            return activeScene && writeFrameVectors(*options_, *activeScene, image, error);
        const std::string path = framePath(*options_, frame);
        if (!writePng(path, image)) {
            error = "cannot write " + path;
            return false;
        }
        return true;
    }

    bool close(std::string& error) { return !encoder_ || encoder_->finish(error); }

private:
    const CaptureOptions* options_ = nullptr;
    std::unique_ptr<VideoEncoder> encoder_;
};

// Process start to the end of loading and to the first finished frame.
std::string startupLine(std::optional<double> loadedAt, std::optional<double> firstFrameAt)
{
    if (!loadedAt || !firstFrameAt)
        return {};
    constexpr double millisecondsPerSecond = 1000.0;
    char line[160];
    std::snprintf(line, sizeof line, "Start-up: %.0f ms from process start to the first frame (loading done at %.0f ms)\n",
                  *firstFrameAt * millisecondsPerSecond, *loadedAt * millisecondsPerSecond);
    return line;
}

// The scene program's own count of its runs past the depth test, per pixel
// of a frame: 1 where each pixel is lit once; above it, multisampled edges
// (one run per surface a pixel's samples see) and blended surfaces.
std::string shadingLine(const std::vector<double>& perPixel)
{
    if (perPixel.empty())
        return {};
    double sum = 0.0;
    for (const double value : perPixel)
        sum += value;
    const double largest = *std::max_element(perPixel.begin(), perPixel.end());
    char line[200];
    std::snprintf(line, sizeof line,
                  "Scene program runs past the depth test per pixel, as the program counts them: mean %.3f, "
                  "largest %.3f over %zu frames\n",
                  sum / static_cast<double>(perPixel.size()), largest, perPixel.size());
    return line;
}

int fail(const std::string& reason)
{
    std::fprintf(stderr, "ombral-capture: %s\n", reason.c_str());
    return exitFailure;
}

std::string timingTitle(const CaptureOptions& options, int frames)
{
    return "Per-pass timing over " + std::to_string(frames) + " written frames (" + std::to_string(options.width) +
           "x" + std::to_string(options.height) + ", " + std::to_string(options.samples) +
           " samples), milliseconds:";
}

std::string percentileTitle(int frames)
{
    return "Spread of the times over " + std::to_string(frames) +
           " written frames (percentiles interpolated between ranks; p50 is the median), milliseconds:";
}

// Every frame, drawn or played, samples the resident memory.
void sampleMemory(MemoryTrace& memory)
{
    if (const auto kilobytes = residentKilobytes())
        memory.addFrame(*kilobytes);
}

// The first drawn frame ends the start-up: it is waited for, so its time
// counts the rasterising too.
void noteFrameDrawn(std::optional<double>& firstFrameAt, MemoryTrace& memory)
{
    if (!firstFrameAt) {
        glFinish();
        firstFrameAt = secondsSinceProcessStart();
    }
    sampleMemory(memory);
}

// The scene program and outputs the last frame drew with, as the frame
// function chose them from the lights and the blends it showed.
std::string lastSceneProgramLine()
{
    if (!activeScene)
        return "";
    const Scene& scene = *activeScene;
    const bool pencil = hatchingModeFor(scene.shownHatchingBlend()) != litOnlyHatching;
    return sceneProgramLine(litLightsOf(*scene.lightManager), pencil,
                            sceneOutputsShown(scene.shownHatchingBlend(), scene.shownContourBlend()));
}

} // namespace

int runCapture(const CaptureOptions& options, std::ostream* frameLogFile)
{
    using Clock = std::chrono::steady_clock;

    const std::vector<ScheduledFrame> schedule = scheduleFor(options);
    int written = 0;
    for (const ScheduledFrame& frame : schedule)
        written += frame.written() ? 1 : 0;
    if (written == 0)
        return fail("the range holds no frame at this frame rate");

    std::string error;
    FrameSink sink;
    // An own model may be refused once imported: no output is begun for it
    // before then.
    const bool sinkFirst = options.scene.empty();
    if (sinkFirst && !sink.open(options, written, error))
        return fail(error);

    // One line per loading phase as it ends, timed from the process's start.
    LoadingLog loading([] { return secondsSinceProcessStart().value_or(0.0); }, 0.0,
                       [](const std::string& line) { std::printf("%s\n", line.c_str()); std::fflush(stdout); });
    CaptureSettings settings = captureSettingsFor(options);
    settings.progress = &loading;
    StartFailure failure;
    const auto session = CaptureSession::open(settings, failure);
    if (!session) {
        if (failure.refusedInput) {
            std::fprintf(stderr, "ombral-capture: %s\n", failure.reason.c_str());
            return exitRefusedInput;
        }
        return fail(failure.reason);
    }
    if (!sinkFirst && !sink.open(options, written, error))
        return fail(error);
    // The loading lines come before the progress bar.
    std::fflush(stdout);
    const std::optional<double> loadedAt = secondsSinceProcessStart();
    std::optional<double> firstFrameAt;
    MemoryTrace memory;
    if (const auto kilobytes = residentKilobytes())
        memory.markStartup(*kilobytes);

    FrameProfiler profiler(true);
    PassTimingTable timings;
    std::vector<double> shadedPerPixel;
    const double framePixels = static_cast<double>(options.width) * options.height;
    std::optional<FrameLog> frameLog;
    if (frameLogFile != nullptr)
        frameLog.emplace(*frameLogFile);
    ProgressBar progress(static_cast<int>(schedule.size()), stderr, options.showProgress);
    for (const ScheduledFrame& frame : schedule) {
        if (!frame.written()) {
            // Played, not drawn: the written frames are the same as after
            // drawing every one (the show keeps no drawn state a later
            // frame reads), at a small part of the cost.
            session->advanceWithoutDrawing(frame.step);
            sampleMemory(memory);
            progress.advance();
            continue;
        }
        const Clock::time_point start = Clock::now();
        passProfiler = &profiler;
        session->runFrame(frame.step);
        const FrameImage image = session->readFrame();
        passProfiler = nullptr;
        noteFrameDrawn(firstFrameAt, memory);
        FrameTimes times = profiler.endFrameAndWait();
        times.wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        timings.addFrame(times);
        if (const auto shaded = session->shadedInvocations())
            shadedPerPixel.push_back(static_cast<double>(*shaded) / framePixels);
        if (frameLog) {
            frameLog->addStamp({frame.outputIndex, frame.showTime, times.wall});
            frameLog->addTimes(times);
        }

        if (!sink.write(frame, image, error))
            return fail(error);
        // Free flight without input holds the pose.
        if (options.holdCamera)
            session->demo().camera->followPath = false;
        progress.advance();
    }
    progress.finish();
    if (!sink.close(error))
        return fail(error);
    if (frameLogFile != nullptr && !frameLogFile->flush())
        return fail("cannot write the frame log " + options.frameLog);

    std::cout << timings.format(timingTitle(options, written))
              << timings.formatPercentiles(percentileTitle(written))
              << timings.formatFragmentShading(framePixels) << shadingLine(shadedPerPixel)
              << lastSceneProgramLine()
              << startupLine(loadedAt, firstFrameAt)
              << memory.format(peakResidentKilobytes()) << std::flush;
    std::printf("Wrote %d frame%s to %s\n", written, written == 1 ? "" : "s", options.output.c_str());
    return 0;
}
