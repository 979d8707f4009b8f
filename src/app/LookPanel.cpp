/*
 * Runs a Dear ImGui context of its own, in which sliders edit the values of an own model's look.
 * The constructor sets up the GLFW and OpenGL backends, finishFrame builds and draws the panel
 * once per frame while it is shown, and the destructor takes the backends down before the context.
 * Each of these makes the panel's context current only for its own calls. Edits go to the
 * OwnModelLook, which also does the saving.
 */
#include "app/LookPanel.h"

#include <cstdio>
#include <iostream>

#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include "app/ImGuiContextScope.h"
#include "render/LookFile.h"
#include "render/OwnModelLook.h"

namespace {

const char* const panelGlslVersion = "#version 440 core";
constexpr float cornerMargin = 8.0f;
constexpr float panelWidth = 340.0f;
constexpr float backgroundAlpha = 0.8f;

// Enough decimals to set a line width of a few thousandths.
const char* formatOf(const LookSetting& setting)
{
    // A range of 0 to 0.05 shows four decimals, a range of 0 to 1 three.
    return setting.maximum - setting.minimum <= 0.1f ? "%.4f" : "%.3f";
}

// One slider per setting, in the table's order; true when one moved.
bool drawSliders(Look& look)
{
    bool changed = false;
    for (const LookSetting& setting : lookSettings) {
        // The table stores a pointer to a member of Look, so one loop reaches every value.
        float& value = look.*setting.value;
        // The slider call runs even when an earlier one has moved, since |= does not
        // short-circuit; || would leave the later sliders undrawn in that frame.
        changed |= ImGui::SliderFloat(setting.key, &value, setting.minimum, setting.maximum, formatOf(setting),
                                      ImGuiSliderFlags_AlwaysClamp);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s (%g to %g, default %g)", setting.meaning, setting.minimum, setting.maximum,
                              setting.defaultValue);
    }
    return changed;
}

} // namespace

LookPanel::LookPanel(GLFWwindow* window, OwnModelLook& look) : context_(ImGui::CreateContext()), look_(look)
{
    const ImGuiContextScope use(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from writing its settings and log files to the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // The backend polls the pointer and its buttons each frame; the key
    // callback stays the viewer's.
    ImGui_ImplGlfw_InitForOpenGL(window, false);
    ImGui_ImplOpenGL3_Init(panelGlslVersion);
    // Linked now, at load, not at the first F4.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
}

LookPanel::~LookPanel()
{
    {
        // The backends keep their data in the current context, so they shut down while it is
        // current. The inner block then gives back the previous context before this one is
        // destroyed.
        const ImGuiContextScope use(context_);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

void LookPanel::toggle()
{
    shown_ = !shown_;
    // finishFrame returns early while hidden and would leave an old true here, keeping the camera
    // from turning.
    holdsMouse_ = false;
    std::cout << "Look panel " << (shown_ ? "on" : "off") << std::endl;
}

void LookPanel::finishFrame()
{
    if (!shown_)
        return;
    const ImGuiContextScope use(context_);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();

    const ImGuiIO& io = ImGui::GetIO();
    // The pivot (1, 0) puts the panel's top right corner at this point: in a display 1280 wide its
    // right edge lies at 1272 and its left at 932.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - cornerMargin, cornerMargin), ImGuiCond_Always,
                            ImVec2(1.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(panelWidth, 0.0f), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(backgroundAlpha);
    ImGui::Begin("Look (F4)", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove);
    ImGui::PushItemWidth(panelWidth * 0.5f);
    // The sliders work on a copy, which is handed back only when one has moved.
    Look look = look_.look();
    if (drawSliders(look))
        look_.setLook(look);
    ImGui::PopItemWidth();
    if (ImGui::Button("Save")) {
        const LookFileWrite write = look_.save();
        // Longer texts are cut to fit status_, always with a terminating zero.
        std::snprintf(status_, sizeof status_, "%s %s", write.written ? "Saved to" : "Not saved:",
                      write.written ? look_.path().c_str() : write.error.c_str());
        std::cout << status_ << std::endl;
    }
    ImGui::SameLine();
    if (ImGui::Button("Defaults"))
        look_.setLook(Look{});
    if (status_[0] != '\0')
        ImGui::TextWrapped("%s", status_);
    ImGui::End();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // Read after the frame is built, so the camera sees the answer for this frame's pointer
    // position.
    holdsMouse_ = io.WantCaptureMouse;
}
