// How far the pointer may travel before it ends a full-screen show.
#pragma once

namespace es {

// Pointer travel (in pixels, both axes added) that ends the full screen, as the Windows library
// ignores the jitter of a mouse lying on a desk. Every Linux front end ends on the same travel.
constexpr int kMotionTolerance = 3;

}  // namespace es
