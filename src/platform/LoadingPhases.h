#pragma once
// The loading's phases as the people waiting see them: their names, their
// order, and the share of a cold start each is expected to take (which only
// sizes the loading bar's stretches; the bar moves when the work does).
// LoadingProgress is told of the phases as the loading passes them;
// LoadingLog keeps their times and writes one line per phase.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

enum class LoadingPhase : std::size_t {
    openingWindow,     // process start to a GL context
    buildingPrograms,  // compiling and linking every program the show needs
    readingModel,      // the model's import (another process), its images as they are decoded
    uploadingModel,    // its mesh buffers, grouped by material
    firstDraws,        // each program drawn once, so no frame waits for the driver
};
constexpr std::size_t loadingPhaseCount = 5;

const char* loadingPhaseName(LoadingPhase phase);

// How far the bar is filled, from 0 to 1, at `phaseDone` (0 to 1) of a phase.
float loadingBarFill(LoadingPhase phase, float phaseDone);

// Told of the loading as it goes. Phases arrive in order; one may be skipped.
class LoadingProgress {
public:
    virtual ~LoadingProgress() = default;
    // Ends the phase before, if any.
    virtual void beginPhase(LoadingPhase phase) = 0;
    // Within the current phase: `done` of `total` steps.
    virtual void advancePhase(std::size_t done, std::size_t total) = 0;
    // Ends the last phase.
    virtual void finishLoading() = 0;
};

// The loading's own timing: each phase's seconds, one line per phase handed
// to `write` as the phase ends ("Loading: building programs ... 3.2 s").
class LoadingLog : public LoadingProgress {
public:
    using Clock = std::function<double()>;  // seconds, any origin
    using Writer = std::function<void(const std::string& line)>;
    // The first phase is counted from `origin` (on the clock's scale), so it
    // may start before the log exists (at the process's start).
    LoadingLog(Clock clock, double origin, Writer write);

    void beginPhase(LoadingPhase phase) override;
    void advancePhase(std::size_t, std::size_t) override {}
    void finishLoading() override;

    std::optional<double> secondsOf(LoadingPhase phase) const { return seconds_[static_cast<std::size_t>(phase)]; }

private:
    void endCurrent(double now);

    Clock clock_;
    double phaseStart_;
    Writer write_;
    std::optional<LoadingPhase> current_;
    bool started_ = false;
    std::array<std::optional<double>, loadingPhaseCount> seconds_{};
};

// "Loading: <phase> ... <seconds> s", seconds with one decimal.
std::string loadingLine(LoadingPhase phase, double seconds);
