// The sky pack's content: a dome seen from inside, its tiling cloud texture and the haze at its
// rim.
#pragma once

#include "assetgen/Image.h"

namespace es {

struct Ms3dModel;

// Radius of the dome in model units; the saver shows the sky at kSkyShownScale times its size.
constexpr float kSkyRadius = 2.8f;
constexpr float kSkyShownScale = 500.0f;

// The dome: the cloud deck (material 0) and, round its rim, the horizon haze (material 1).
bool buildSkyModel(Ms3dModel& model);
// "Green Gloomy Sky": heavy green-grey clouds, 512 x 512, tiling in both directions.
Image makeSkyTexture();
// The haze round the dome's rim, 1024 x 64: s once round the dome, t from the haze's top, where it
// shows the clouds, down to the rim, where it is as dark as the far ground.
Image makeHazeTexture(const Image& clouds);

}  // namespace es
