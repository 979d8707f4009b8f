#pragma once
// Start-up on a machine that rasterises on the CPU spends much of its time
// faulting in fresh memory page by page: the driver zero-fills the shadow
// cube maps, the multisampled targets and every texture when they are made.
// The C library can back its memory with transparent huge pages, but only
// when asked through its tunables before the process starts, so the program
// relaunches itself once with that request. GL-free.

#include <optional>
#include <string>

// Whether the kernel gives transparent huge pages only to memory that asks
// for them: the selected mode, in brackets, of
// /sys/kernel/mm/transparent_hugepage/enabled is "madvise". With "always"
// every process has them already, with "never" asking is useless.
bool hugePagesOnRequest(const std::string& enabledText);

// The GLIBC_TUNABLES value that adds the huge-page request
// ("glibc.malloc.hugetlb=1:glibc.malloc.arena_max=1": huge pages advised for
// malloc's memory, every thread served from the main arena, since the arenas
// of other threads never get the advice) to the present one (absent or
// empty: none); nothing when the present value already chooses a setting
// for either of its tunables, so that a relaunch never repeats and a user's
// own choice stands.
std::optional<std::string> tunablesWithHugePages(const char* present);

// Ends the use of huge pages once loading is done, where the kernel gives
// them only on request: the frames that follow allocate little, and a huge
// page faulted in for a few bytes would make the resident set grow in 2 MB
// steps over the show. The pages already mapped stay.
void endHugePagesAfterLoading();

// Replaces the process by the same executable (same path, so the process
// keeps its name) with the same arguments and the huge-page request in its
// environment, when the kernel hands out huge pages on request and the
// request is not there yet. Returns only when no relaunch happens (or the
// exec fails, in which case the environment is left as it was). Builds under a sanitizer never relaunch: their allocator does
// not read the C library's tunables.
void relaunchWithHugePageMalloc(char** argv);
