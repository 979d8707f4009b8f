#pragma once
// The multisample count the demo uses for a configured one: what the
// configuration asks for, lowered to what the driver offers for every kind of
// attachment of a multisampled target. No GL here: the driver's offers come
// in as numbers.

#include <string>
#include <vector>

// Samples per pixel of the multisampled targets, and the line that tells the
// user when the configured count could not be used (empty otherwise).
struct SampleCountChoice {
    int samples = 1;
    std::string notice;
};

// largestOffered holds, for each attachment format, the most samples the
// driver offers; an empty list sets no limit. 0 and 1 both mean no
// multisampling, which a multisampled target still holds as one sample.
SampleCountChoice fitSampleCount(int configured, const std::vector<int>& largestOffered);

