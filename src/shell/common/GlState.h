// The OpenGL state every shell sets once its context is current, and the viewport set-up. The
// scene replaces the projection every frame; the light is the scene's own set-up.
#pragma once

#include <cstdint>

namespace es {

// Smooth shading, the grey clear colour, depth test, colour-tracking material, the light (while
// the modelview matrix is still the identity) and perspective-correct texturing. The caller then
// builds the scene.
void setupGlState();

// The viewport over the whole target and a first projection.
void setupViewport(int32_t width, int32_t height);

}  // namespace es
