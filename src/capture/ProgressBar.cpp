/*
 * Prints progress after finished frames, estimating the time left from the average rate so far.
 * The two formatting functions depend only on their arguments; the bar object supplies the counts
 * and the time since its construction, so time spent between building it and the first frame
 * enters the estimate. A disabled bar still counts but prints nothing.
 */
#include "capture/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace {

constexpr int barWidth = 30;
constexpr int tenths = 10;
// A terminal line redrawn more often than this only flickers.
constexpr double redrawInterval = 0.25; // seconds
constexpr int secondsPerMinute = 60;
constexpr int secondsPerHour = 3600;

} // namespace

std::string formatDuration(double seconds)
{
    // The negated comparison also catches NaN, which fails every ordered comparison.
    if (!(seconds >= 0.0) || !std::isfinite(seconds))
        return "?";
    // Rounds before splitting into units, so 59.6 becomes 60 and prints as 1:00, not 0:60.
    const long whole = std::lround(seconds);
    char text[32];
    if (whole >= secondsPerHour)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / secondsPerHour,
                      (whole % secondsPerHour) / secondsPerMinute, whole % secondsPerMinute);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / secondsPerMinute, whole % secondsPerMinute);
    return text;
}

std::string progressLine(int done, int total, double elapsedSeconds)
{
    const double fraction = total > 0 ? std::clamp(static_cast<double>(done) / total, 0.0, 1.0) : 1.0;
    // Truncates: 100 of 400 frames fill 7 of the 30 cells, and only a full count fills them all.
    const int filled = static_cast<int>(fraction * barWidth);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(barWidth - filled), '-');
    // The rate so far predicts the rest; nothing is known before a frame.
    const double left = done > 0 ? elapsedSeconds / done * (total - done) : -1.0;
    char text[128];
    std::snprintf(text, sizeof text, "[%s] %3d%%  %d/%d frames  %s left", bar.c_str(),
                  static_cast<int>(fraction * 100.0), done, total, formatDuration(left).c_str());
    return text;
}

ProgressBar::ProgressBar(int total, std::FILE* stream, bool enabled)
    : total_(total), stream_(stream), enabled_(enabled), terminal_(::isatty(::fileno(stream)) != 0),
      start_(Clock::now()), lastDraw_(start_)
{
}

void ProgressBar::advance()
{
    ++done_;
    if (!enabled_)
        return;
    const Clock::time_point now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    if (terminal_) {
        // The last frame bypasses the redraw interval, so the bar does not stop short of its final
        // state.
        if (done_ < total_ && std::chrono::duration<double>(now - lastDraw_).count() < redrawInterval)
            return;
        lastDraw_ = now;
        std::fprintf(stream_, "\r%s", progressLine(done_, total_, elapsed).c_str());
        std::fflush(stream_);
        return;
    }
    // With 400 frames, frame 39 is still in tenth 0 and frame 40 prints the first line; with 4
    // frames, frame 1 goes straight to tenth 2.
    const int tenth = total_ > 0 ? done_ * tenths / total_ : tenths;
    if (tenth > lastTenth_) {
        lastTenth_ = tenth;
        std::fprintf(stream_, "%s\n", progressLine(done_, total_, elapsed).c_str());
        std::fflush(stream_);
    }
}

void ProgressBar::finish()
{
    if (enabled_ && terminal_)
        std::fprintf(stream_, "\n");
}
