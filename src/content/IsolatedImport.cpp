/*
 * Runs a model import in a child process and takes over its outcome. In the child, serveImport()
 * imports against a recorder while a heartbeat writes to the pipe, then sends the marker and the
 * encoded result. In the parent, finish() reads until the pipe closes, the silence limit passes or
 * abandon() writes to a second pipe. Only a successful exit with a complete result reaches the
 * caller's catalogue and lists.
 */
#include "content/IsolatedImport.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>

#include "content/ImportHeartbeat.h"
#include "content/ImportLookups.h"
#include "content/ImportTransfer.h"

namespace {

const char* const importHelperName = "ombral-import";
// A helper whose result is not taken has nothing worth a grace period.
constexpr std::chrono::milliseconds noGrace{0};

// How the reading ended. sent only means that the pipe closed, which a crash causes too, so
// finish() still checks the exit and the bytes.
enum class ChildEnd { sent, silent, abandoned, failed };

// Reads until the helper closes its end, stays silent for the limit, or
// the import is abandoned.
ChildEnd readUntilClosed(ChildProcess& helper, int abandonSignal, int silenceLimitSeconds, std::string& bytes)
{
    using Clock = std::chrono::steady_clock;
    const auto silenceLimit = std::chrono::seconds(silenceLimitSeconds);
    Clock::time_point deadline = Clock::now() + silenceLimit;
    while (true) {
        // Cut to whole milliseconds, so a remainder below one already counts as silence.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return ChildEnd::silent;
        switch (helper.readSome(ChildStream::output, bytes, left, abandonSignal)) {
        case ReadOutcome::data:
            // Whatever arrives, even one beat, restarts the full limit: with 60 s, data at second
            // 59 moves the deadline to second 119.
            deadline = Clock::now() + silenceLimit;
            break;
        case ReadOutcome::timedOut:
            // Decides nothing itself; the check at the top of the loop tells whether the deadline
            // has passed.
            break;
        case ReadOutcome::closed:
            return ChildEnd::sent;
        case ReadOutcome::woken:
            return ChildEnd::abandoned;
        case ReadOutcome::failed:
            return ChildEnd::failed;
        }
    }
}

std::string failureText(ChildEnd end, const ChildExit& exit, int silenceLimitSeconds)
{
    // The first two cases come before the exit is looked at, because finish() has stopped the
    // helper by then and the exit may only reflect that.
    if (end == ChildEnd::silent)
        return "made no progress for " + std::to_string(silenceLimitSeconds) + " s";
    if (end == ChildEnd::abandoned)
        return "was abandoned";
    if (exit.signalled())
        return "crashed (signal " + std::to_string(exit.signal) + ")";
    // A sanitizer reports a crash and ends the process with a status.
    if (exit.exited() && !exit.succeeded())
        return "ended with exit status " + std::to_string(exit.exitCode);
    return "sent no complete result";
}

std::string folderOfThisProgram()
{
    char path[PATH_MAX] = {};
    // readlink() writes no terminator, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string program(path, static_cast<std::size_t>(length));
    // Keeps the slash: "/opt/app/run" gives "/opt/app/". Without a slash, npos + 1 wraps to 0 and
    // the folder is empty.
    return program.substr(0, program.rfind('/') + 1);
}

ChildProgram helperProgram(std::vector<std::string> helper, const std::string& path)
{
    ChildProgram program;
    program.arguments = std::move(helper);
    // {helper, x} becomes {helper, path, x}. An empty list is left alone, as begin() + 1 would lie
    // beyond its end.
    if (!program.arguments.empty())
        program.arguments.insert(program.arguments.begin() + 1, path);
    program.output = StreamWiring::pipe;
    return program;
}

}  // namespace

int serveImport(const std::string& path, int output, const HelperImport& import)
{
    ImportResult result;
    LookupRecorder catalogue;
    std::ostringstream log;
    std::string bytes(1, importResultFollows);
    {
        // This scope ends before the result is written, to keep beats ahead of the marker: one
        // among the result's bytes would shift all that follows. Encoding is inside it, so a long
        // one is still covered by beats.
        ImportHeartbeat heartbeat(output, std::chrono::milliseconds(importBeatMilliseconds));
        result.imported = import(path, catalogue, result.meshes, result.materials, log,
                                 [&heartbeat] { heartbeat.noticeProgress(); });
        result.log = log.str();
        result.lookups = std::move(catalogue.lookups);
        result.nextMaterialIdAfter = nextMaterialId;
        bytes += encodeImportResult(result);
    }
    return writeAll(output, bytes.data(), bytes.size()) ? 0 : 1;
}

std::string importHelperPath()
{
    const std::string besideThisProgram = folderOfThisProgram() + importHelperName;
    if (access(besideThisProgram.c_str(), X_OK) == 0)
        return besideThisProgram;
    return std::string("./") + importHelperName;
}

// helperProgram() gets the member path, not the moved-from parameter. This needs path to be
// declared before process, since members are initialised in declaration order.
ImportChild::ImportChild(std::string scenePath, std::vector<std::string> helper)
    : path(std::move(scenePath)), process(helperProgram(std::move(helper), path))
{
    // Without this pipe an import can still finish; it just cannot be
    // abandoned.
    openPipe(abandonRead, abandonWrite);
}

ImportChild::~ImportChild()
{
    process.stop(noGrace);
}

void ImportChild::abandon()
{
    if (!abandonWrite.valid())
        return;
    const char stop = 1;
    // The byte's value means nothing; its arrival is the signal.
    writeAll(abandonWrite.get(), &stop, 1);
}

bool ImportChild::finish(MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes,
                         std::vector<Material>& materials, std::ostream& log, int silenceLimitSeconds)
{
    if (!process.started()) {
        log << "ERROR::ASSIMP:: cannot start the importer for " << path << ": "
            << std::strerror(process.startError()) << std::endl;
        return false;
    }
    std::string bytes;
    const ChildEnd end = readUntilClosed(process, abandonRead.get(), silenceLimitSeconds, bytes);
    process.close(ChildStream::output);
    // A helper that closed its output is left to exit by itself. In the other cases it may still
    // be running, and waiting could last for ever, so it is stopped.
    const ChildExit exit = end == ChildEnd::sent ? process.wait() : process.stop(noGrace);

    ImportResult result;
    const std::size_t start = importResultStart(bytes);
    // Decoding comes last because it needs a valid start.
    if (end != ChildEnd::sent || !exit.succeeded() || start == std::string::npos ||
        !decodeImportResult(bytes, start, result)) {
        log << "ERROR::ASSIMP:: the importer " << failureText(end, exit, silenceLimitSeconds) << " on " << path
            << std::endl;
        return false;
    }

    // Nothing of the caller's is touched before this point, so a failed helper leaves the
    // catalogue, the ids and the lists as they were. An import that ran but reported failure still
    // passes on its look-ups, log and id, but not its lists.
    replayLookups(result.lookups, textures);
    log << result.log;
    nextMaterialId = result.nextMaterialIdAfter;
    if (!result.imported)
        return false;
    meshes = std::move(result.meshes);
    materials = std::move(result.materials);
    return true;
}

bool importMeshesIsolated(const std::string& path, MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes,
                          std::vector<Material>& materials, std::ostream& log, int silenceLimitSeconds)
{
    ImportChild child(path);
    return child.finish(textures, meshes, materials, log, silenceLimitSeconds);
}
