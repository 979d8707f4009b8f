#pragma once
// The name every window of the demo carries (the loading screen adds its
// phase to it).

constexpr const char* windowTitle = "OMBRAL-2018";
