#include "capture/VirtualDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <optional>
#include <vector>

extern char** environ;

namespace {

const char* const serverProgram = "Xvfb";
const char* const colourDepth = "24";
// Xvfb writes its display number once it accepts clients; a slow machine
// takes a few seconds.
constexpr int startTimeoutMilliseconds = 30000;

// Reads the display number Xvfb writes to the pipe, up to its newline.
std::optional<std::string> readDisplayNumber(int fd)
{
    std::string number;
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, startTimeoutMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt; // the server exited
        if (c == '\n')
            return number.empty() ? std::nullopt : std::optional<std::string>(number);
        if (c < '0' || c > '9')
            return std::nullopt;
        number += c;
    }
}

void stopServer(pid_t process)
{
    ::kill(process, SIGTERM);
    int status = 0;
    while (::waitpid(process, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

bool displayConfigured()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0';
}

std::unique_ptr<VirtualDisplay> VirtualDisplay::start(int width, int height, std::string& error)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return nullptr;
    }
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);

    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + colourDepth;
    const std::string displayFd = std::to_string(fds[1]);
    const std::vector<std::string> arguments = {serverProgram, "-displayfd", displayFd, "-screen", "0", screen,
                                                "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The server's own chatter is not ours to print.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t process = -1;
    const int result = posix_spawnp(&process, serverProgram, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (result != 0) {
        ::close(fds[0]);
        error = std::string("cannot start Xvfb (Debian package xvfb): ") + std::strerror(result);
        return nullptr;
    }

    const std::optional<std::string> number = readDisplayNumber(fds[0]);
    ::close(fds[0]);
    if (!number) {
        stopServer(process);
        error = "Xvfb did not come up";
        return nullptr;
    }
    const std::string name = ":" + *number;
    ::setenv("DISPLAY", name.c_str(), 1);
    return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(process, name));
}

VirtualDisplay::~VirtualDisplay()
{
    if (process_ >= 0)
        stopServer(process_);
}
