/*
 * Restarts the process through execv with malloc's huge-page request added to its environment, and
 * later turns huge pages off for the process. The relaunch goes ahead only if the build, the
 * present tunables and the kernel's mode all allow it; any failed test returns to the caller with
 * the environment untouched. The new process finds the request already in its tunables, which is
 * what stops a second relaunch.
 */
#include "app/HugePageRelaunch.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

const char* const hugePageMallocTunables = "glibc.malloc.hugetlb=1:glibc.malloc.arena_max=1";

const char* const tunablesVariable = "GLIBC_TUNABLES";
const char* const hugePageModeFile = "/sys/kernel/mm/transparent_hugepage/enabled";
const char* const hugePageTunableNames[] = {"glibc.malloc.hugetlb=", "glibc.malloc.arena_max="};

bool builtWithSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

std::optional<std::string> executablePath()
{
    // readlink writes no terminating zero, so the string is built from the returned length.
    std::array<char, PATH_MAX> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0)
        return std::nullopt;
    return std::string(path.data(), static_cast<std::size_t>(length));
}

std::string fileText(const char* path)
{
    // A file that cannot be opened gives an empty text, which then counts as huge pages not being
    // on request.
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

bool hugePagesOnRequest(const std::string& enabledText)
{
    return enabledText.find("[madvise]") != std::string::npos;
}

std::optional<std::string> tunablesWithHugePages(const char* present)
{
    const std::string current = present != nullptr ? present : "";
    // Tunables are colon-separated name=value pairs.
    std::istringstream pairs(current);
    // A name counts only at the start of a pair. "glibc.malloc.check=3" matches neither name and
    // gets the request appended after a colon, while "glibc.malloc.arena_max=2" returns nothing
    // and so prevents the relaunch.
    for (std::string pair; std::getline(pairs, pair, ':');)
        for (const char* name : hugePageTunableNames)
            if (pair.rfind(name, 0) == 0)
                return std::nullopt;
    if (current.empty())
        return std::string(hugePageMallocTunables);
    return current + ":" + hugePageMallocTunables;
}

void relaunchWithHugePageMalloc(char** argv)
{
    if (builtWithSanitizer() || argv == nullptr || argv[0] == nullptr)
        return;
    const char* present = std::getenv(tunablesVariable);
    const std::optional<std::string> tunables = tunablesWithHugePages(present);
    if (!tunables || !hugePagesOnRequest(fileText(hugePageModeFile)))
        return;
    const std::optional<std::string> executable = executablePath();
    if (!executable)
        return;
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::optional<std::string> previous = present != nullptr ? std::optional<std::string>(present) : std::nullopt;
    setenv(tunablesVariable, tunables->c_str(), 1);
    // On success execv does not return; the lines below run only when it failed.
    execv(executable->c_str(), argv);
    // Still here: the program carries on as it is, with the environment it had.
    if (previous)
        setenv(tunablesVariable, previous->c_str(), 1);
    else
        unsetenv(tunablesVariable);
}

void endHugePagesAfterLoading()
{
    // In this mode only memory that asked gets huge pages, which is the C
    // library's after the relaunch; other modes are the machine's choice.
    if (hugePagesOnRequest(fileText(hugePageModeFile)))
        prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
}
