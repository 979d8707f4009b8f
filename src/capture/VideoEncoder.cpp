#include "capture/VideoEncoder.h"

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

const char* const ffmpegProgram = "ffmpeg";
// Visually lossless H.264 that every player opens.
const char* const videoCodec = "libx264";
const char* const videoQuality = "18"; // constant rate factor
// The encoder shares the cores with the rendering: "faster" takes less than
// half of the default preset's time on hatched frames, for about 2 % more
// bytes and 0.1 dB less at the same rate factor.
const char* const encoderSpeed = "faster";
const char* const playerPixelFormat = "yuv420p";
const char* const audioCodec = "aac";
const char* const audioBitRate = "192k";

std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

} // namespace

std::vector<std::string> ffmpegArguments(const VideoRequest& request)
{
    std::vector<std::string> arguments = {
        ffmpegProgram, "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
        "-f", "rawvideo", "-pixel_format", "rgb24",
        "-video_size", std::to_string(request.width) + "x" + std::to_string(request.height),
        "-framerate", std::to_string(request.framesPerSecond), "-i", "pipe:0"};
    if (request.musicPath) {
        // Input options: start and length of the music that goes with the range.
        arguments.insert(arguments.end(), {"-ss", seconds(request.musicStart), "-t", seconds(request.duration),
                                           "-i", "file:" + *request.musicPath});
    }
    arguments.insert(arguments.end(), {"-map", "0:v:0"});
    if (request.musicPath)
        arguments.insert(arguments.end(), {"-map", "1:a:0", "-c:a", audioCodec, "-b:a", audioBitRate});
    arguments.insert(arguments.end(), {"-c:v", videoCodec, "-preset", encoderSpeed, "-crf", videoQuality, "-pix_fmt", playerPixelFormat,
                                       "-movflags", "+faststart", "-t", seconds(request.duration),
                                       "file:" + request.outputPath});
    return arguments;
}

std::unique_ptr<VideoEncoder> VideoEncoder::start(const VideoRequest& request, std::string& error)
{
    if (!findOnPath(ffmpegProgram)) {
        error = "ffmpeg was not found on PATH: install Debian's ffmpeg for MP4 output, "
                "or give a folder as --output for PNG frames";
        return nullptr;
    }
    // A dying ffmpeg must surface as a failed write, not end this process.
    std::signal(SIGPIPE, SIG_IGN);

    ChildProgram program;
    program.arguments = ffmpegArguments(request);
    program.input = StreamWiring::pipe;
    ChildProcess ffmpeg(program);
    if (!ffmpeg.started()) {
        error = std::string("cannot start ffmpeg: ") + std::strerror(ffmpeg.startError());
        return nullptr;
    }
    return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(ffmpeg)));
}

VideoEncoder::~VideoEncoder()
{
    std::string ignored;
    finish(ignored);
}

bool VideoEncoder::writeFrame(const FrameImage& image)
{
    return ffmpeg_.write(image.rgb.data(), image.rgb.size());
}

bool VideoEncoder::finish(std::string& error)
{
    // The end of its input is ffmpeg's cue to write the rest of the file.
    ffmpeg_.close(ChildStream::input);
    if (!ffmpeg_.started() || ffmpeg_.reaped())
        return true;
    const ChildExit exit = ffmpeg_.wait();
    if (exit.succeeded())
        return true;
    error = exit.exited() ? "ffmpeg failed with exit code " + std::to_string(exit.exitCode)
                          : "ffmpeg was ended by a signal";
    return false;
}
