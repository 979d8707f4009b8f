// Child processes on the real kernel: streams wired as asked, output read and
// input written, how a child ended, waits with a limit, stopping, and no
// child left behind, neither by the destructor nor when the parent dies.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ChildProcess.h"

// POSIX leaves it to the program to declare this. The plain posix_spawn below passes it on, so
// that sleeper gets the environment of its parent.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Long enough that a sleeper outlives every check made on it.
const char* const sleeperSeconds = "300";
// A child that has nothing left to do ends within this on a loaded machine.
constexpr milliseconds endLimit{5000};

// Inside the script, $$ is the pid of this shell, which is the direct child. A script that ends in
// "exec sleep" turns that same process into the sleeper, so signals and waits reach the sleep
// itself and no shell stays between.
ChildProgram shell(const std::string& script)
{
    ChildProgram program;
    program.arguments = {"/bin/sh", "-c", script};
    return program;
}

// Runs sleep without a shell, so the pid the tests see is that of the sleeper.
ChildProgram sleeper()
{
    ChildProgram program;
    program.arguments = {"/bin/sleep", sleeperSeconds};
    return program;
}

// Everything the stream gives until the child closes it.
std::string readToEnd(ChildProcess& child, ChildStream stream)
{
    // Relies on readSome adding to the text, as output may arrive in several pieces. The limit
    // holds for a single read, not for the whole stream; a timeout fails the expectation but still
    // returns what came so far.
    std::string text;
    ReadOutcome outcome = ReadOutcome::data;
    while (outcome == ReadOutcome::data)
        outcome = child.readSome(stream, text, endLimit);
    EXPECT_EQ(outcome, ReadOutcome::closed) << "after " << text;
    return text;
}

// Reads until the child has said `line` (and its newline).
void awaitLine(ChildProcess& child, const std::string& line)
{
    // The search covers the whole text so far, so a line split over two reads is still found. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    std::string text;
    while (text.find(line + "\n") == std::string::npos)
        ASSERT_EQ(child.readSome(ChildStream::output, text, endLimit), ReadOutcome::data) << text;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The process's state letter from /proc ('R', 'S', 'Z', ...); none when
// there is no such process.
std::optional<char> processState(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return std::nullopt;
    // The name stands in parentheses and may itself hold spaces or parentheses, so the last ')' is
    // the one that ends it. In "42 (a) b) S 1" the state letter is two places after that.
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 >= text.size())
        return std::nullopt;
    return text[nameEnd + 2];
}

// Running or sleeping: neither gone nor a zombie (which has ended, and which
// only a reaper that never reaps would leave in place).
bool runs(pid_t pid)
{
    const std::optional<char> state = processState(pid);
    return state && *state != 'Z';
}

// Polls because the process watched here is a grandchild, which waitpid cannot wait for. The state
// is read once more after the loop, so an end during the last sleep still counts.
bool waitUntilEnded(pid_t pid, milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    while (runs(pid) && Clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(10));
    return !runs(pid);
}

// Takes a pid in digits or "self". An open descriptor gives a path such as "/dev/null" or a label
// such as "pipe:[123]"; a link that can't be read gives "(closed)".
std::string descriptorTarget(const std::string& process, int descriptor)
{
    char target[256] = {};
    const std::string link = "/proc/" + process + "/fd/" + std::to_string(descriptor);
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string("(closed)");
}

std::set<int> openDescriptors(const std::string& process)
{
    std::set<int> descriptors;
    DIR* folder = opendir(("/proc/" + process + "/fd").c_str());
    if (folder == nullptr)
        return descriptors;
    // Listing this process's descriptors opens one more: not one of them.
    const int listing = process == "self" ? dirfd(folder) : -1;
    // Skips "." and "..", which atoi would turn into descriptor 0.
    while (const dirent* entry = readdir(folder))
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != listing)
            descriptors.insert(std::atoi(entry->d_name));
    // Closes the descriptor from dirfd as well; closing that one separately would close it twice.
    closedir(folder);
    return descriptors;
}

}  // namespace

TEST(ChildProcess, ReadsWhatTheChildWritesOnEachPipe)
{
    // The numbers in the script are descriptors as the child sees them, so the 3 in ">&3" has to
    // match reportDescriptor.
    ChildProgram program = shell("printf out; printf err >&2; printf report >&3");
    program.output = StreamWiring::pipe;
    program.error = StreamWiring::pipe;
    program.reportDescriptor = 3;
    ChildProcess child(program);
    ASSERT_TRUE(child.started()) << std::strerror(child.startError());
    // Reading one stream to its end before the next works because the few bytes waiting in the
    // other pipes fit there. A child with more to say than a pipe holds would block on the second
    // stream and never close the first.
    EXPECT_EQ(readToEnd(child, ChildStream::output), "out");
    EXPECT_EQ(readToEnd(child, ChildStream::error), "err");
    EXPECT_EQ(readToEnd(child, ChildStream::report), "report");
    EXPECT_TRUE(child.wait().succeeded());
}

TEST(ChildProcess, WritesTheChildsInputAndClosingItEndsTheInput)
{
    ChildProgram program;
    program.arguments = {"cat"};
    program.input = StreamWiring::pipe;
    program.output = StreamWiring::pipe;
    ChildProcess child(program);
    ASSERT_TRUE(child.started()) << std::strerror(child.startError());
    const std::string text = "first line\nsecond line without an end";
    // The whole text is written before anything is read back. That is fine for a text this short;
    // a large one could fill both pipes and leave cat and this process waiting for each other.
    ASSERT_TRUE(child.write(text.data(), text.size()));
    // cat ends only when its input does. With this end still open, the read below would run into
    // its limit instead of seeing the stream close.
    child.close(ChildStream::input);
    EXPECT_EQ(readToEnd(child, ChildStream::output), text);
    // A wait with a limit, so a cat that doesn't end fails the test instead of hanging it.
    const std::optional<ChildExit> exit = child.waitFor(endLimit);
    ASSERT_TRUE(exit.has_value()) << "cat still waits for the end of its input";
    EXPECT_TRUE(exit->succeeded());
    EXPECT_FALSE(child.write(text.data(), text.size())) << "the input is closed";
}

TEST(ChildProcess, TellsHowTheChildEnded)
{
    // An end has either an exit code or a signal: a signalled child has exit code -1, and one that
    // exits by itself has signal 0.
    const struct {
        const char* script;
        int exitCode;
        int signal;
    } cases[] = {
        {"exit 0", 0, 0},
        {"exit 3", 3, 0},
        {"kill -TERM $$", -1, SIGTERM},
        {"kill -KILL $$", -1, SIGKILL},
    };
    for (const auto& c : cases) {
        ChildProcess child(shell(c.script));
        ASSERT_TRUE(child.started()) << c.script;
        const ChildExit exit = child.wait();
        EXPECT_EQ(exit.exitCode, c.exitCode) << c.script;
        EXPECT_EQ(exit.signal, c.signal) << c.script;
        EXPECT_EQ(exit.succeeded(), c.exitCode == 0) << c.script;
        EXPECT_TRUE(child.reaped());
        // The kernel gives up a child's status only once, so a later wait has to answer from the
        // stored result.
        EXPECT_EQ(child.wait().exitCode, c.exitCode) << "a second wait gives the same end";
    }
}

TEST(ChildProcess, AProgramThatCannotStartGivesTheReason)
{
    // The expected values are errno codes. A failed exec has to come back as a start error here,
    // not as a child that started and then exited.
    const struct {
        std::vector<std::string> arguments;
        int error;
    } cases[] = {
        {{"/nonexistent/program"}, ENOENT},
        {{"no-such-program-ombral"}, ENOENT}, // looked up on PATH
        {{"/etc/passwd"}, EACCES},            // there, but not executable: exec itself fails
        {{}, EINVAL},
    };
    for (const auto& c : cases) {
        ChildProgram program;
        program.arguments = c.arguments;
        program.output = StreamWiring::pipe;
        ChildProcess child(program);
        // An empty argument list has no first element to name in the messages.
        const std::string name = c.arguments.empty() ? "(no arguments)" : c.arguments[0];
        EXPECT_FALSE(child.started()) << name;
        EXPECT_EQ(child.startError(), c.error) << name << ": " << std::strerror(child.startError());
        EXPECT_EQ(child.pid(), -1) << name;
    }
}

TEST(ChildProcess, SetsItsVariablesOverThisProcesssEnvironment)
{
    // Set in this process, as the child's environment is built on it: one variable passes through
    // untouched, the other is replaced.
    setenv("OMBRAL_CHILD_KEPT", "kept", 1);
    setenv("OMBRAL_CHILD_REPLACED", "old", 1);
    // The shell in the child expands the variables. The grep counts the lines for the replaced
    // one, so the 1 at the end of the output means that it is defined once.
    ChildProgram program = shell("printf '%s|%s|%s|' \"$OMBRAL_CHILD_KEPT\" \"$OMBRAL_CHILD_REPLACED\" "
                                 "\"$OMBRAL_CHILD_ADDED\"; env | grep -c '^OMBRAL_CHILD_REPLACED='");
    program.environment = {{"OMBRAL_CHILD_REPLACED", "new"}, {"OMBRAL_CHILD_ADDED", "added"}};
    program.output = StreamWiring::pipe;
    ChildProcess child(program);
    ASSERT_TRUE(child.started());
    EXPECT_EQ(readToEnd(child, ChildStream::output), "kept|new|added|1\n");
    unsetenv("OMBRAL_CHILD_KEPT");
    unsetenv("OMBRAL_CHILD_REPLACED");
}

TEST(ChildProcess, WiresEachStandardStreamAsAsked)
{
    // Over the three rows, input, output and error are each tried once with every wiring.
    const struct {
        StreamWiring input, output, error;
    } cases[] = {
        {StreamWiring::nullDevice, StreamWiring::pipe, StreamWiring::inherit},
        {StreamWiring::pipe, StreamWiring::nullDevice, StreamWiring::pipe},
        {StreamWiring::inherit, StreamWiring::inherit, StreamWiring::nullDevice},
    };
    for (const auto& c : cases) {
        // A sleeper stays alive while its links under /proc are read; a child that had ended would
        // have no descriptors left to look at.
        ChildProgram program = sleeper();
        program.input = c.input;
        program.output = c.output;
        program.error = c.error;
        ChildProcess child(program);
        ASSERT_TRUE(child.started());
        // Kept in the order of descriptors 0, 1 and 2, so the loop index serves both as index and
        // as descriptor number.
        const StreamWiring wirings[] = {c.input, c.output, c.error};
        for (int stream = 0; stream < 3; ++stream) {
            const std::string target = descriptorTarget(std::to_string(child.pid()), stream);
            // A pipe's label ends in a number not known beforehand, so only its start is compared.
            // An inherited stream has to lead to the same target as this process's own.
            if (wirings[stream] == StreamWiring::nullDevice)
                EXPECT_EQ(target, "/dev/null") << "stream " << stream;
            else if (wirings[stream] == StreamWiring::pipe)
                EXPECT_EQ(target.rfind("pipe:[", 0), 0u) << "stream " << stream << ": " << target;
            else
                EXPECT_EQ(target, descriptorTarget("self", stream)) << "stream " << stream;
        }
    }
}

TEST(ChildProcess, TheChildHoldsOnlyItsStreamsAndWhatThisProcessLeftInheritable)
{
    // Descriptors opened without close-on-exec are the opener's choice to
    // pass on; everything else, our pipes included, stays here.
    std::set<int> expected = {0, 1, 2, 5};
    // Gathered before the pipes are made, so a pipe end of ours that leaks into the child is not
    // among the expected ones.
    for (const int descriptor : openDescriptors("self"))
        if ((fcntl(descriptor, F_GETFD) & FD_CLOEXEC) == 0)
            expected.insert(descriptor);
    // Open while the child is spawned but marked close-on-exec, so its number must be missing in
    // the child.
    const int keptHere = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(keptHere, 0);

    // cat echoes once its start-up (which opens locale files) is over.
    ChildProgram program;
    program.arguments = {"cat"};
    program.input = StreamWiring::pipe;
    program.output = StreamWiring::pipe;
    program.error = StreamWiring::pipe;
    program.reportDescriptor = 5;
    ChildProcess child(program);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.write("ready\n", 6));
    awaitLine(child, "ready");
    // Read while cat waits for more input, so the set doesn't change under the listing.
    const std::set<int> held = openDescriptors(std::to_string(child.pid()));
    close(keptHere);
    EXPECT_EQ(held.count(keptHere), 0u);
    for (const int descriptor : held)
        EXPECT_EQ(expected.count(descriptor), 1u) << "the child holds descriptor " << descriptor << " ("
                                                   << descriptorTarget(std::to_string(child.pid()), descriptor)
                                                   << ")";
    // The loop above finds descriptors too many; this one finds streams that are missing.
    for (const int descriptor : {0, 1, 2, 5})
        EXPECT_EQ(held.count(descriptor), 1u) << descriptor;
}

TEST(ChildProcess, ReadingEndsWithDataTheEndOfTheStreamTheLimitOrAWake)
{
    // In the first case the child keeps its output open after "hello", so the read has to return
    // with the data at hand and not wait for more. The two silent sleepers differ only in the wake
    // byte, which decides between timedOut and woken.
    constexpr milliseconds limit{300};
    const struct {
        const char* script;
        bool woken;
        ReadOutcome outcome;
        const char* text;
    } cases[] = {
        {"printf hello; exec sleep 300", false, ReadOutcome::data, "hello"},
        {"exit 0", false, ReadOutcome::closed, ""},
        {"exec sleep 300", false, ReadOutcome::timedOut, ""},
        {"exec sleep 300", true, ReadOutcome::woken, ""},
    };
    for (const auto& c : cases) {
        ChildProgram program = shell(c.script);
        program.output = StreamWiring::pipe;
        ChildProcess child(program);
        ASSERT_TRUE(child.started());
        // Both ends stay open until the round is over. Closing the write end early would make the
        // read end report a hang-up, which a poll also takes as an event.
        FileDescriptor wakeRead;
        FileDescriptor wakeWrite;
        ASSERT_TRUE(openPipe(wakeRead, wakeWrite));
        // Written before the read starts, so the wake is already pending when readSome begins to
        // wait.
        if (c.woken) {
            ASSERT_TRUE(writeAll(wakeWrite.get(), "w", 1));
        }
        std::string text;
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(child.readSome(ChildStream::output, text, limit, wakeRead.get()), c.outcome) << c.script;
        EXPECT_EQ(text, c.text) << c.script;
        if (c.outcome == ReadOutcome::timedOut) {
            EXPECT_GE(millisecondsSince(start), limit.count()) << c.script;
        }
    }
}

TEST(ChildProcess, ATimedWaitOnARunningChildTimesOutAndStopEndsAndReapsIt)
{
    constexpr milliseconds waitLimit{200};
    // The grace is the time between SIGTERM and SIGKILL. The first child ends on SIGTERM well
    // within its 2000 ms, the second ignores it and is killed after 300 ms, and the third gets no
    // grace at all.
    const struct {
        const char* script;
        milliseconds grace;
        int signal;
    } cases[] = {
        {"echo ready; exec sleep 300", milliseconds(2000), SIGTERM},
        // Ignored signals stay ignored across exec: only SIGKILL ends it.
        {"trap '' TERM; echo ready; exec sleep 300", milliseconds(300), SIGKILL},
        {"echo ready; exec sleep 300", milliseconds(0), SIGKILL},
    };
    for (const auto& c : cases) {
        ChildProgram program = shell(c.script);
        program.output = StreamWiring::pipe;
        ChildProcess child(program);
        ASSERT_TRUE(child.started());
        // The script says "ready" after its trap, so the signal can't arrive before SIGTERM is
        // ignored. Without this wait the second case could end on SIGTERM.
        awaitLine(child, "ready");

        Clock::time_point start = Clock::now();
        // A wait that times out must leave the child running and unreaped, or stop would have
        // nothing to end.
        EXPECT_FALSE(child.waitFor(waitLimit).has_value()) << c.script;
        EXPECT_GE(millisecondsSince(start), waitLimit.count());
        EXPECT_FALSE(child.reaped());

        start = Clock::now();
        const ChildExit exit = child.stop(c.grace);
        const double stopMilliseconds = millisecondsSince(start);
        EXPECT_EQ(exit.signal, c.signal) << c.script;
        if (c.signal == SIGKILL)
            EXPECT_GE(stopMilliseconds, c.grace.count()) << "SIGKILL only once the grace has passed";
        else
            EXPECT_LT(stopMilliseconds, c.grace.count()) << "a child that ends on SIGTERM is not waited out";
        EXPECT_TRUE(child.reaped());
        EXPECT_FALSE(processState(child.pid()).has_value()) << "reaped: no process, not even a zombie";
    }
}

TEST(ChildProcess, DestroyingItLeavesNeitherARunningChildNorAZombie)
{
    const struct {
        const char* description;
        const char* script;
        bool endedBefore; // a zombie waiting to be reaped when the owner goes
    } cases[] = {
        {"running", "echo ready; exec sleep 300", false},
        {"ignoring SIGTERM", "trap '' TERM; echo ready; exec sleep 300", false},
        {"already ended", "echo ready", true},
    };
    for (const auto& c : cases) {
        // Declared outside the inner block, whose end destroys the child; the pid is still needed
        // afterwards to look for what is left.
        pid_t pid = -1;
        {
            ChildProgram program = shell(c.script);
            program.output = StreamWiring::pipe;
            ChildProcess child(program);
            ASSERT_TRUE(child.started());
            pid = child.pid();
            awaitLine(child, "ready");
            if (c.endedBefore) {
                const Clock::time_point deadline = Clock::now() + endLimit;
                // Watches /proc instead of waiting through the child object, because a wait would
                // reap the zombie this case needs. An empty state also differs from 'Z', so a
                // vanished process runs into the deadline and fails the check below.
                while (processState(pid) != 'Z' && Clock::now() < deadline)
                    std::this_thread::sleep_for(milliseconds(10));
                ASSERT_EQ(processState(pid), 'Z') << "the ended child waits as a zombie for its owner";
            } else {
                ASSERT_TRUE(runs(pid));
            }
        }
        EXPECT_FALSE(processState(pid).has_value()) << c.description << ": process " << pid << " is still there";
    }
}

TEST(ChildProcess, MovingHandsTheChildOverAndAssigningEndsTheOldOne)
{
    ChildProcess first(sleeper());
    ChildProcess second(sleeper());
    ASSERT_TRUE(first.started() && second.started());
    const pid_t firstPid = first.pid();
    const pid_t secondPid = second.pid();
    {
        // The first sleeper passes from first to taken to second. The block ends with taken
        // already emptied, so its destructor must leave that sleeper alone.
        ChildProcess taken(std::move(first));
        EXPECT_FALSE(first.started());
        EXPECT_EQ(first.pid(), -1);
        EXPECT_EQ(taken.pid(), firstPid);
        second = std::move(taken);
        // Checked before taken is destroyed, so it is the assignment itself that has to end and
        // reap the old child.
        EXPECT_FALSE(processState(secondPid).has_value()) << "the child assigned over is ended and reaped";
    }
    EXPECT_TRUE(runs(firstPid)) << "a moved-from owner ends nothing";
    EXPECT_EQ(second.pid(), firstPid);
    EXPECT_EQ(second.stop(milliseconds(0)).signal, SIGKILL);
}

TEST(ChildProcess, AChildDiesWithTheThreadThatSpawnedIt)
{
    // A child kept past its spawning thread is killed when the thread ends:
    // why long-lived children are spawned from the main thread.
    ChildProcess child;
    // The child is spawned on the new thread and then moved into the outer object, which outlives
    // that thread. The join comes before any use of it here, so the two threads never touch it at
    // once.
    std::thread spawning([&child] { child = ChildProcess(sleeper()); });
    spawning.join();
    ASSERT_TRUE(child.started());
    // The sleeper would run for 300 s, so an end within this limit can't be its own.
    const std::optional<ChildExit> exit = child.waitFor(endLimit);
    ASSERT_TRUE(exit.has_value()) << "the child outlived its spawning thread";
    EXPECT_EQ(exit->signal, SIGKILL);
}

namespace {

// A parent of its own: spawns a sleeper, sends its pid, then waits to be
// killed. Never returns.
[[noreturn]] void runIntermediateParent(bool throughChildProcess, int pidOutput)
{
    // An abort would otherwise leave a core file behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    pid_t sleeperPid = -1;
    // Declared outside the branch so that it lives on during the endless pause. Inside, its
    // destructor would end the sleeper at the closing brace.
    ChildProcess child;
    if (throughChildProcess) {
        child = ChildProcess(sleeper());
        sleeperPid = child.pid();
    } else {
        // posix_spawn wants an argument list of non-const pointers closed by a null one.
        char* const arguments[] = {const_cast<char*>("/bin/sleep"), const_cast<char*>(sleeperSeconds), nullptr};
        posix_spawn(&sleeperPid, "/bin/sleep", nullptr, nullptr, arguments, environ);
    }
    // The raw bytes of the pid will do, since the reader is the process this one was forked from.
    writeAll(pidOutput, &sleeperPid, sizeof sleeperPid);
    // pause returns after a handled signal, so it is called again.
    while (true)
        pause();
}

}  // namespace

TEST(ChildProcess, AChildDiesWithItsParentHoweverTheParentEnds)
{
    // The plain spawn shows that the check sees a survivor.
    constexpr milliseconds survivorCheck{1000};
    const struct {
        const char* description;
        bool throughChildProcess;
        int parentSignal;
        bool sleeperSurvives;
    } cases[] = {
        {"parent killed", true, SIGKILL, false},
        {"parent aborted", true, SIGABRT, false},
        {"parent killed, plain spawn", false, SIGKILL, true},
    };
    // SIGKILL and SIGABRT both end the parent without running its destructors, so the sleeper's
    // end can't come from ChildProcess cleaning up.
    for (const auto& c : cases) {
        FileDescriptor pidRead;
        FileDescriptor pidWrite;
        ASSERT_TRUE(openPipe(pidRead, pidWrite));
        // The forked copy goes into runIntermediateParent and never returns, so it doesn't run on
        // through the tests.
        const pid_t parent = fork();
        ASSERT_GE(parent, 0);
        if (parent == 0)
            runIntermediateParent(c.throughChildProcess, pidWrite.get());
        pid_t sleeperPid = -1;
        // Blocks until the pid arrives, so the parent is killed only after it has spawned the
        // sleeper.
        ASSERT_EQ(read(pidRead.get(), &sleeperPid, sizeof sleeperPid), static_cast<ssize_t>(sizeof sleeperPid));
        ASSERT_GT(sleeperPid, 0) << c.description;
        ASSERT_TRUE(runs(sleeperPid));

        kill(parent, c.parentSignal);
        int status = 0;
        // Reaps the parent and makes sure that it was the signal sent here that ended it.
        ASSERT_EQ(waitpid(parent, &status, 0), parent);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.parentSignal) << c.description;

        // With its parent gone, a surviving sleeper belongs to nobody here, so the test kills it
        // by pid; otherwise it would linger for the rest of its 300 s.
        if (c.sleeperSurvives) {
            std::this_thread::sleep_for(survivorCheck);
            EXPECT_TRUE(runs(sleeperPid)) << c.description;
            kill(sleeperPid, SIGKILL);
        } else {
            EXPECT_TRUE(waitUntilEnded(sleeperPid, endLimit)) << c.description << ": sleeper " << sleeperPid
                                                               << " outlived its parent";
        }
    }
}
