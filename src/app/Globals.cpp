#include "app/Globals.h"

#include "render/Scene.h"

std::uint32_t screenWidth = 1920;
std::uint32_t screenHeight = 1080;
std::int32_t msaaSamples = 16;
bool fullscreen = false;
float cameraFov = 85.0f;
float deltaTime = 0.0f;
float brightness = 0.0f;
Camera* activeCamera = nullptr;
GLFWwindow* mainWindow = nullptr;
std::unique_ptr<Scene> activeScene;
