#pragma once
// Process-wide state of the demo: settings from the configuration file, the
// frame's time step, the brightness overlay and the objects the callbacks
// reach. Everything runs on the one thread that owns the GL context.

#include <cstdint>
#include <memory>

struct GLFWwindow;
class Camera;
class Scene;

extern std::uint32_t screenWidth;
extern std::uint32_t screenHeight;
extern std::int32_t msaaSamples;
extern bool fullscreen;
extern float cameraFov;
extern float deltaTime;
extern float brightness;
extern Camera* activeCamera;
extern GLFWwindow* mainWindow;
extern std::unique_ptr<Scene> activeScene;
