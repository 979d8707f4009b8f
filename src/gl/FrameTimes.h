#pragma once
// One frame's pass times as the profiler gathers them. GL-free, so reports
// and statistics built from them need no driver.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Times in milliseconds, each name's scopes added up.
struct FrameTimes {
    // GPU passes in the order they first ran in the frame.
    std::vector<std::pair<std::string, double>> gpu;
    std::map<std::string, double> cpu;
    double wall = 0.0; // the whole frame on the wall clock (the capture tool's, read-back included)
    // Fragment shader invocations of each GPU pass, where counted.
    std::map<std::string, double> fragments;
    // Which of the profiler's frames this is: the number of frame ends it
    // was told of before the one that closed this frame (from 0), so times
    // read a few frames late can be matched to the frame they belong to.
    std::size_t sequence = 0;
};
