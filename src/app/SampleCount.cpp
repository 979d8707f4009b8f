#include "app/SampleCount.h"

#include <algorithm>

namespace {

// One sample per pixel: the targets stay multisampled textures (the post
// passes read them as such) without any antialiasing.
constexpr int noMultisampling = 1;

} // namespace

SampleCountChoice fitSampleCount(int configured, const std::vector<int>& largestOffered)
{
    if (configured < 0)
        return {noMultisampling,
                "config.ini: MSAA " + std::to_string(configured) + " is not a sample count, using no multisampling"};
    if (configured <= noMultisampling)
        return {noMultisampling, ""};
    if (largestOffered.empty())
        return {configured, ""};
    // A driver that cannot multisample some format still makes one sample.
    const int offered = std::max(*std::min_element(largestOffered.begin(), largestOffered.end()), noMultisampling);
    if (configured <= offered)
        return {configured, ""};
    return {offered, "config.ini: MSAA " + std::to_string(configured) + " is more than this driver offers (" +
                         std::to_string(offered) + "), using " + std::to_string(offered)};
}

