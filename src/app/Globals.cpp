/*
 * Defines the process-wide variables with their starting values; the pointers stay null until
 * other code sets them.
 */
#include "app/Globals.h"

#include "app/WindowSize.h"
#include "render/Scene.h"

std::uint32_t screenWidth = defaultWindowSize.width;
std::uint32_t screenHeight = defaultWindowSize.height;
std::int32_t msaaSamples = 16;
bool fullscreen = false;
float cameraFov = 85.0f;
float deltaTime = 0.0f;
float brightness = 0.0f;
Camera* activeCamera = nullptr;
GLFWwindow* mainWindow = nullptr;
// The unique_ptr's destructor needs the complete Scene type, hence the include of Scene.h.
std::unique_ptr<Scene> activeScene;
