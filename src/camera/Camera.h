#pragma once
// The demo's single viewer. In path mode it rides the scripted CameraPath, or
// circles a model on its fitted orbit when given one; in free mode it is a
// fly camera steered by the mouse (yaw/pitch) and moved with W/A/S/D. Each
// frame: processInput (or processMouse and processKeyboard), then update.

#include <memory>
#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "camera/CameraPath.h"
#include "camera/FittedView.h"
#include "camera/Frustum.h"

struct GLFWwindow;

// Which of the free-flight keys are held this frame.
struct MovementKeys {
    bool forward = false;  // W
    bool backward = false; // S
    bool left = false;     // A
    bool right = false;    // D
};

class Camera {
public:
    // Vertical field of view in degrees. The projection is built here and
    // rebuilt only when the clip planes change.
    Camera(float fieldOfView, float aspect, float nearPlane, float farPlane);

    // New clip planes for the projection, the frustum and the contour pass's
    // depth range alike: a model of any size needs its own.
    void setClipPlanes(float nearPlane, float farPlane);

    // Path mode then circles this orbit instead of riding the show's path,
    // from its start; the clip planes and the free-flight speed follow the
    // model's size.
    void followOrbit(const FittedOrbit& fitted);
    // Back to the orbit's start in path mode.
    void returnToOrbitStart();

    // Mouse look from the cursor position in screen pixels. The cursor is
    // tracked in both modes; yaw and pitch change only in free mode.
    void processMouse(double cursorX, double cursorY);

    // Switches between path mode and free flight (F2). Entering free flight
    // primes the mouse, so that the switch turns the camera by nothing.
    void toggleFollowPath();

    // The next cursor sample only primes: whatever moved the cursor since the
    // previous sample is not the user's look.
    void primeMouse() { firstMouse = true; }

    // Polls W/A/S/D on the window and moves for timeStep seconds (free mode
    // only).
    void processKeyboard(GLFWwindow* window, float timeStep);

    // The frame's input: one cursor sample of the window for processMouse,
    // then processKeyboard.
    void processInput(GLFWwindow* window, float timeStep);

    // The movement of processKeyboard for the given held keys over timeStep
    // seconds: flies along front (vertical part included), strafes along
    // front x up. Does nothing in path mode.
    void move(const MovementKeys& keys, float timeStep);

    // Path mode: advances the path by timeStep seconds and takes its pose.
    // Free mode: rebuilds front from yaw and pitch. Both: view and frustum.
    void update(float timeStep);

    Frustum frustum;
    float nearZ = 0.1f; // depth range of the contour pass, not the projection's
    float farZ = 10.0f;
    glm::vec3 position{-17.5f, 21.0f, 32.0f};
    glm::vec3 front{0.65f, -0.4f, -0.65f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    bool followPath = true; // true: path mode, false: free flight
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    std::unique_ptr<CameraPath> path;
    std::optional<FittedOrbit> orbit; // set: path mode circles it
    double orbitSeconds = 0.0;        // time along the orbit
    float fieldOfView = 85.0f;        // degrees, vertical
    float aspect = 1.0f;
    float movementSpeed = 12.0f;    // world units per second
    float mouseSensitivity = 0.05f; // degrees per cursor pixel
    double lastCursorX = 0.0;
    double lastCursorY = 0.0;
    bool firstMouse = true; // the next cursor sample only primes lastCursorX/Y
    float pitch = 0.0f;     // degrees, within [minPitch, maxPitch]
    float yaw = -90.0f;     // degrees, unbounded

    static constexpr float maxPitch = 85.0f;
    static constexpr float minPitch = -69.0f;
};
