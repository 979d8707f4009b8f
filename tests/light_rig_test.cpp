// The light rig around a model's bounding sphere: the key's inner cone
// covers the whole sphere from where it stands, a tiny and a huge model are
// lit alike (the same light at the same relative points), the fills are
// dimmer than the key, and every value is finite whatever the sphere.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "lights/LightDefaults.h"
#include "lights/LightRig.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// The lit scene program's attenuation (basicShader_fs.txt, attenuation()).
double attenuation(const LightParameters& light, double distance)
{
    const double denominator = light.constant + light.linear * distance + light.quadratic * distance * distance;
    return 1.0 / std::max(denominator, 1e-3);
}

struct Model {
    const char* name;
    ModelSphere sphere;
};

const Model models[] = {
    {"part", {{0.01f, 0.002f, -0.003f}, 0.004f}},
    {"unit", {{0.0f, 0.0f, 0.0f}, 1.0f}},
    {"terrain", {{12000.0f, -300.0f, 25000.0f}, 40000.0f}},
};

struct Setting {
    const char* name;
    LightRigSettings settings;
};

const Setting settingsTable[] = {
    {"defaults", {}},
    {"from the right, low", {90.0f, 10.0f, 1.0f, 0.5f}},
    {"from behind, steep", {-170.0f, 85.0f, 2.0f, 0.2f}},
    {"from below", {30.0f, -40.0f, 0.7f, 0.7f}},
};

// An even spread of points over the sphere's surface.
std::vector<glm::dvec3> surfacePoints(const ModelSphere& sphere)
{
    std::vector<glm::dvec3> points;
    const int count = 800;
    for (int i = 0; i < count; ++i) {
        const double y = 1.0 - 2.0 * (i + 0.5) / count;
        const double ring = std::sqrt(1.0 - y * y);
        const double a = i * pi * (3.0 - std::sqrt(5.0));
        points.push_back(glm::dvec3(sphere.centre) + double(sphere.radius) * glm::dvec3(ring * std::cos(a), y, ring * std::sin(a)));
    }
    return points;
}

double degreesBetween(const glm::dvec3& a, const glm::dvec3& b)
{
    const double c = glm::dot(glm::normalize(a), glm::normalize(b));
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / pi;
}

// Distances from a light to the sphere's nearest and farthest points.
struct Reach {
    double nearSurface;
    double centre;
    double farSurface;
};

Reach reachOf(const LightParameters& light, const ModelSphere& sphere)
{
    const double centre = glm::length(glm::dvec3(light.position) - glm::dvec3(sphere.centre));
    return {centre - sphere.radius, centre, centre + sphere.radius};
}

bool finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

TEST(LightRig, TheKeysInnerConeCoversTheWholeSphere)
{
    for (const Model& model : models) {
        for (const Setting& setting : settingsTable) {
            const LightRig rig = lightRigFor(model.sphere, setting.settings);
            const LightParameters& key = rig.key;
            const std::string where = std::string(model.name) + ", " + setting.name;
            const glm::dvec3 lamp(key.position);
            ASSERT_GT(glm::length(lamp - glm::dvec3(model.sphere.centre)), model.sphere.radius) << where << ": inside the model";
            ASSERT_LT(key.cutOff, key.outerCutOff) << where;
            ASSERT_LT(key.outerCutOff, 90.0f) << where;
            double widest = 0.0;
            for (const glm::dvec3& p : surfacePoints(model.sphere))
                widest = std::max(widest, degreesBetween(glm::dvec3(key.direction), p - lamp));
            EXPECT_LE(widest, key.cutOff) << where << ": part of the model outside full light";
            // Snug: the shadow map spans the outer cone, so no more than the
            // sphere and its soft edge.
            EXPECT_GT(widest, 0.8 * key.cutOff) << where;
        }
    }
}

TEST(LightRig, TheKeyStandsWhereItsSettingsSay)
{
    const ModelSphere sphere{{3.0f, -2.0f, 1.0f}, 2.0f};
    for (const Setting& setting : settingsTable) {
        const LightRig rig = lightRigFor(sphere, setting.settings);
        const glm::dvec3 toKey = glm::dvec3(rig.key.position) - glm::dvec3(sphere.centre);
        const glm::dvec3 expected = directionAt(setting.settings.keyAzimuthDegrees, setting.settings.keyElevationDegrees);
        EXPECT_LT(degreesBetween(toKey, expected), 1e-3) << setting.name;
        EXPECT_LT(degreesBetween(glm::dvec3(rig.key.direction), -toKey), 1e-3) << setting.name << ": not aimed at the centre";
    }
    // The defaults: above the model and in front of it, on the side the
    // orbit starts from.
    const LightRig rig = lightRigFor(sphere);
    const glm::dvec3 toKey = glm::dvec3(rig.key.position) - glm::dvec3(sphere.centre);
    EXPECT_GT(toKey.y, sphere.radius);
    EXPECT_GT(toKey.z, 0.0);
    EXPECT_LT(degreesBetween(toKey, directionAt(OrbitSettings{}.startAzimuthDegrees, OrbitSettings{}.elevationDegrees)), 90.0);
}

TEST(LightRig, ATinyAndAHugeModelAreLitAlike)
{
    const LightRig unit = lightRigFor(models[1].sphere);
    const auto lights = [](const LightRig& rig) { return std::vector<LightParameters>{rig.key, rig.fills[0], rig.fills[1]}; };
    const std::vector<LightParameters> unitLights = lights(unit);
    for (const Model& model : models) {
        const std::vector<LightParameters> modelLights = lights(lightRigFor(model.sphere));
        for (std::size_t i = 0; i < modelLights.size(); ++i) {
            const Reach here = reachOf(modelLights[i], model.sphere);
            const Reach there = reachOf(unitLights[i], models[1].sphere);
            const std::string where = std::string(model.name) + ", light " + std::to_string(i);
            const double nearOverFar = attenuation(modelLights[i], here.nearSurface) / attenuation(modelLights[i], here.farSurface);
            EXPECT_NEAR(nearOverFar, attenuation(unitLights[i], there.nearSurface) / attenuation(unitLights[i], there.farSurface),
                        1e-4)
                << where;
            EXPECT_NEAR(attenuation(modelLights[i], here.centre), attenuation(unitLights[i], there.centre), 1e-4) << where;
            // The falloff is there: the near side gets more light than the far side.
            EXPECT_GT(nearOverFar, 1.01) << where;
            EXPECT_EQ(modelLights[i].energy, unitLights[i].energy) << where;
        }
    }
}

TEST(LightRig, TheKeysShaftAndDustTakeTheModelsScale)
{
    // The key throws as far, in its volume's units, as the show's skylight
    // (22.16 units to the floor), whatever the model's size; the air and
    // the power scattered in it the look's share of the skylight's.
    LightRigSettings withShaft;
    withShaft.keyShaft = 0.5f;
    for (const Model& model : models) {
        const LightParameters key = lightRigFor(model.sphere, withShaft).key;
        EXPECT_TRUE(key.hasVolume) << model.name;
        EXPECT_EQ(key.tau, 0.01f) << model.name;
        EXPECT_EQ(key.phi, skylightPhi / 2) << model.name;
        EXPECT_EQ(key.phi, lightRigFor(models[1].sphere, withShaft).key.phi) << model.name;
        const double throwToCentre = glm::length(glm::dvec3(key.position) - glm::dvec3(model.sphere.centre));
        EXPECT_NEAR(throwToCentre / key.volumeScale, 22.16, 0.01) << model.name;
    }
    // The shaft's share stays within 0..1 (a value that is no number: the
    // default, clear air); at 0 the air is clear.
    const struct {
        float given;
        bool shaft;
        std::int32_t phi;
    } shares[] = {{0.0f, false, 0}, {-1.0f, false, 0}, {2.0f, true, skylightPhi}, {std::nanf(""), false, 0}};
    for (const auto& share : shares) {
        LightRigSettings settings;
        settings.keyShaft = share.given;
        const LightParameters key = lightRigFor(models[1].sphere, settings).key;
        EXPECT_EQ(key.hasVolume, share.shaft) << share.given;
        EXPECT_EQ(key.phi, share.phi) << share.given;
    }
    // Also for a sphere that cannot be framed: a finite scale above zero.
    const LightParameters unframable = lightRigFor(ModelSphere{}, withShaft).key;
    EXPECT_TRUE(std::isfinite(unframable.volumeScale));
    EXPECT_GT(unframable.volumeScale, 0.0f);
}

TEST(LightRig, EachFillIsDimmerThanTheKeyAndLightsItsDarkSide)
{
    for (const Model& model : models) {
        const LightRig rig = lightRigFor(model.sphere);
        const double keyAtCentre = rig.key.energy.x * attenuation(rig.key, reachOf(rig.key, model.sphere).centre);
        const glm::dvec3 centre(model.sphere.centre);
        const glm::dvec3 toKey = glm::dvec3(rig.key.position) - centre;
        for (const LightParameters& fill : rig.fills) {
            const double fillAtCentre = fill.energy.x * attenuation(fill, reachOf(fill, model.sphere).centre);
            EXPECT_LT(fill.energy.x, rig.key.energy.x) << model.name;
            EXPECT_LT(fillAtCentre, 0.6 * keyAtCentre) << model.name;
            EXPECT_GT(fillAtCentre, 0.0) << model.name;
            // Across the model from the key, seen from above.
            const glm::dvec3 toFill = glm::dvec3(fill.position) - centre;
            EXPECT_GT(degreesBetween({toFill.x, 0.0, toFill.z}, {toKey.x, 0.0, toKey.z}), 90.0) << model.name;
            EXPECT_GT(glm::length(toFill), model.sphere.radius) << model.name << ": inside the model";
        }
        // One on each side.
        const glm::dvec3 a = glm::dvec3(rig.fills[0].position) - centre;
        const glm::dvec3 b = glm::dvec3(rig.fills[1].position) - centre;
        EXPECT_LT(glm::cross(toKey, a).y * glm::cross(toKey, b).y, 0.0) << model.name;
    }
}

TEST(LightRig, EveryValueIsFiniteWhateverTheSphereAndSettings)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const ModelSphere spheres[] = {
        {{0.0f, 0.0f, 0.0f}, 0.0f},  {{1.0f, 2.0f, 3.0f}, -1.0f}, {{1.0f, 2.0f, 3.0f}, nan},
        {{1.0f, 2.0f, 3.0f}, inf},   {{nan, 0.0f, 0.0f}, 1.0f},   {{0.0f, inf, 0.0f}, 1.0f},
        {{0.0f, 0.0f, 0.0f}, 0.004f}, {{0.0f, 0.0f, 0.0f}, 40000.0f},
    };
    const LightRigSettings oddSettings[] = {
        {}, {nan, nan, nan, nan}, {inf, -inf, inf, -inf}, {720.0f, 120.0f, -1.0f, -1.0f}, {0.0f, -90.0f, 0.0f, 0.0f},
    };
    for (const ModelSphere& sphere : spheres) {
        for (const LightRigSettings& settings : oddSettings) {
            const LightRig rig = lightRigFor(sphere, settings);
            for (const LightParameters* light : {&rig.key, &rig.fills[0], &rig.fills[1]}) {
                ASSERT_TRUE(finite(light->position));
                ASSERT_TRUE(finite(light->energy));
                ASSERT_GE(std::min({light->energy.x, light->energy.y, light->energy.z}), 0.0f);
                ASSERT_TRUE(std::isfinite(light->constant) && std::isfinite(light->linear) && std::isfinite(light->quadratic));
                ASSERT_GT(light->constant, 0.0f);
                ASSERT_GT(light->linear, 0.0f);
                ASSERT_GT(light->quadratic, 0.0f);
            }
            ASSERT_TRUE(finite(rig.key.direction));
            ASSERT_NEAR(glm::length(rig.key.direction), 1.0f, 1e-5f);
            ASSERT_GT(rig.key.cutOff, 0.0f);
            ASSERT_LT(rig.key.outerCutOff, 90.0f);
            // Never straight down, where the shadow view has no heading.
            ASSERT_LT(std::abs(rig.key.direction.y), 0.9962f + 1e-6f);
        }
    }
}
