#pragma once
// A model's bounding sphere and the angles the views around it are placed
// by. GL-free.

#include <glm/glm.hpp>

// A model's bounding sphere in world space.
struct ModelSphere {
    glm::vec3 centre{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
};

// The sphere itself, or the unit sphere standing in for one with no size or
// a non-finite value (centred at the origin when its centre is not finite).
ModelSphere framableSphere(const ModelSphere& sphere);

// Unit vector from a centre towards the point at these angles: azimuth
// about the vertical (+y) axis, 0 along +z and growing towards +x;
// elevation above the horizontal plane.
glm::dvec3 directionAt(double azimuthDegrees, double elevationDegrees);
