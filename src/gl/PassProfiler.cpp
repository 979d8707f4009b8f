/*
 * Puts the timing inside the debug group, and looks up the installed profiler at both ends, so it
 * may change while a scope is open.
 */
#include "gl/PassProfiler.h"

#include "gl/DebugLabels.h"

PassProfiler* passProfiler = nullptr;

PassScope::PassScope(const char* name, PassClock clock)
    : name_(name), clock_(clock)
{
    if (clock_ == PassClock::gpu)
        pushDebugGroup(name_);
    if (passProfiler != nullptr)
        passProfiler->beginPass(name_, clock_);
}

PassScope::~PassScope()
{
    if (passProfiler != nullptr)
        passProfiler->endPass(name_, clock_);
    if (clock_ == PassClock::gpu)
        popDebugGroup();
}
