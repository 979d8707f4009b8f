#include "camera/Camera.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "gl/Gl.h"

namespace {

// Degrees to radians as the rest of the demo converts them (single precision).
constexpr float degreesToRadians = 0.017453292f;
constexpr float radiansToDegrees = 57.29578f;

// Free flight crosses an orbited model's bounding sphere in about four
// seconds, whatever its size.
constexpr double orbitFlightRadiiPerSecond = 0.5;

} // namespace

Camera::Camera(float fieldOfViewDegrees, float aspectRatio, float nearPlane, float farPlane)
    : fieldOfView(fieldOfViewDegrees), aspect(aspectRatio)
{
    const float fovRadians = fieldOfView * degreesToRadians;
    projection = glm::perspective(fovRadians, aspect, nearPlane, farPlane);
    path = std::make_unique<CameraPath>();
    frustum.setInternals(fieldOfView, aspect, nearPlane, farPlane);
}

void Camera::setClipPlanes(float nearPlane, float farPlane)
{
    projection = glm::perspective(fieldOfView * degreesToRadians, aspect, nearPlane, farPlane);
    frustum.setInternals(fieldOfView, aspect, nearPlane, farPlane);
    nearZ = nearPlane;
    farZ = farPlane;
}

void Camera::followOrbit(const FittedOrbit& fitted)
{
    orbit = fitted;
    const CameraPose start = orbitPoseAt(fitted, 0.0);
    setClipPlanes(start.nearPlane, start.farPlane);
    movementSpeed = static_cast<float>(fitted.radius * orbitFlightRadiiPerSecond);
    returnToOrbitStart();
}

void Camera::returnToOrbitStart()
{
    orbitSeconds = 0.0;
    followPath = true;
    update(0.0f);
}

void Camera::processMouse(double cursorX, double cursorY)
{
    if (firstMouse) {
        // The first sample has no previous position to compare with.
        firstMouse = false;
        lastCursorX = cursorX;
        lastCursorY = cursorY;
    }

    const float xOffset = static_cast<float>((cursorX - lastCursorX) * mouseSensitivity);
    // Screen y grows downwards: moving the mouse up raises the pitch.
    const float yOffset = static_cast<float>((lastCursorY - cursorY) * mouseSensitivity);
    lastCursorX = cursorX;
    lastCursorY = cursorY;

    if (followPath)
        return;

    yaw += xOffset;
    pitch += yOffset;
    if (pitch > maxPitch)
        pitch = maxPitch;
    else if (pitch < minPitch)
        pitch = minPitch;
}

void Camera::toggleFollowPath()
{
    followPath = !followPath;
    // Free flight from the orbit looks where the orbit looked; the show's
    // path hands over its own yaw and pitch as before.
    if (!followPath && orbit) {
        pitch = glm::clamp(std::asin(glm::clamp(front.y, -1.0f, 1.0f)) * radiansToDegrees, minPitch, maxPitch);
        yaw = std::atan2(front.z, front.x) * radiansToDegrees;
    }
    // The frame's one cursor sample comes after its whole event poll, so on
    // a slow frame it also holds motion from before the key press, and the
    // window system's own pointer warps (on a focus change GLFW warps the
    // pointer back and then to the window's centre; the first warp's motion
    // reaches it late and counts as the user's).
    if (!followPath)
        primeMouse();
}

void Camera::processKeyboard(GLFWwindow* window, float timeStep)
{
    if (followPath)
        return;

    MovementKeys keys;
    keys.forward = glfwGetKey(window, GLFW_KEY_W) == GLFW_PRESS;
    keys.backward = glfwGetKey(window, GLFW_KEY_S) == GLFW_PRESS;
    keys.left = glfwGetKey(window, GLFW_KEY_A) == GLFW_PRESS;
    keys.right = glfwGetKey(window, GLFW_KEY_D) == GLFW_PRESS;
    move(keys, timeStep);
}

void Camera::processInput(GLFWwindow* window, float timeStep)
{
    double cursorX = 0.0;
    double cursorY = 0.0;
    glfwGetCursorPos(window, &cursorX, &cursorY);
    processMouse(cursorX, cursorY);
    processKeyboard(window, timeStep);
}

void Camera::move(const MovementKeys& keys, float timeStep)
{
    if (followPath)
        return;

    const float velocity = movementSpeed * timeStep;
    const glm::vec3 right = glm::normalize(glm::cross(front, up));
    // Each key counts on its own, so opposite keys cancel out.
    if (keys.forward)
        position += front * velocity;
    if (keys.backward)
        position -= front * velocity;
    if (keys.left)
        position -= right * velocity;
    if (keys.right)
        position += right * velocity;
}

void Camera::update(float timeStep)
{
    if (followPath && orbit) {
        orbitSeconds += timeStep;
        const CameraPose pose = orbitPoseAt(*orbit, orbitSeconds);
        position = pose.position;
        front = glm::normalize(pose.target - pose.position);
        up = pose.up;
        view = glm::lookAt(pose.position, pose.target, pose.up);
        frustum.setFromCamera(pose.position, pose.target, pose.up);
        return;
    }
    if (followPath) {
        path->advance(timeStep);
        position = path->currentPosition();
        const glm::vec3& lookAt = path->currentLookAt();
        front = glm::normalize(lookAt - position);
        view = glm::lookAt(position, lookAt, up);
        frustum.setFromCamera(position, lookAt, up);
        return;
    }

    const float yawRadians = yaw * degreesToRadians;
    const float pitchRadians = pitch * degreesToRadians;
    front = glm::normalize(glm::vec3(std::cos(yawRadians) * std::cos(pitchRadians),
                                     std::sin(pitchRadians),
                                     std::sin(yawRadians) * std::cos(pitchRadians)));
    view = glm::lookAt(position, position + front, up);
    frustum.setFromCamera(position, position + front, up);
}
