#include "app/StatsOverlay.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include "gl/FrameProfiler.h"
#include "app/FrameTimeScale.h"
#include "app/ImGuiContextScope.h"
#include "gl/Gl.h"
#include "gl/PassProfiler.h"

namespace {

// The backend's programs in the context's own language.
const char* const overlayGlslVersion = "#version 440 core";
// Pixels between the overlay and the window's corner.
constexpr float cornerMargin = 8.0f;
// Dark enough behind the text to read it over a bright frame, light enough
// to see what lies under it.
constexpr float backgroundAlpha = 0.6f;
// Tighter lines than ImGui's default, so the table fits a small window.
const ImVec2 compactItemSpacing{4.0f, 1.0f};
const ImVec2 compactWindowPadding{6.0f, 4.0f};

// The frame-time graph: one pixel column per kept frame (fewer columns
// than frames would skip some), tall enough to tell a hitch from a steady
// run while the overlay stays in its corner of a small window.
const ImVec2 graphSize{static_cast<float>(RecentFrameStats::defaultGraphWindow), 24.0f};
// The graph's line in a warm colour that no text or frame colour of the
// overlay shares; the budget marks dimmer, behind it in importance.
const ImVec4 graphLineColour{1.0f, 0.55f, 0.0f, 1.0f};
const ImU32 budgetMarkColour = IM_COL32(90, 170, 90, 255);
// A scale top from here up is whole milliseconds: a tenth would be noise.
constexpr float wholeMillisecondsFrom = 100.0f;

constexpr ImGuiWindowFlags overlayWindowFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings
    | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;

// The last frames' lengths as a line against a scale that reads as frame
// rates: the longest printed above the graph, the top beside it, the 60 and
// 30 fps budgets marked across it when they fall below the top. Narrow
// enough that the overlay keeps to the left of a 320 pixel wide window.
void drawFrameGraph(const RecentFrameStats& stats)
{
    const std::vector<float> milliseconds = stats.graphMilliseconds();
    const float longest = stats.longestGraphMilliseconds();
    const FrameTimeScale scale = frameTimeScale(longest);
    ImGui::Text("frame ms, max %.1f", longest);

    // The label shows beside the graph's top edge, as an axis's top value.
    char label[48];
    const int topDecimals = scale.topMilliseconds < wholeMillisecondsFrom ? 1 : 0;
    std::snprintf(label, sizeof label, "%.*f##frame times", topDecimals, scale.topMilliseconds);
    ImGui::PushStyleColor(ImGuiCol_PlotLines, graphLineColour);
    ImGui::PlotLines(label, milliseconds.data(), static_cast<int>(milliseconds.size()), 0, nullptr, 0.0f,
                     scale.topMilliseconds, graphSize);
    ImGui::PopStyleColor();

    // The plot draws inside its frame less the frame padding.
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const ImVec2 plotMin{ImGui::GetItemRectMin().x + padding.x, ImGui::GetItemRectMin().y + padding.y};
    const ImVec2 plotMax{ImGui::GetItemRectMin().x + graphSize.x - padding.x,
                         ImGui::GetItemRectMin().y + graphSize.y - padding.y};
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    for (float budget : scale.markedMilliseconds) {
        // On a whole pixel row (the line adds half a pixel), so the mark is
        // one crisp row.
        const float y = std::floor(plotMax.y - (plotMax.y - plotMin.y) * budget / scale.topMilliseconds);
        drawList->AddLine(ImVec2(plotMin.x, y), ImVec2(plotMax.x, y), budgetMarkColour);
    }
}

} // namespace

StatsOverlay::StatsOverlay(GLFWwindow* window, bool runTimed)
    : context_(ImGui::CreateContext()), runTimed_(runTimed)
{
    const ImGuiContextScope use(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing to save between runs, and the overlay takes no input: the
    // viewer's mouse flies the camera.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouse | ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.ItemSpacing = compactItemSpacing;
    style.WindowPadding = compactWindowPadding;
    // Our key callback stays the window's only one.
    ImGui_ImplGlfw_InitForOpenGL(window, false);
    ImGui_ImplOpenGL3_Init(overlayGlslVersion);
    // Its program is linked now, at load, not at the first F3.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
}

StatsOverlay::~StatsOverlay()
{
    if (profiler_)
        passProfiler = profilerBefore_;
    profiler_.reset();
    {
        const ImGuiContextScope use(context_);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

void StatsOverlay::toggle()
{
    if (shown()) {
        if (profiler_) {
            passProfiler = profilerBefore_;
            profiler_.reset();
        }
        shown_ = false;
        std::cout << "Stats overlay off" << std::endl;
        return;
    }
    stats_.clear();
    if (!runTimed_) {
        profiler_ = std::make_unique<FrameProfiler>();
        profilerBefore_ = passProfiler;
        passProfiler = profiler_.get();
    }
    shown_ = true;
    std::cout << "Stats overlay on" << std::endl;
}

void StatsOverlay::finishFrame(float frameSeconds, const ShowClockReading& clock)
{
    if (!shown())
        return;
    finishFrame(frameSeconds, clock, profiler_ ? profiler_->endFrame() : std::vector<FrameTimes>{});
}

void StatsOverlay::finishFrame(float frameSeconds, const ShowClockReading& clock,
                               const std::vector<FrameTimes>& arrived)
{
    if (!shown())
        return;
    stats_.addFrameTime(frameSeconds);
    for (const FrameTimes& frame : arrived)
        stats_.addPassTimes(frame.gpu);
    draw(clock);
}

void StatsOverlay::draw(const ShowClockReading& clock)
{
    const ImGuiContextScope use(context_);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();

    ImGui::SetNextWindowPos(ImVec2(cornerMargin, cornerMargin), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(backgroundAlpha);
    ImGui::Begin("stats", nullptr, overlayWindowFlags);
    ImGui::Text("%6.1f fps  %7.2f ms", stats_.framesPerSecond(), stats_.meanFrameMilliseconds());
    ImGui::Text("show %8.3f s%s", clock.showTime, clock.paused ? "  paused" : "");
    drawFrameGraph(stats_);
    ImGui::Text("GPU ms, last %zu frames", stats_.timedFrames());
    for (const PassAverage& pass : stats_.passAverages())
        ImGui::Text("  %-11s %7.2f", pass.name.c_str(), pass.milliseconds);
    ImGui::Text("  %-11s %7.2f", "all passes", stats_.gpuMillisecondsPerFrame());
    ImGui::End();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}
