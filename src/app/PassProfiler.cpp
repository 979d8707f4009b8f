/*
 * Defines the one profiler pointer that each PassScope tests.
 */
#include "app/PassProfiler.h"

PassProfiler* passProfiler = nullptr;
