#pragma once
// What the capture reports about its own process besides the pass times:
// how long it took from process start to the first frame, and its resident
// memory over the run (to see that nothing grows frame after frame). Reads
// Linux's /proc; the parsers take the files' text so they test without it.
// GL-free.

#include <optional>
#include <string>
#include <vector>

// Start time of the process in clock ticks after boot: field 22 of
// /proc/<pid>/stat (the command name in field 2 may hold spaces and
// parentheses, so fields are counted after its last ')').
std::optional<long long> parseStartTicks(const std::string& statText);

// A "Key:  1234 kB" line of /proc/<pid>/status, in kilobytes.
std::optional<long> parseStatusKilobytes(const std::string& statusText, const std::string& key);

// Seconds since this process started (kernel start time against the boot
// clock; the start time has the kernel's tick resolution, 10 ms here).
std::optional<double> secondsSinceProcessStart();

// This process's resident set now (VmRSS) and at its highest (VmHWM), in kilobytes.
std::optional<long> residentKilobytes();
std::optional<long> peakResidentKilobytes();

// Resident memory sampled over a run: after start-up, then once per frame.
class MemoryTrace {
public:
    void markStartup(long kilobytes) { startup_ = kilobytes; }
    void addFrame(long kilobytes) { frames_.push_back(kilobytes); }

    // Lines for the report; empty when nothing was sampled.
    std::string format(std::optional<long> peakKilobytes) const;

    // Growth from the first sampled frame to the largest value of the last
    // quarter of the frames: a leak grows with the frame count, while a
    // one-time allocation in the first frames does not count.
    long growthKilobytes() const;

private:
    std::optional<long> startup_;
    std::vector<long> frames_;
};
