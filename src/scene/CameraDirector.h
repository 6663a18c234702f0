// The camera director: cuts every 10 to 19 seconds to one of five viewpoints on a randomly chosen
// dragon, eases the eye and the look-at point toward where that viewpoint wants them, keeps the
// camera out of buildings and multiplies the view onto the modelview matrix.
//
// The world holds the director by value, so this header stays light: it only names World and
// Dragon.
#pragma once

#include <cstdint>

#include "base/math/Vec3.h"

namespace es {

struct Dragon;
struct World;

enum class CameraMode : int32_t {
    Rider = 0,       // 4 up and 1 behind the dragon, in its own frame, looking ahead
    HeadOn = 1,      // 25 ahead of the dragon, looking back at it
    Orbit = 2,       // 40 from the dragon, the offset turning at random rates
    Rooftop = 3,     // fixed above a random building's roof, watching the dragon
    GroundSpot = 4,  // fixed at a random spot at height 25, watching the dragon
};

constexpr int32_t kCameraModeCount = 5;

struct CameraDirector {
    Vec3 eye;
    Vec3 lookAt;
    Vec3 up;
    Vec3 desiredEye;
    Vec3 desiredLookAt;
    Vec3 desiredUp;
    Vec3 orbitAngles;  // degrees about x, y, z
    Vec3 orbitRates;   // degrees per second about x, y, z
    float modeTimer;   // seconds to the next cut; it comes when this drops below 0
    CameraMode mode;
    float cutGrace;  // positive during the first second after a cut
    int32_t dragonIndex;

    CameraDirector() {
        eye.set(0.0f, 50.0f, 300.0f);
        lookAt.set(0.0f, 100.0f, 0.0f);
        up.set(0.0f, 1.0f, 0.0f);
        desiredEye.set(0.0f, 50.0f, 300.0f);
        desiredLookAt.set(0.0f, 100.0f, 0.0f);
        desiredUp.set(0.0f, 1.0f, 0.0f);
        orbitAngles.set(0.0f, 0.0f, 0.0f);
        orbitRates.set(0.0f, 0.0f, 0.0f);
        modeTimer = 0.5f;
        mode = CameraMode::Rider;
        cutGrace = 1.0f;
        dragonIndex = 0;
    }

    // One frame: dt is the clamped frame delta in seconds. Needs the world's city and dragons;
    // ends with gluLookAt on the current matrix.
    void update(double dt, const World& world);
    // The cut: a new mode, its time, a new dragon and, for the fixed viewpoints and the orbit,
    // where the camera stands or how it turns; the desired eye is then lifted out of buildings.
    void cut(const World& world);
    // Where the mode wants the eye and the look-at point this frame, following the dragon.
    void setDesiredView(double dt, const Dragon& dragon);
};

}  // namespace es
