#include "capture/VideoEncoder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

bool writeAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::optional<std::string> findOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return std::nullopt;
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty())
            continue;
        const std::string candidate = folder + "/" + program;
        struct stat status {};
        if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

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
    int fds[2];
    if (::pipe(fds) != 0) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return nullptr;
    }
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    // A dying ffmpeg must surface as a failed write, not end this process.
    std::signal(SIGPIPE, SIG_IGN);

    const std::vector<std::string> arguments = ffmpegArguments(request);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t process = -1;
    const int result = posix_spawnp(&process, ffmpegProgram, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (result != 0) {
        ::close(fds[1]);
        error = std::string("cannot start ffmpeg: ") + std::strerror(result);
        return nullptr;
    }
    return std::unique_ptr<VideoEncoder>(new VideoEncoder(process, fds[1]));
}

VideoEncoder::~VideoEncoder()
{
    std::string ignored;
    finish(ignored);
}

bool VideoEncoder::writeFrame(const FrameImage& image)
{
    return pipe_ >= 0 && writeAll(pipe_, image.rgb.data(), image.rgb.size());
}

bool VideoEncoder::finish(std::string& error)
{
    if (pipe_ >= 0) {
        ::close(pipe_);
        pipe_ = -1;
    }
    if (process_ < 0)
        return true;
    int status = 0;
    while (::waitpid(process_, &status, 0) < 0 && errno == EINTR) {
    }
    process_ = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    error = WIFEXITED(status) ? "ffmpeg failed with exit code " + std::to_string(WEXITSTATUS(status))
                              : "ffmpeg was ended by a signal";
    return false;
}
