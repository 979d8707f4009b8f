#include "app/FrameLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "gl/PassProfiler.h"

namespace {

// Microseconds: finer than any timer here resolves, and the show time of a
// frame at 240 frames per second still reads exactly.
constexpr int millisecondDecimals = 3;
constexpr int secondDecimals = 6;

template <std::size_t N>
std::vector<std::string> names(const char* const (&list)[N])
{
    return {std::begin(list), std::end(list)};
}

std::string fixed(double value, int decimals)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

FrameLog::FrameLog(std::ostream& out, std::vector<std::string> gpuPasses, std::vector<std::string> cpuScopes)
    : out_(out), gpuPasses_(std::move(gpuPasses)), cpuScopes_(std::move(cpuScopes))
{
    out_ << "frame,show_time";
    for (const std::string& pass : gpuPasses_)
        out_ << ',' << pass << "_ms";
    for (const std::string& scope : cpuScopes_)
        out_ << ',' << scope << "_ms";
    out_ << ",wall_ms\n";
}

FrameLog::FrameLog(std::ostream& out)
    : FrameLog(out, names(passNames::gpuFrameOrder), names(passNames::cpuFrameOrder))
{
}

void FrameLog::addStamp(const FrameStamp& stamp)
{
    waitingStamps_.push_back(stamp);
    writeReadyRows();
}

void FrameLog::addTimes(const FrameTimes& times)
{
    waitingTimes_.push_back(times);
    writeReadyRows();
}

void FrameLog::addTimes(const std::vector<FrameTimes>& frames)
{
    for (const FrameTimes& times : frames)
        addTimes(times);
}

void FrameLog::writeReadyRows()
{
    while (!waitingStamps_.empty() && !waitingTimes_.empty()) {
        const std::size_t stampSequence = firstWaitingStamp_;
        const std::size_t timesSequence = waitingTimes_.front().sequence;
        if (stampSequence == timesSequence)
            writeRow(waitingStamps_.front(), waitingTimes_.front());
        // Times arrive in frame order, so a stamp older than the oldest
        // times has none coming (a frame that ended inside a pass carries
        // on into the next, under the next one's number); times older than
        // every stamp belong to no frame this log was told of.
        if (stampSequence <= timesSequence) {
            waitingStamps_.pop_front();
            ++firstWaitingStamp_;
        }
        if (timesSequence <= stampSequence)
            waitingTimes_.pop_front();
    }
}

void FrameLog::writeRow(const FrameStamp& stamp, const FrameTimes& times)
{
    out_ << stamp.number << ',' << fixed(stamp.showTime, secondDecimals);
    for (const std::string& pass : gpuPasses_) {
        out_ << ',';
        const auto ran = std::find_if(times.gpu.begin(), times.gpu.end(),
                                      [&](const auto& entry) { return entry.first == pass; });
        if (ran != times.gpu.end())
            out_ << fixed(ran->second, millisecondDecimals);
    }
    for (const std::string& scope : cpuScopes_) {
        out_ << ',';
        const auto ran = times.cpu.find(scope);
        if (ran != times.cpu.end())
            out_ << fixed(ran->second, millisecondDecimals);
    }
    out_ << ',' << fixed(stamp.wallMilliseconds, millisecondDecimals) << '\n';
    ++rowsWritten_;
}

std::unique_ptr<std::ofstream> openFrameLogFile(const std::string& path, std::string& reason)
{
    errno = 0;
    auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (*file)
        return file;
    reason = errno != 0 ? std::strerror(errno) : "cannot be opened for writing";
    return nullptr;
}

std::string frameLogRefusal(const std::string& path, const std::string& reason)
{
    return "cannot write the frame log " + path + ": " + reason;
}
