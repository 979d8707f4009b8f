#include "content/IsolatedImport.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>
#include <tuple>
#include <type_traits>

extern char** environ;

namespace {

enum class LookupKind : std::uint8_t { texture, tonalArtMap };

struct Lookup {
    LookupKind kind;
    std::string path;
};

// Answers look-ups like a model's catalogue (each new path gets the next
// index) and remembers them, so they can be made again on the real one.
class RecordingCatalogue final : public MaterialTextureCatalogue {
public:
    int textureIndex(const std::string& path) override { return record(LookupKind::texture, path, texturePaths); }
    int tonalArtMapIndex(const std::string& diffusePath) override
    {
        return record(LookupKind::tonalArtMap, diffusePath, tonalArtMapNames);
    }

    std::vector<Lookup> lookups;

private:
    int record(LookupKind kind, const std::string& path, std::vector<std::string>& known)
    {
        lookups.push_back({kind, path});
        for (std::size_t i = 0; i < known.size(); ++i)
            if (known[i] == path)
                return static_cast<int>(i);
        known.push_back(path);
        return static_cast<int>(known.size() - 1);
    }

    std::vector<std::string> texturePaths;
    std::vector<std::string> tonalArtMapNames;
};

// --- The result as bytes -----------------------------------------------------

class Writer {
public:
    template <typename T>
    void value(const T& item)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes.append(reinterpret_cast<const char*>(&item), sizeof(T));
    }
    template <typename T>
    void array(const std::vector<T>& items)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        value(static_cast<std::uint64_t>(items.size()));
        bytes.append(reinterpret_cast<const char*>(items.data()), items.size() * sizeof(T));
    }
    void text(const std::string& item)
    {
        value(static_cast<std::uint64_t>(item.size()));
        bytes.append(item);
    }

    std::string bytes;
};

// Reads what Writer wrote; any read past the end marks the whole result as
// incomplete.
class Reader {
public:
    Reader(const std::string& bytes, std::size_t start) : bytes(bytes), position(start) {}

    template <typename T>
    T value()
    {
        T item{};
        if (take(sizeof(T)))
            std::memcpy(&item, bytes.data() + position - sizeof(T), sizeof(T));
        return item;
    }
    template <typename T>
    std::vector<T> array()
    {
        const std::uint64_t count = value<std::uint64_t>();
        if (count > (bytes.size() - position) / sizeof(T)) {
            complete = false;
            return {};
        }
        std::vector<T> items(count);
        if (take(count * sizeof(T)))
            std::memcpy(items.data(), bytes.data() + position - count * sizeof(T), count * sizeof(T));
        return items;
    }
    std::string text()
    {
        const std::uint64_t size = value<std::uint64_t>();
        if (!take(size))
            return {};
        return bytes.substr(position - size, size);
    }

    bool complete = true;

private:
    bool take(std::uint64_t size)
    {
        if (!complete || size > bytes.size() - position) {
            complete = false;
            return false;
        }
        position += size;
        return true;
    }

    const std::string& bytes;
    std::size_t position;
};

// Every field of a vertex and of a material, in the order they cross the
// pipe. A field added to either type changes its size and fails the build
// here until it is listed (and so carried); padding would too, so the lists
// must cover the whole object.
constexpr auto vertexFields = std::make_tuple(&Vertex::position, &Vertex::normal, &Vertex::texCoords,
                                              &Vertex::tangent, &Vertex::bitangent);
constexpr auto materialFields = std::make_tuple(
    &Material::id, &Material::ambientColor, &Material::diffuseColor, &Material::specularColor,
    &Material::emissiveColor, &Material::shininess, &Material::diffuseTexture, &Material::specularTexture,
    &Material::normalTexture, &Material::heightTexture, &Material::tonalArtMap, &Material::opacity);

template <typename Object, typename... Field>
constexpr std::size_t fieldBytes(const std::tuple<Field Object::*...>&)
{
    return (sizeof(Field) + ... + 0);
}
static_assert(fieldBytes(vertexFields) == sizeof(Vertex), "a Vertex field is not carried from the import helper");
static_assert(fieldBytes(materialFields) == sizeof(Material),
              "a Material field is not carried from the import helper");

// glm's vectors are not trivially copyable: they cross component by
// component. A field of a type without an overload here does not build.
void putField(Writer& out, const glm::vec2& v)
{
    out.value(v.x);
    out.value(v.y);
}

void putField(Writer& out, const glm::vec3& v)
{
    out.value(v.x);
    out.value(v.y);
    out.value(v.z);
}

template <typename Number, std::enable_if_t<std::is_arithmetic_v<Number>, int> = 0>
void putField(Writer& out, Number number)
{
    out.value(number);
}

void getField(Reader& in, glm::vec2& v)
{
    v.x = in.value<float>();
    v.y = in.value<float>();
}

void getField(Reader& in, glm::vec3& v)
{
    v.x = in.value<float>();
    v.y = in.value<float>();
    v.z = in.value<float>();
}

template <typename Number, std::enable_if_t<std::is_arithmetic_v<Number>, int> = 0>
void getField(Reader& in, Number& number)
{
    number = in.value<Number>();
}

template <typename Object, typename Fields>
void putFields(Writer& out, const Object& object, const Fields& fields)
{
    std::apply([&](auto... field) { (putField(out, object.*field), ...); }, fields);
}

template <typename Object, typename Fields>
void getFields(Reader& in, Object& object, const Fields& fields)
{
    std::apply([&](auto... field) { (getField(in, object.*field), ...); }, fields);
}

void put(Writer& out, const Material& material)
{
    putFields(out, material, materialFields);
}

Material getMaterial(Reader& in)
{
    Material material;
    getFields(in, material, materialFields);
    return material;
}

void put(Writer& out, const std::vector<Vertex>& vertices)
{
    out.value(static_cast<std::uint64_t>(vertices.size()));
    for (const Vertex& vertex : vertices)
        putFields(out, vertex, vertexFields);
}

std::vector<Vertex> getVertices(Reader& in)
{
    const auto count = in.value<std::uint64_t>();
    std::vector<Vertex> vertices;
    for (std::uint64_t i = 0; i < count && in.complete; ++i) {
        Vertex vertex;
        getFields(in, vertex, vertexFields);
        vertices.push_back(vertex);
    }
    return vertices;
}

struct ImportResult {
    bool imported = false;
    std::string log;
    std::vector<Lookup> lookups;
    int nextMaterialIdAfter = 0;
    std::vector<Material> materials;
    std::vector<Mesh> meshes;
};

std::string encode(const ImportResult& result)
{
    Writer out;
    out.value(static_cast<std::uint8_t>(result.imported));
    out.text(result.log);
    out.value(static_cast<std::uint64_t>(result.lookups.size()));
    for (const Lookup& lookup : result.lookups) {
        out.value(lookup.kind);
        out.text(lookup.path);
    }
    out.value(result.nextMaterialIdAfter);
    out.value(static_cast<std::uint64_t>(result.materials.size()));
    for (const Material& material : result.materials)
        put(out, material);
    out.value(static_cast<std::uint64_t>(result.meshes.size()));
    for (const Mesh& mesh : result.meshes) {
        out.text(mesh.name);
        put(out, mesh.material);
        put(out, mesh.vertices);
        out.array(mesh.indices);
    }
    return out.bytes;
}

bool decode(const std::string& bytes, std::size_t start, ImportResult& result)
{
    Reader in(bytes, start);
    result.imported = in.value<std::uint8_t>() != 0;
    result.log = in.text();
    const auto lookupCount = in.value<std::uint64_t>();
    for (std::uint64_t i = 0; i < lookupCount && in.complete; ++i) {
        const auto kind = in.value<LookupKind>();
        result.lookups.push_back({kind, in.text()});
    }
    result.nextMaterialIdAfter = in.value<int>();
    const auto materialCount = in.value<std::uint64_t>();
    for (std::uint64_t i = 0; i < materialCount && in.complete; ++i)
        result.materials.push_back(getMaterial(in));
    const auto meshCount = in.value<std::uint64_t>();
    for (std::uint64_t i = 0; i < meshCount && in.complete; ++i) {
        std::string name = in.text();
        const Material material = getMaterial(in);
        std::vector<Vertex> vertices = getVertices(in);
        std::vector<std::uint32_t> indices = in.array<std::uint32_t>();
        result.meshes.emplace_back(std::move(vertices), std::move(indices), material, std::move(name));
    }
    return in.complete;
}

// --- The helper and its pipe ---------------------------------------------------

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// What the helper sends: any number of beats, then resultFollows and the
// encoded result.
constexpr char beat = 'b';
constexpr char resultFollows = 'r';

// Bytes the helper's heap holds, small blocks and mapped ones alike.
std::size_t heapInUse()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

// In the helper: every beat period, sends a beat when import moved on since
// the last look (a progress report, or a heap larger than ever before).
class Heartbeat {
public:
    explicit Heartbeat(int output) : output(output), heapPeak(heapInUse()), thread([this] { run(); }) {}
    ~Heartbeat()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        thread.join();
    }
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;

    void noticeProgress() { steps.fetch_add(1, std::memory_order_relaxed); }

private:
    void run()
    {
        std::uint64_t stepsSeen = 0;
        std::unique_lock<std::mutex> lock(mutex);
        while (!wake.wait_for(lock, std::chrono::milliseconds(importBeatMilliseconds), [this] { return stopping; })) {
            const std::uint64_t stepsNow = steps.load(std::memory_order_relaxed);
            const std::size_t heap = heapInUse();
            if (stepsNow == stepsSeen && heap <= heapPeak)
                continue;
            stepsSeen = stepsNow;
            heapPeak = std::max(heapPeak, heap);
            if (!writeAll(output, std::string(1, beat)))
                return;
        }
    }

    const int output;
    std::atomic<std::uint64_t> steps{0};
    std::size_t heapPeak;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;  // last: starts once the rest is set
};

enum class ChildEnd { sent, silent, abandoned, failed };

// Reads until the child closes its end, stays silent for the limit, or the
// import is abandoned.
ChildEnd readUntilClosed(int input, int abandonSignal, int silenceLimitSeconds, std::string& bytes)
{
    using Clock = std::chrono::steady_clock;
    const auto silenceLimit = std::chrono::seconds(silenceLimitSeconds);
    Clock::time_point deadline = Clock::now() + silenceLimit;
    char buffer[1 << 16];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return ChildEnd::silent;
        pollfd waiting[2] = {{input, POLLIN, 0}, {abandonSignal, POLLIN, 0}};
        const int ready = poll(waiting, 2, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return ChildEnd::failed;
        if (waiting[1].revents != 0)
            return ChildEnd::abandoned;
        if (ready == 0)
            continue;
        const ssize_t count = read(input, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return ChildEnd::failed;
        if (count == 0)
            return ChildEnd::sent;
        bytes.append(buffer, static_cast<std::size_t>(count));
        deadline = Clock::now() + silenceLimit;
    }
}

// Where the result starts after the beats; npos when none follows them.
std::size_t resultStart(const std::string& bytes)
{
    const std::size_t marker = bytes.find_first_not_of(beat);
    if (marker == std::string::npos || bytes[marker] != resultFollows)
        return std::string::npos;
    return marker + 1;
}

int waitForChild(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::string failureText(ChildEnd end, int status, int silenceLimitSeconds)
{
    if (end == ChildEnd::silent)
        return "made no progress for " + std::to_string(silenceLimitSeconds) + " s";
    if (end == ChildEnd::abandoned)
        return "was abandoned";
    if (WIFSIGNALED(status))
        return "crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
    // A sanitizer reports a crash and ends the process with a status.
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return "ended with exit status " + std::to_string(WEXITSTATUS(status));
    return "sent no complete result";
}

void replayLookups(const std::vector<Lookup>& lookups, MaterialTextureCatalogue& textures)
{
    for (const Lookup& lookup : lookups) {
        if (lookup.kind == LookupKind::texture)
            textures.textureIndex(lookup.path);
        else
            textures.tonalArtMapIndex(lookup.path);
    }
}

const char* const importHelperName = "ombral-import";

std::string folderOfThisProgram()
{
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

// Spawns argv[0] with its standard output on `output`; the pid, or -1 with
// the error in `error`.
pid_t spawnWithOutput(const std::vector<std::string>& arguments, int output, int& error)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    pid_t child = -1;
    error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? child : -1;
}

}  // namespace

int serveImport(const std::string& path, int output, const HelperImport& import)
{
    ImportResult result;
    RecordingCatalogue catalogue;
    std::ostringstream log;
    std::string bytes(1, resultFollows);
    {
        Heartbeat heartbeat(output);
        result.imported = import(path, catalogue, result.meshes, result.materials, log,
                                 [&heartbeat] { heartbeat.noticeProgress(); });
        result.log = log.str();
        result.lookups = std::move(catalogue.lookups);
        result.nextMaterialIdAfter = nextMaterialId;
        bytes += encode(result);
    }
    return writeAll(output, bytes) ? 0 : 1;
}

std::string importHelperPath()
{
    const std::string besideThisProgram = folderOfThisProgram() + importHelperName;
    if (access(besideThisProgram.c_str(), X_OK) == 0)
        return besideThisProgram;
    return std::string("./") + importHelperName;
}

ImportChild::ImportChild(std::string scenePath, std::vector<std::string> helper)
    : path(std::move(scenePath))
{
    // Both pipes close on exec: the helper keeps only its copy of the write
    // end, as its standard output.
    int channel[2];
    if (helper.empty()) {
        startError = EINVAL;
        return;
    }
    if (pipe2(channel, O_CLOEXEC) != 0) {
        startError = errno;
        return;
    }
    std::vector<std::string> arguments = std::move(helper);
    arguments.insert(arguments.begin() + 1, path);
    const pid_t child = spawnWithOutput(arguments, channel[1], startError);
    close(channel[1]);
    if (child < 0) {
        close(channel[0]);
        return;
    }
    pid = child;
    output = channel[0];
    if (pipe2(abandonSignal, O_CLOEXEC) != 0)
        abandonSignal[0] = abandonSignal[1] = -1;
}

ImportChild::~ImportChild()
{
    if (output >= 0)
        close(output);
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitForChild(pid);
    }
    for (const int end : abandonSignal)
        if (end >= 0)
            close(end);
}

void ImportChild::abandon()
{
    if (abandonSignal[1] < 0)
        return;
    const char stop = 1;
    while (write(abandonSignal[1], &stop, 1) < 0 && errno == EINTR) {
    }
}

bool ImportChild::finish(MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes,
                         std::vector<Material>& materials, std::ostream& log, int silenceLimitSeconds)
{
    if (pid < 0) {
        log << "ERROR::ASSIMP:: cannot start the importer for " << path << ": " << std::strerror(startError)
            << std::endl;
        return false;
    }
    std::string bytes;
    const ChildEnd end = readUntilClosed(output, abandonSignal[0], silenceLimitSeconds, bytes);
    close(output);
    output = -1;
    if (end != ChildEnd::sent)
        kill(pid, SIGKILL);
    const int status = waitForChild(pid);
    pid = -1;

    ImportResult result;
    const bool exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::size_t start = resultStart(bytes);
    if (end != ChildEnd::sent || !exitedCleanly || start == std::string::npos || !decode(bytes, start, result)) {
        log << "ERROR::ASSIMP:: the importer " << failureText(end, status, silenceLimitSeconds) << " on " << path
            << std::endl;
        return false;
    }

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
