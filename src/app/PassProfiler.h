#pragma once
// Named timing scopes around the frame's passes. The demo installs no
// profiler, so a scope costs one pointer test; the capture tool installs one
// that times GPU passes with timer queries and the CPU side with a clock.
// The pass names are the same in the code, the report and GL debuggers.

namespace passNames {
constexpr const char* shadow = "shadow";
constexpr const char* scene = "scene";
constexpr const char* particles = "particles";
constexpr const char* volumetric = "volumetric";
constexpr const char* blur = "blur";
constexpr const char* contour = "contour";
constexpr const char* combine = "combine";
// CPU side of the frame: camera and scene update (with light uniform
// uploads), then the submission of the render passes.
constexpr const char* update = "update";
constexpr const char* submit = "submit";
} // namespace passNames

// What a scope measures: GPU work (timer query) or CPU time on this thread.
enum class PassClock { gpu, cpu };

class PassProfiler {
public:
    virtual ~PassProfiler() = default;
    // Scopes of one clock never nest; a name may open several times a frame
    // (its times add up).
    virtual void beginPass(const char* name, PassClock clock) = 0;
    virtual void endPass(const char* name, PassClock clock) = 0;
};

// The installed profiler; null (no timing) unless a tool installs one.
extern PassProfiler* passProfiler;

// Times the enclosing block under a pass name when a profiler is installed.
class PassScope {
public:
    explicit PassScope(const char* name, PassClock clock = PassClock::gpu)
        : name_(name), clock_(clock)
    {
        if (passProfiler != nullptr)
            passProfiler->beginPass(name_, clock_);
    }
    ~PassScope()
    {
        if (passProfiler != nullptr)
            passProfiler->endPass(name_, clock_);
    }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

private:
    const char* name_;
    PassClock clock_;
};
