#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/ProgramPath.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The exit status of a child that could not become the program (the
// shell's "cannot execute"); the parent reads the reason from a pipe.
constexpr int cannotExec = 127;
constexpr int standardStreamCount = 3;
constexpr int streamCount = 4; // the standard streams and the report pipe
// Bytes read at once from a child's pipe.
constexpr std::size_t readChunkBytes = 1 << 16;
// A time-limited wait looks whether the child ended at growing steps up to
// this: close to the child's end, at no measurable cost.
constexpr milliseconds longestWaitStep{10};

int indexOf(ChildStream stream)
{
    return static_cast<int>(stream);
}

// Everything the child does between fork and exec, prepared beforehand:
// after fork only async-signal-safe calls may run, since another thread
// may have held a lock (malloc's, say) at the moment of the fork.
struct ChildSetup {
    pid_t parent = -1;
    const char* path = nullptr;
    char* const* argv = nullptr;
    char* const* envp = nullptr;
    int streams[streamCount] = {-1, -1, -1, -1}; // -1: inherited
    int reportTarget = -1;
    int failure = -1; // the errno of a failed start goes here
};

[[noreturn]] void failStart(int failure)
{
    const int error = errno;
    const ssize_t ignored = ::write(failure, &error, sizeof error);
    (void)ignored;
    ::_exit(cannotExec);
}

// Runs in the child, async-signal-safe calls only.
[[noreturn]] void becomeProgram(const ChildSetup& setup)
{
    // Armed after fork, so a parent that died first shows as another one.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        failStart(setup.failure);
    if (::getppid() != setup.parent)
        ::_exit(cannotExec);
    // dup2 clears close-on-exec on the copy only: every other descriptor
    // keeps its flag, and ours all have it.
    for (int target = 0; target < standardStreamCount; ++target)
        if (setup.streams[target] >= 0 && ::dup2(setup.streams[target], target) < 0)
            failStart(setup.failure);
    const int report = setup.streams[indexOf(ChildStream::report)];
    if (report >= 0 && ::dup2(report, setup.reportTarget) < 0)
        failStart(setup.failure);
    ::execve(setup.path, setup.argv, setup.envp);
    failStart(setup.failure);
}

// Moves a descriptor to `lowest` or above, close-on-exec kept, so that
// copying the child's descriptors onto their numbers never overwrites one
// not copied yet.
bool raiseTo(FileDescriptor& descriptor, int lowest)
{
    if (descriptor.get() >= lowest)
        return true;
    const int raised = ::fcntl(descriptor.get(), F_DUPFD_CLOEXEC, lowest);
    if (raised < 0)
        return false;
    descriptor = FileDescriptor(raised);
    return true;
}

struct WiredStream {
    FileDescriptor child; // invalid: the child inherits ours
    FileDescriptor ours;  // invalid: no pipe
};

// Makes the two ends of one stream; false with errno set.
bool wire(StreamWiring wiring, bool childReads, int lowest, WiredStream& wired)
{
    if (wiring == StreamWiring::inherit)
        return true;
    if (wiring == StreamWiring::nullDevice) {
        wired.child = FileDescriptor(::open("/dev/null", (childReads ? O_RDONLY : O_WRONLY) | O_CLOEXEC));
        if (!wired.child.valid())
            return false;
    } else {
        FileDescriptor readEnd;
        FileDescriptor writeEnd;
        if (!openPipe(readEnd, writeEnd))
            return false;
        wired.child = std::move(childReads ? readEnd : writeEnd);
        wired.ours = std::move(childReads ? writeEnd : readEnd);
    }
    return raiseTo(wired.child, lowest);
}

// Both ends of every stream the program asks for, each child end above
// every number the child's descriptors are copied to; false with errno set.
bool wireStreams(const ChildProgram& program, WiredStream (&wired)[streamCount], int lowest)
{
    const StreamWiring wirings[streamCount] = {
        program.input, program.output, program.error,
        program.reportDescriptor >= 0 ? StreamWiring::pipe : StreamWiring::inherit};
    for (int stream = 0; stream < streamCount; ++stream)
        if (!wire(wirings[stream], stream == indexOf(ChildStream::input), lowest, wired[stream]))
            return false;
    return true;
}

std::optional<std::string> programPath(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return program;
    return findOnPath(program);
}

// This process's environment with the program's variables set over it.
std::vector<std::string> childEnvironment(const std::vector<std::pair<std::string, std::string>>& additions)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        const bool replaced = std::any_of(additions.begin(), additions.end(),
                                          [&name](const auto& addition) { return addition.first == name; });
        if (!replaced)
            entries.push_back(text);
    }
    for (const auto& [name, value] : additions)
        entries.push_back(name + "=" + value);
    return entries;
}

// A null-terminated array pointing into texts, for exec.
std::vector<char*> pointersInto(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The errno the child sent before exec; 0 once exec closed the pipe.
int startFailure(int readEnd)
{
    int error = 0;
    ssize_t got = 0;
    do
        got = ::read(readEnd, &error, sizeof error);
    while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

ChildExit exitFrom(int status)
{
    ChildExit exit;
    if (WIFEXITED(status))
        exit.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exit.signal = WTERMSIG(status);
    return exit;
}

}  // namespace

ChildProcess::ChildProcess(const ChildProgram& program)
{
    startError_ = start(program);
    started_ = startError_ == 0;
}

int ChildProcess::start(const ChildProgram& program)
{
    if (program.arguments.empty() || (program.reportDescriptor >= 0 && program.reportDescriptor < standardStreamCount))
        return EINVAL;
    const std::optional<std::string> path = programPath(program.arguments.front());
    if (!path)
        return ENOENT;
    std::vector<std::string> arguments = program.arguments;
    std::vector<std::string> environment = childEnvironment(program.environment);
    const std::vector<char*> argv = pointersInto(arguments);
    const std::vector<char*> envp = pointersInto(environment);

    const int lowest = std::max(standardStreamCount, program.reportDescriptor + 1);
    WiredStream wired[streamCount];
    FileDescriptor failureRead;
    FileDescriptor failureWrite;
    if (!wireStreams(program, wired, lowest) || !openPipe(failureRead, failureWrite) ||
        !raiseTo(failureWrite, lowest))
        return errno;

    ChildSetup setup;
    setup.parent = ::getpid();
    setup.path = path->c_str();
    setup.argv = argv.data();
    setup.envp = envp.data();
    for (int stream = 0; stream < streamCount; ++stream)
        setup.streams[stream] = wired[stream].child.get();
    setup.reportTarget = program.reportDescriptor;
    setup.failure = failureWrite.get();

    const pid_t child = ::fork();
    if (child < 0)
        return errno;
    if (child == 0)
        becomeProgram(setup);

    // Only the child holds its ends now, so its exit ends our reads.
    for (WiredStream& stream : wired)
        stream.child.reset();
    failureWrite.reset();
    pid_ = child;
    if (const int failure = startFailure(failureRead.get()); failure != 0) {
        wait();
        pid_ = -1;
        exit_.reset();
        return failure;
    }
    for (int stream = 0; stream < streamCount; ++stream)
        ends_[stream] = std::move(wired[stream].ours);
    return 0;
}

ChildProcess::~ChildProcess()
{
    end();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
{
    takeFrom(other);
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        end();
        takeFrom(other);
    }
    return *this;
}

void ChildProcess::takeFrom(ChildProcess& other)
{
    started_ = std::exchange(other.started_, false);
    startError_ = std::exchange(other.startError_, 0);
    pid_ = std::exchange(other.pid_, -1);
    exit_ = std::exchange(other.exit_, std::nullopt);
    for (int stream = 0; stream < streamCount; ++stream)
        ends_[stream] = std::move(other.ends_[stream]);
}

void ChildProcess::end()
{
    // A child still reading its input or writing its output sees the pipe
    // end first and may finish on its own within the grace.
    for (FileDescriptor& pipeEnd : ends_)
        pipeEnd.reset();
    stop();
}

bool ChildProcess::write(const void* data, std::size_t size)
{
    const FileDescriptor& input = ends_[indexOf(ChildStream::input)];
    return input.valid() && writeAll(input.get(), data, size);
}

ReadOutcome ChildProcess::readSome(ChildStream stream, std::string& into, milliseconds limit, int wakeDescriptor)
{
    const int source = ends_[indexOf(stream)].get();
    if (stream == ChildStream::input || source < 0)
        return ReadOutcome::failed;
    const Clock::time_point deadline = Clock::now() + limit;
    while (true) {
        const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
        // poll skips a negative descriptor: no wake descriptor, no wake.
        pollfd waiting[2] = {{source, POLLIN, 0}, {wakeDescriptor, POLLIN, 0}};
        const int ready = ::poll(waiting, 2, static_cast<int>(std::max<decltype(left)>(left, 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return ReadOutcome::failed;
        if (waiting[1].revents != 0)
            return ReadOutcome::woken;
        if (ready == 0) {
            if (Clock::now() >= deadline)
                return ReadOutcome::timedOut;
            continue;
        }
        char buffer[readChunkBytes];
        const ssize_t count = ::read(source, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return ReadOutcome::failed;
        if (count == 0)
            return ReadOutcome::closed;
        into.append(buffer, static_cast<std::size_t>(count));
        return ReadOutcome::data;
    }
}

void ChildProcess::close(ChildStream stream)
{
    ends_[indexOf(stream)].reset();
}

bool ChildProcess::collect(int waitOptions)
{
    if (pid_ <= 0 || exit_)
        return true;
    int status = 0;
    pid_t got = 0;
    do
        got = ::waitpid(pid_, &status, waitOptions);
    while (got < 0 && errno == EINTR);
    if (got == 0)
        return false;
    // Anything but our child (ECHILD: SIGCHLD was ignored and the kernel
    // reaped it) leaves its end unknown.
    exit_ = got == pid_ ? exitFrom(status) : ChildExit{};
    return true;
}

std::optional<ChildExit> ChildProcess::waitFor(milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    milliseconds step{1};
    while (!collect(WNOHANG)) {
        const Clock::duration left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return std::nullopt;
        std::this_thread::sleep_for(std::min<Clock::duration>(step, left));
        step = std::min(step * 2, longestWaitStep);
    }
    return exit_.value_or(ChildExit{});
}

ChildExit ChildProcess::wait()
{
    collect(0);
    return exit_.value_or(ChildExit{});
}

ChildExit ChildProcess::stop(milliseconds grace)
{
    if (unreaped() && grace > milliseconds::zero()) {
        ::kill(pid_, SIGTERM);
        if (const std::optional<ChildExit> ended = waitFor(grace))
            return *ended;
    }
    if (unreaped())
        ::kill(pid_, SIGKILL);
    return wait();
}
