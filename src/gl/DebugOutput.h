#pragma once
// The driver's debug output: errors and other high-severity reports printed
// as one line each on standard output, the moment the driver raises them.
// The program turns it on in debug builds (debugOutputWanted); release
// builds query nothing.

#include "gl/Gl.h"

#ifdef NDEBUG
constexpr bool debugOutputWanted = false;
#else
constexpr bool debugOutputWanted = true;
#endif

// Asks the current context for synchronous debug output and prints what it
// reports. False where the driver offers no debug output.
bool enableDebugOutput();
