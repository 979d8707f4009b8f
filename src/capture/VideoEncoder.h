#pragma once
// An MP4 video through Debian's ffmpeg: raw RGB frames are piped into an
// ffmpeg process started with a fixed argument vector (no shell), which
// encodes them with H.264 and muxes the music cut to the captured range.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/FrameImage.h"
#include "platform/ChildProcess.h"
#include "platform/ProgramPath.h" // findOnPath: is ffmpeg there

struct VideoRequest {
    int width = 0;
    int height = 0;
    int framesPerSecond = 30;
    std::string outputPath;
    std::optional<std::string> musicPath; // unset: a silent video
    double musicStart = 0.0;              // show seconds of the first frame's interval
    double duration = 0.0;                // seconds of video
};

// The ffmpeg argument vector (argv[0] included) for a request. Paths are
// passed with ffmpeg's "file:" prefix, so no name is read as an option or
// a protocol.
std::vector<std::string> ffmpegArguments(const VideoRequest& request);

class VideoEncoder {
public:
    // Starts ffmpeg (from PATH) reading frames on its standard input; null
    // with the reason in `error` when it cannot start. ffmpeg dies with the
    // thread that calls this (see ChildProcess.h): the capture's main thread.
    static std::unique_ptr<VideoEncoder> start(const VideoRequest& request, std::string& error);

    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;
    ~VideoEncoder();

    // False when ffmpeg stopped reading (it exited).
    bool writeFrame(const FrameImage& image);
    // Closes the pipe and waits for ffmpeg; false with the reason when it
    // did not succeed.
    bool finish(std::string& error);

private:
    explicit VideoEncoder(ChildProcess ffmpeg) : ffmpeg_(std::move(ffmpeg)) {}

    ChildProcess ffmpeg_; // reading the frames on its standard input
};
