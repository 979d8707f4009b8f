#include "app/HugePages.h"

#include <fstream>
#include <sstream>

#include <sys/prctl.h>

namespace {

const char* const hugePageModeFile = "/sys/kernel/mm/transparent_hugepage/enabled";

std::string fileText(const char* path)
{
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

void endHugePagesAfterLoading()
{
    // In this mode only memory that asked gets huge pages (the C library's,
    // when the environment asked it to); other modes are the machine's choice.
    if (hugePagesOnRequest(fileText(hugePageModeFile)))
        prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
}
