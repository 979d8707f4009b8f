#pragma once
// The view of a model of any size: the camera circles the model on a raised
// orbit, at the distance (and about the centre) that makes what the model
// shows over the whole turn span a fixed share of the frame, never more,
// with near and far planes that follow the model's size. The same angle
// convention places the light rig around the model's bounding sphere.
// GL-free.

#include <glm/glm.hpp>

#include "camera/ModelSphere.h"
#include "camera/TurnReach.h"

// How the orbit looks at the model.
struct OrbitSettings {
    // A raised three-quarter view: the model's top and two of its sides.
    double elevationDegrees = 30.0;
    double startAzimuthDegrees = 45.0;
    // One turn in this many seconds; zero or less stands still.
    double secondsPerTurn = 20.0;
};

// An orbit fitted to one model; orbitPoseAt() gives its pose at a time.
struct FittedOrbit {
    glm::dvec3 centre{0.0};   // looked at; the turn's axis is the vertical through it
    double radius = 1.0;      // the bounding sphere's, or 1 for a degenerate one
    double distance = 1.0;    // from the centre to the camera
    double elevationDegrees = 30.0;
    double startAzimuthDegrees = 45.0;
    double secondsPerTurn = 20.0;
    double nearPlane = 0.1;
    double farPlane = 10.0;
};

// The camera at one moment of the orbit; up is world +y.
struct CameraPose {
    glm::vec3 position{0.0f};
    glm::vec3 target{0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    float nearPlane = 0.1f;
    float farPlane = 10.0f;
};

// The share of the frame's smaller extent that the model's image spans at
// most over the turn, centred: the model fills the frame as a subject shown
// on its own, with room for its contours and the paper around it.
constexpr double framedShare = 0.8;

// What the fit gathers a model's vertices into (TurnReach::include), for a
// vertical field of view in degrees (as Camera takes it, kept within
// 1..170) and an aspect (width / height): a field of view or aspect that is
// no angle or no shape gives the show's 85 degrees or a square frame.
TurnReach turnReachFor(float fieldOfViewDegrees, float aspect, const OrbitSettings& settings = {});

// The orbit that frames what the reach gathered (with the same settings as
// turnReachFor was given): every point included stays within framedShare of
// the frame's smaller extent at every angle of the turn, the largest image
// touching it, centred on the frame. The bounding sphere (of the same
// points) sets the turn's axis (the vertical through its centre), the clip
// planes' reach and the orbit's radius; one that cannot be framed is
// replaced as framableSphere() says, and stands in for an empty reach.
FittedOrbit fitOrbit(const ModelSphere& sphere, const TurnReach& reach, const OrbitSettings& settings = {});

// The orbit that frames the sphere itself, as above.
FittedOrbit fitOrbit(const ModelSphere& sphere, float fieldOfViewDegrees, float aspect,
                     const OrbitSettings& settings = {});

// The pose `seconds` after the start of the orbit (turning anticlockwise
// seen from above). Exactly periodic: a whole number of turns later the
// pose is the start pose again.
CameraPose orbitPoseAt(const FittedOrbit& orbit, double seconds);
