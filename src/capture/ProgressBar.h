#pragma once
// A progress bar with the time left, for long captures. On a terminal it
// redraws one line; elsewhere (logs, tests) it prints a line per tenth.

#include <chrono>
#include <cstdio>
#include <string>

// "[#####---------------]  25%  100/400 frames  0:42 left" (GL-free).
std::string progressLine(int done, int total, double elapsedSeconds);
// "m:ss", or "h:mm:ss" from an hour on; negative or unknown times give "?".
std::string formatDuration(double seconds);

class ProgressBar {
public:
    ProgressBar(int total, std::FILE* stream, bool enabled);
    // Call after each finished frame.
    void advance();
    // Ends the bar's line on a terminal.
    void finish();

private:
    using Clock = std::chrono::steady_clock;

    int total_;
    int done_ = 0;
    std::FILE* stream_;
    bool enabled_;
    bool terminal_;
    int lastTenth_ = 0;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};
