#pragma once
// Model import in a helper process. Assimp's readers are not ours, and some
// malformed scene files make them crash or loop for ever; the program must
// then go on without the model, not die with it. The helper executable
// (ombral-import, beside the program) imports and sends the meshes, the
// materials and the texture look-ups back through a pipe; the look-ups are
// then made again, in order, on the real catalogue, so images are read and
// lines printed as an import in place would. The helper is a fresh
// executable (exec'd at once, not a copy of this process running on), so it
// may start at any time, threads or not.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "content/Material.h"
#include "content/Mesh.h"
#include "content/ModelImport.h"
#include "platform/ChildProcess.h"
#include "platform/FileDescriptor.h"

// How long the helper may go without a sign of progress before it counts as
// hung. A large scene may take much longer than this on a slow machine: the
// limit is on silence, not on the whole import. Assimp's readers report only
// the start and end of a file, so while a file is parsed the helper counts
// the growth of its heap as progress (a parser builds its document as it
// goes; the readers that hang here loop or wait without allocating).
constexpr int importSilenceLimitSeconds = 60;
// How often the helper says that it moved on since it last said so.
constexpr int importBeatMilliseconds = 250;

// What the helper runs: importMeshes, unless a stand-in helper runs
// another import.
using HelperImport = std::function<bool(const std::string& path, MaterialTextureCatalogue& textures,
                                        std::vector<Mesh>& meshes, std::vector<Material>& materials,
                                        std::ostream& log, const ImportProgress& progress)>;

// The helper's side: imports path with a heartbeat on output (a pipe) and
// sends the result there. Returns the helper's exit status.
int serveImport(const std::string& path, int output, const HelperImport& import = importMeshes);

// The import helper: ombral-import in the running program's folder, else in
// the working directory (tests run in the build folder, which holds it).
std::string importHelperPath();

// A started import: the helper process and the end of its pipe.
class ImportChild {
public:
    // Spawns `helper path` (a stand-in helper may take more arguments after
    // the path), which starts importing at once. The helper dies with the
    // thread that makes this (see ChildProcess.h): make it on one that
    // lives until the import is finished.
    explicit ImportChild(std::string path, std::vector<std::string> helper = {importHelperPath()});
    // Ends a helper whose result was never taken.
    ~ImportChild();
    ImportChild(const ImportChild&) = delete;
    ImportChild& operator=(const ImportChild&) = delete;

    // As importMeshes, with the helper's result. A helper that crashes, is
    // killed, or goes silent (no progress and no result) for the limit,
    // prints one "ERROR::ASSIMP:: " line naming the file and the failure,
    // and the import fails. Only once.
    bool finish(MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes, std::vector<Material>& materials,
                std::ostream& log, int silenceLimitSeconds = importSilenceLimitSeconds);

    // Ends the helper at once, from any thread: a finish() waiting for it
    // returns false without waiting any longer (its line says the import
    // was abandoned). For a program that stops before it needs the model.
    void abandon();

private:
    std::string path;
    ChildProcess process; // the helper; its standard output is our pipe
    // abandon() writes to this pipe, finish() watches its read end.
    FileDescriptor abandonRead;
    FileDescriptor abandonWrite;
};

// Starts and finishes at once: the import path of every model.
bool importMeshesIsolated(const std::string& path, MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes,
                          std::vector<Material>& materials, std::ostream& log,
                          int silenceLimitSeconds = importSilenceLimitSeconds);
