#pragma once
// A program run as a child process, with its standard streams wired as asked
// (a pipe to this process, this process's own stream, or /dev/null), and
// ended and reaped by its owner: destroying a ChildProcess leaves neither a
// running child nor a zombie.
//
// A child never outlives this process: it is started with Linux's parent
// death signal (SIGKILL), so it dies with us even when we are killed with
// SIGKILL or abort. That signal follows the thread that spawned the child,
// not the process: spawn children that live for the run from the thread
// that lives for the run (the main thread); a child spawned on a worker
// thread must end before that thread does.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileDescriptor.h"

// How one of the child's standard streams is wired.
enum class StreamWiring {
    inherit,    // this process's own stream
    nullDevice, // /dev/null
    pipe,       // a pipe to this process: we write the child's input, read its output
};

// The child's streams as this process sees them.
enum class ChildStream { input, output, error, report };

struct ChildProgram {
    // argv, program first: a path, or a name looked up on PATH.
    std::vector<std::string> arguments;
    // Variables set over this process's environment (name, value).
    std::vector<std::pair<std::string, std::string>> environment;
    StreamWiring input = StreamWiring::inherit;
    StreamWiring output = StreamWiring::inherit;
    StreamWiring error = StreamWiring::inherit;
    // When not negative, one more pipe from the child, at this descriptor
    // number in the child (ChildStream::report): for programs told to write
    // something to a descriptor, as Xvfb writes its display number.
    int reportDescriptor = -1;
};

// How a reaped child ended.
struct ChildExit {
    int exitCode = -1; // its exit status; -1 when a signal ended it or it is unknown
    int signal = 0;    // the signal that ended it; 0 when it exited

    bool succeeded() const { return exitCode == 0; }
    bool exited() const { return exitCode >= 0; }
    bool signalled() const { return signal != 0; }
};

enum class ReadOutcome {
    data,     // bytes were appended
    closed,   // the child closed its end: nothing more will come
    timedOut, // nothing arrived within the limit
    woken,    // the wake descriptor became readable
    failed,   // no such pipe, or the read failed
};

// Time a child has to end after SIGTERM before SIGKILL ends it.
constexpr std::chrono::milliseconds childStopGrace{2000};

class ChildProcess {
public:
    ChildProcess() = default; // no child
    // Starts the program; see started() and startError().
    explicit ChildProcess(const ChildProgram& program);
    // Ends a child not yet reaped, as stop() does.
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when the program could not be started: startError() holds the
    // errno (ENOENT for a program that is not there).
    bool started() const { return started_; }
    int startError() const { return startError_; }
    // The child's pid, kept after it is reaped; -1 when none was started.
    pid_t pid() const { return pid_; }
    // True once the child's end was collected; wait() then returns it again.
    bool reaped() const { return exit_.has_value(); }

    // Writes all of data to the child's input; false when there is no input
    // pipe or the child stopped reading.
    bool write(const void* data, std::size_t size);
    // Appends what the stream has, once something is there, waiting at most
    // `limit`; returns early with `woken` when wakeDescriptor (if not
    // negative) becomes readable, so another thread can end the wait.
    ReadOutcome readSome(ChildStream stream, std::string& into, std::chrono::milliseconds limit,
                         int wakeDescriptor = -1);
    // Closes this process's end of a pipe: closing the input gives the
    // child the end of its input.
    void close(ChildStream stream);

    // Waits at most `limit` for the child to end; nothing when it still runs.
    std::optional<ChildExit> waitFor(std::chrono::milliseconds limit);
    // Waits for the child to end, however long it takes.
    ChildExit wait();
    // Ends the child: SIGTERM, then SIGKILL once `grace` has passed (at
    // once with no grace), and reaps it.
    ChildExit stop(std::chrono::milliseconds grace = childStopGrace);

private:
    // Spawns the program; 0, or the errno of what failed.
    int start(const ChildProgram& program);
    // Closes our pipe ends, then stops a child not yet reaped.
    void end();
    void takeFrom(ChildProcess& other);
    // Reaps the child if it ended (waitpid's options); true once its end is
    // known or there is no child.
    bool collect(int waitOptions);
    // Only a child not yet reaped may be signalled: a reaped pid may
    // already name another process.
    bool unreaped() const { return pid_ > 0 && !exit_; }

    bool started_ = false;
    int startError_ = 0;
    pid_t pid_ = -1;
    std::optional<ChildExit> exit_;
    // This process's end of each pipe, by ChildStream.
    FileDescriptor ends_[4];
};
