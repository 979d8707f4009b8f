#pragma once
// Named scopes around the frame's passes. A GPU scope is also a debug group
// of that name in the driver's command stream (where KHR_debug exists), so
// a GPU debugger shows the passes by name. The viewer installs a profiler
// only while its overlay shows or with a frame log; the capture tool
// installs one that times GPU passes with timer queries and the CPU side
// with a clock. The pass names are the same in the code,
// the report and GL debuggers.

namespace passNames {
constexpr const char* shadow = "shadow";
constexpr const char* dust = "dust";  // the particles' update (transform feedback)
constexpr const char* prepass = "prepass";  // the opaque meshes' depth, before the scene pass
constexpr const char* scene = "scene";
constexpr const char* particles = "particles";
constexpr const char* volumetric = "volumetric";
constexpr const char* blur = "blur";
constexpr const char* contour = "contour";
constexpr const char* combine = "combine";
constexpr const char* brightness = "brightness";  // the viewer's brightness over the frame
// The GPU passes in the order a frame runs them: the one list the reports
// and the frame log order their columns by. A new GPU pass goes here too.
constexpr const char* gpuFrameOrder[] = {shadow, dust,    prepass, scene,   particles,
                                         volumetric, blur, contour, combine, brightness};
// CPU side of the frame: camera and animation step, then the submission of
// the render passes (a CPU scope inside another counts only its own time).
constexpr const char* update = "update";
constexpr const char* submit = "submit";
constexpr const char* cpuFrameOrder[] = {update, submit};
} // namespace passNames

// What a scope measures: GPU work (timer query) or CPU time on this thread.
enum class PassClock { gpu, cpu };

class PassProfiler {
public:
    virtual ~PassProfiler() = default;
    // GPU scopes never nest; CPU scopes may. A name may open several times
    // a frame (its times add up).
    virtual void beginPass(const char* name, PassClock clock) = 0;
    virtual void endPass(const char* name, PassClock clock) = 0;
};

// The installed profiler; null (no timing) unless a tool installs one.
extern PassProfiler* passProfiler;

// Names the enclosing block: a debug group for GPU passes, and timing when
// a profiler is installed. A GPU scope needs a current GL context.
class PassScope {
public:
    explicit PassScope(const char* name, PassClock clock = PassClock::gpu);
    ~PassScope();
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

private:
    const char* name_;
    PassClock clock_;
};
