#include "capture/PassProfiler.h"

PassProfiler* passProfiler = nullptr;
