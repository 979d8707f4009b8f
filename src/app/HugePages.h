#pragma once
// Huge pages for the loading only. On a machine that rasterises on the CPU,
// start-up spends much of its time faulting in fresh memory page by page
// (the driver zero-fills shadow maps, multisampled targets and textures).
// The C library backs its heap with transparent huge pages when its
// tunables ask for it; tunables are read at process start, so the run script
// sets them in the demo's environment (scripts/run.sh). Once loading is done
// the process stops taking new huge pages. GL-free.

#include <string>

// Whether the kernel gives transparent huge pages only to memory that asks
// for them: the selected mode, in brackets, of
// /sys/kernel/mm/transparent_hugepage/enabled is "madvise". With "always"
// every process has them anyway, with "never" asking is useless.
bool hugePagesOnRequest(const std::string& enabledText);

// Ends the use of huge pages once loading is done, where the kernel gives
// them only on request: the frames that follow allocate little, and a huge
// page faulted in for a few bytes would make the resident set grow in 2 MB
// steps over the show. The pages already mapped stay.
void endHugePagesAfterLoading();
