#include "scene/CameraDirector.h"

#include "base/math/Matrix4.h"
#include "base/Random.h"
#include "base/gl.h"
#include "city/BuildingBox.h"
#include "city/City.h"
#include "world/Dragon.h"
#include "world/World.h"

namespace es {

namespace {

// Squared distance within which a roof or ground spot counts as near the dragon (about 12.2
// units): small enough that the searches usually try all their candidates.
constexpr double kNearSquared = 150.0;
constexpr int kSpotAttempts = 20;

float drawOffset(int32_t modulus, int32_t bias) {
    return static_cast<float>(es::rand() % modulus - bias);
}

}  // namespace

void CameraDirector::update(double dt, const World& world) {
    const City& city = *world.city;

    cutGrace -= dt;
    modeTimer -= dt;
    if (modeTimer < 0.0f) cut(world);
    setDesiredView(dt, world.dragons[dragonIndex]);

    if (cutGrace <= 0.0f) {
        for (int32_t i = 0; i < city.buildingCount; ++i) {
            if (insideBuilding(city.buildings[i], eye)) {
                modeTimer = -1.0f;
                break;
            }
        }
    }

    const float k = 5.0f * static_cast<float>(dt);
    eye += (desiredEye - eye) * k;
    lookAt += (desiredLookAt - lookAt) * k;
    up += (desiredUp - up) * k;

    gluLookAt(eye.x, eye.y, eye.z, lookAt.x, lookAt.y, lookAt.z, up.x, up.y, up.z);
}

void CameraDirector::cut(const World& world) {
    const City& city = *world.city;
    mode = static_cast<CameraMode>(es::rand() % kCameraModeCount);
    modeTimer = static_cast<float>((es::rand() % 10) + 10.0);
    cutGrace = 1.0f;
    dragonIndex = es::rand() % world.dragonCount;
    const Vec3 p = world.dragons[dragonIndex].position;

    switch (mode) {
        case CameraMode::Orbit:
            orbitAngles.z = drawOffset(720, 360);
            orbitAngles.y = drawOffset(720, 360);
            orbitAngles.x = drawOffset(720, 360);
            orbitRates.z = drawOffset(40, 20);
            orbitRates.y = drawOffset(40, 20);
            orbitRates.x = drawOffset(40, 20);
            break;
        case CameraMode::Rooftop:
            // A city without buildings has no roof to stand on: the camera stays put.
            if (city.buildingCount <= 0) {
                desiredEye = eye;
                break;
            }
            for (int attempt = 0; attempt < kSpotAttempts; ++attempt) {
                const BuildingBox& b = city.buildings[es::rand() % city.buildingCount];
                desiredEye.set(b.centre.x, static_cast<float>(b.max.y + 5.0), b.centre.z);
                if (distanceSquared(desiredEye, p) <= kNearSquared) break;
            }
            eye = desiredEye;
            break;
        case CameraMode::GroundSpot:
            for (int attempt = 0; attempt < kSpotAttempts; ++attempt) {
                const float z = drawOffset(800, 400);
                const float x = drawOffset(800, 400);
                desiredEye.set(x, 25.0f, z);
                eye = desiredEye;
                if (distanceSquared(desiredEye, p) <= kNearSquared) break;
            }
            break;
        case CameraMode::Rider:
        case CameraMode::HeadOn: break;
    }

    for (int32_t i = 0; i < city.buildingCount; ++i) {
        const BuildingBox& b = city.buildings[i];
        if (insideBuilding(b, desiredEye)) desiredEye.y = static_cast<float>(b.max.y + 5.0);
    }
}

void CameraDirector::setDesiredView(double dt, const Dragon& dragon) {
    const Vec3 p = dragon.position;
    const Vec3 h = dragon.direction;
    switch (mode) {
        case CameraMode::Rider: {
            Vec3 offset;
            offset.set(0.0f, 4.0f, -1.0f);
            desiredEye = p + rotateVector(dragon.orientation, offset);
            desiredLookAt = p + h * 15.0;
            break;
        }
        case CameraMode::HeadOn: {
            Vec3 offset;
            offset.set(0.0f, 2.0f, 0.0f);
            desiredEye = p + rotateVector(dragon.orientation, offset) + h * 25.0;
            desiredLookAt = p - h * 15.0;
            break;
        }
        case CameraMode::Orbit: {
            orbitAngles += orbitRates * dt;
            Vec3 offset;
            offset.set(0.0f, 0.0f, 40.0f);
            offset.rotateEuler(orbitAngles.x, orbitAngles.y, orbitAngles.z);
            desiredEye = p + offset;
            desiredLookAt = p + h * 15.0;
            break;
        }
        case CameraMode::Rooftop:
        case CameraMode::GroundSpot: desiredLookAt = p - h * 15.0; break;
    }
}

}  // namespace es
