/*
 * Reads the process's own entries under /proc and the boot clock, and condenses memory samples
 * into one report line. Reading is separate from parsing, and a failure in either, such as a file
 * that does not open or a malformed field, travels up as an empty optional instead of a zero that
 * could pass for a measurement. MemoryTrace keeps its samples in the order they were added, which
 * its growth and quarter figures rely on.
 */
#include "capture/ProcessStats.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

// After the command name's ')' come fields 3 (state) onwards: 19 fields
// precede field 22, the start time.
constexpr int fieldsBeforeStartTime = 19;
constexpr double kilobytesPerMegabyte = 1024.0;

std::optional<std::string> readFile(const char* path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

double megabytes(long kilobytes)
{
    return static_cast<double>(kilobytes) / kilobytesPerMegabyte;
}

} // namespace

std::optional<long long> parseStartTicks(const std::string& statText)
{
    const std::size_t nameEnd = statText.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    // Starts right after the last ')', so the first field read is the state whatever the name
    // holds; >> skips the blanks between fields.
    std::istringstream fields(statText.substr(nameEnd + 1));
    std::string field;
    for (int i = 0; i < fieldsBeforeStartTime; ++i)
        if (!(fields >> field))
            return std::nullopt;
    long long ticks = 0;
    if (!(fields >> ticks) || ticks < 0)
        return std::nullopt;
    return ticks;
}

std::optional<long> parseStatusKilobytes(const std::string& statusText, const std::string& key)
{
    std::istringstream lines(statusText);
    std::string line;
    // The colon is part of the match, so a key does not also accept a longer one that begins with
    // it.
    const std::string prefix = key + ":";
    while (std::getline(lines, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::istringstream value(line.substr(prefix.size()));
        long kilobytes = 0;
        std::string unit;
        if (value >> kilobytes >> unit && unit == "kB" && kilobytes >= 0)
            return kilobytes;
        // The first line with the key decides: a missing number, another unit or a negative value
        // ends the search without a result.
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> secondsSinceProcessStart()
{
    const std::optional<std::string> stat = readFile("/proc/self/stat");
    if (!stat)
        return std::nullopt;
    const std::optional<long long> startTicks = parseStartTicks(*stat);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!startTicks || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    const double bootSeconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    // Both times count from boot: 12345 ticks at 100 per second are 123.45 s, so a boot clock at
    // 125.00 s gives 1.55 s.
    return bootSeconds - static_cast<double>(*startTicks) / static_cast<double>(ticksPerSecond);
}

std::optional<long> residentKilobytes()
{
    const std::optional<std::string> status = readFile("/proc/self/status");
    return status ? parseStatusKilobytes(*status, "VmRSS") : std::nullopt;
}

std::optional<long> peakResidentKilobytes()
{
    const std::optional<std::string> status = readFile("/proc/self/status");
    return status ? parseStatusKilobytes(*status, "VmHWM") : std::nullopt;
}

long MemoryTrace::growthKilobytes() const
{
    if (frames_.empty())
        return 0;
    // Rounds the quarter up, so that even a single frame leaves a range to search: 10 frames give
    // (10 + 3) / 4 = 3, hence index 7 onwards.
    const std::size_t lastQuarter = frames_.size() - (frames_.size() + 3) / 4;
    const long lateMaximum = *std::max_element(frames_.begin() + static_cast<long>(lastQuarter), frames_.end());
    // Negative when the late frames all stay below the first, which is why the report prints the
    // sign.
    return lateMaximum - frames_.front();
}

std::string MemoryTrace::format(std::optional<long> peakKilobytes) const
{
    if (!startup_ && frames_.empty())
        return {};
    char line[200];
    std::string text = "Resident memory (VmRSS), MB:";
    if (startup_) {
        std::snprintf(line, sizeof line, " after start-up %.1f;", megabytes(*startup_));
        text += line;
    }
    if (!frames_.empty()) {
        const auto [least, most] = std::minmax_element(frames_.begin(), frames_.end());
        std::snprintf(line, sizeof line,
                      " over %zu frames first %.1f, min %.1f, max %.1f, last %.1f; growth %+.1f", frames_.size(),
                      megabytes(frames_.front()), megabytes(*least), megabytes(*most), megabytes(frames_.back()),
                      megabytes(growthKilobytes()));
        text += line;
        // The largest value of each quarter of the frames shows a trend
        // that a single growth figure could hide or exaggerate.
        const std::size_t count = frames_.size();
        // With fewer than four frames some quarter would be empty and have no maximum to
        // dereference. Ten frames split at 0, 2, 5, 7 and 10, so the last quarter is the one the
        // growth figure uses.
        if (count >= 4) {
            text += "; quarter maxima";
            for (std::size_t quarter = 0; quarter < 4; ++quarter) {
                const auto begin = frames_.begin() + static_cast<long>(count * quarter / 4);
                const auto end = frames_.begin() + static_cast<long>(count * (quarter + 1) / 4);
                std::snprintf(line, sizeof line, "%s%.1f", quarter == 0 ? " " : ", ",
                              megabytes(*std::max_element(begin, end)));
                text += line;
            }
        }
    }
    if (peakKilobytes) {
        std::snprintf(line, sizeof line, "; peak (VmHWM) %.1f", megabytes(*peakKilobytes));
        text += line;
    }
    return text + "\n";
}
