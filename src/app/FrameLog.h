#pragma once
// The per-frame log (--frame-log FILE): one CSV row per frame, in the manner
// of MangoHud's and PresentMon's logs, for plotting a run. Columns: frame,
// show_time (seconds), each GPU pass in ms in the given order, each CPU
// scope in ms, then wall_ms. A pass that did not run in a frame leaves its
// cell empty (not 0), so a plot shows a gap rather than a free pass. The
// pass times arrive a few frames after the frame itself (timer queries in
// flight): a row is written once both its frame's stamp and its times are
// in. GL-free.

#include <cstddef>
#include <deque>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gl/FrameTimes.h"

// What is known of a frame when it ends.
struct FrameStamp {
    long number = 0;       // the program's own frame number
    double showTime = 0.0; // seconds, the moment the frame shows
    double wallMilliseconds = 0.0;
};

class FrameLog {
public:
    // Writes the header row at once. Column names are the pass names with
    // "_ms" after them; a pass outside them is not written.
    FrameLog(std::ostream& out, std::vector<std::string> gpuPasses, std::vector<std::string> cpuScopes);
    // The passes of gl/PassProfiler.h, in frame order.
    explicit FrameLog(std::ostream& out);

    // The next frame's stamp: the n-th stamp belongs to the profiler's frame
    // of sequence n (FrameTimes::sequence).
    void addStamp(const FrameStamp& stamp);
    // A frame's pass times, oldest frame first as the profiler hands them
    // over, before or after the frame's stamp; their wall time is not read
    // (the stamp's is).
    void addTimes(const FrameTimes& times);
    void addTimes(const std::vector<FrameTimes>& frames);

    std::size_t rowsWritten() const { return rowsWritten_; }
    // Times waiting for their stamp, and stamps waiting for their times.
    std::size_t waiting() const { return waitingTimes_.size() + waitingStamps_.size(); }

private:
    void writeReadyRows();
    void writeRow(const FrameStamp& stamp, const FrameTimes& times);

    std::ostream& out_;
    std::vector<std::string> gpuPasses_;
    std::vector<std::string> cpuScopes_;
    std::size_t firstWaitingStamp_ = 0; // the sequence of waitingStamps_.front()
    std::deque<FrameStamp> waitingStamps_;
    std::deque<FrameTimes> waitingTimes_;
    std::size_t rowsWritten_ = 0;
};

// Opens (truncates) the log file; null with the system's reason when it
// cannot be written.
std::unique_ptr<std::ofstream> openFrameLogFile(const std::string& path, std::string& reason);
// The one line that refuses such a file.
std::string frameLogRefusal(const std::string& path, const std::string& reason);
