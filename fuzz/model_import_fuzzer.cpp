// Feeds mutated Collada files to the GL-free half of model import: Assimp
// with the demo's import steps, the conversion into meshes and materials,
// and the grouping by material. Besides crashes and sanitizer reports it
// checks what drawing relies on: every index names a vertex of its mesh and
// every texture index names an entry of the model's lists.
//
// Assimp is the system's library, built without sanitizers or coverage, and
// Debian's Assimp 5.2 crashes inside its own Collada reader on some
// malformed files (for instance a <float_array count="0"> that an accessor
// reads three values from) and never finishes others (a stray character in
// a <p> index list). Each input is therefore read first by Assimp alone in a
// child process; inputs that crash or hang the reader there are counted,
// kept aside when OMBRAL_FUZZ_ASSIMP_CRASHES names a folder, and not passed
// on. Every other input goes through the whole import in this process, where
// a crash or sanitizer report in our code ends the run.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <assimp/Importer.hpp>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/ModelImport.h"
#include "content/ModelPaths.h"
#include "FuzzSupport.h"

namespace {

// Records the paths instead of loading images, so no GL is needed.
class RecordingCatalogue final : public MaterialTextureCatalogue {
public:
    explicit RecordingCatalogue(std::string directory) : directory(std::move(directory)) {}

    int textureIndex(const std::string& path) override { return indexOf(textures, path); }

    int tonalArtMapIndex(const std::string& diffusePath) override
    {
        // The folder the real import would read the tones from.
        folders.push_back(tonalArtMapFolder(directory, diffusePath));
        return indexOf(tonalArtMaps, diffusePath);
    }

    std::vector<std::string> textures;
    std::vector<std::string> tonalArtMaps;

private:
    static int indexOf(std::vector<std::string>& list, const std::string& path)
    {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == path)
                return static_cast<int>(i);
        list.push_back(path);
        return static_cast<int>(list.size() - 1);
    }

    std::string directory;
    std::vector<std::string> folders;
};

bool indexNamesEntry(int index, std::size_t entries)
{
    return index == noTexture || (index >= 0 && static_cast<std::size_t>(index) < entries);
}

void checkDrawable(const std::vector<Mesh>& meshes, const RecordingCatalogue& catalogue)
{
    for (const Mesh& mesh : meshes) {
        for (const std::uint32_t index : mesh.indices)
            if (index >= mesh.vertices.size())
                __builtin_trap();
        const Material& material = mesh.material;
        if (!indexNamesEntry(material.diffuseTexture, catalogue.textures.size()) ||
            !indexNamesEntry(material.specularTexture, catalogue.textures.size()) ||
            !indexNamesEntry(material.normalTexture, catalogue.textures.size()) ||
            !indexNamesEntry(material.heightTexture, catalogue.textures.size()) ||
            !indexNamesEntry(material.tonalArtMap, catalogue.tonalArtMaps.size()))
            __builtin_trap();
        // The mesh draw binds the tonal art map of every diffuse texture.
        if ((material.diffuseTexture == noTexture) != (material.tonalArtMap == noTexture))
            __builtin_trap();
    }
}

std::string scratchPath;
int assimpCrashes = 0;
int assimpHangs = 0;
// Enough examples to report; the counts say how often it happened.
constexpr int keptAssimpFailures = 20;

// Reads files with Assimp alone in a long-lived child process, which answers
// one byte per file; a child that dies on a file has crashed on it, one that
// does not answer in time hangs on it. Either way it is started again for the
// next file. (A fork per input would cost more than the import.)
class AssimpScreen {
public:
    enum class Verdict { reads, crashes, hangs };

    Verdict verdictFor(const std::string& path)
    {
        if (child <= 0 && !start())
            return Verdict::reads;  // no screening possible: import for real
        const std::string request = path + "\n";
        if (!writeAll(request)) {
            stop();
            return Verdict::crashes;
        }
        const Verdict verdict = awaitAnswer();
        if (verdict != Verdict::reads)
            stop();
        return verdict;
    }

private:
    // Well below the fuzzer's own limit for one input, which guards our code.
    static constexpr int answerMilliseconds = 4000;

    bool writeAll(const std::string& request)
    {
        std::size_t written = 0;
        while (written < request.size()) {
            const ssize_t count = write(toChild, request.data() + written, request.size() - written);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return false;
            written += static_cast<std::size_t>(count);
        }
        return true;
    }

    Verdict awaitAnswer()
    {
        pollfd answer{fromChild, POLLIN, 0};
        for (;;) {
            const int ready = poll(&answer, 1, answerMilliseconds);
            if (ready < 0 && errno == EINTR)
                continue;  // the fuzzer's timer interrupts now and then
            if (ready == 0)
                return Verdict::hangs;
            char done = 0;
            ssize_t count = 0;
            do
                count = ::read(fromChild, &done, 1);
            while (count < 0 && errno == EINTR);
            return count == 1 ? Verdict::reads : Verdict::crashes;
        }
    }

    bool start()
    {
        int requests[2];
        int answers[2];
        if (pipe(requests) != 0 || pipe(answers) != 0)
            return false;
        child = fork();
        if (child == 0) {
            close(requests[1]);
            close(answers[0]);
            serve(requests[0], answers[1]);
        }
        close(requests[0]);
        close(answers[1]);
        toChild = requests[1];
        fromChild = answers[0];
        return child > 0;
    }

    [[noreturn]] static void serve(int requests, int answers)
    {
        // The crash report of a library we cannot mend would only be noise.
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDERR_FILENO);
        std::string path;
        char character = 0;
        while (read(requests, &character, 1) == 1) {
            if (character != '\n') {
                path += character;
                continue;
            }
            {
                Assimp::Importer importer;
                importer.ReadFile(path, modelImportSteps);
            }
            path.clear();
            const char done = 'k';
            if (write(answers, &done, 1) != 1)
                break;
        }
        _exit(0);
    }

    void stop()
    {
        kill(child, SIGKILL);
        close(toChild);
        close(fromChild);
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        child = -1;
    }

    pid_t child = -1;
    int toChild = -1;
    int fromChild = -1;
};

AssimpScreen assimpScreen;

void keepAssimpFailure(const char* kind, int number, const std::uint8_t* data, std::size_t size)
{
    const char* folder = std::getenv("OMBRAL_FUZZ_ASSIMP_CRASHES");
    if (folder == nullptr || number > keptAssimpFailures)
        return;
    const std::string path = std::string(folder) + "/assimp-" + kind + "-" + std::to_string(getpid()) + "-" +
                             std::to_string(number) + ".dae";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

void reportAssimpFailures()
{
    std::fprintf(stderr, "inputs that crashed Assimp's own reader (skipped): %d\n", assimpCrashes);
    std::fprintf(stderr, "inputs that hung Assimp's own reader (skipped): %d\n", assimpHangs);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceStandardOutput();
    // Import reads a file by path, as the demo does; each fuzzing process
    // has its own.
    scratchPath = "/tmp/ombral-fuzz-" + std::to_string(getpid()) + ".dae";
    // A screening child that died must not end this process on the next write.
    std::signal(SIGPIPE, SIG_IGN);
    std::atexit(reportAssimpFailures);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(scratchPath.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    switch (assimpScreen.verdictFor(scratchPath)) {
    case AssimpScreen::Verdict::crashes:
        keepAssimpFailure("crash", ++assimpCrashes, data, size);
        return 0;
    case AssimpScreen::Verdict::hangs:
        keepAssimpFailure("hang", ++assimpHangs, data, size);
        return 0;
    case AssimpScreen::Verdict::reads:
        break;
    }

    RecordingCatalogue catalogue(modelDirectory(scratchPath));
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    if (importMeshes(scratchPath, catalogue, meshes, materials))
        checkDrawable(meshes, catalogue);
    return 0;
}
