#pragma once
// Makes a Dear ImGui context current for the calls in its scope and gives
// the previous one back after: the stats overlay and the look panel each
// keep their own context (and tests make several).

#include <imgui.h>

class ImGuiContextScope {
public:
    explicit ImGuiContextScope(ImGuiContext* context) : before_(ImGui::GetCurrentContext())
    {
        ImGui::SetCurrentContext(context);
    }
    ~ImGuiContextScope() { ImGui::SetCurrentContext(before_); }
    ImGuiContextScope(const ImGuiContextScope&) = delete;
    ImGuiContextScope& operator=(const ImGuiContextScope&) = delete;

private:
    ImGuiContext* before_;
};
