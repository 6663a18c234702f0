// The sky pack's content: a dome seen from inside and its tiling cloud texture.
#pragma once

#include "assetgen/Image.h"

namespace es {

struct Ms3dModel;

// Radius of the dome in model units; the saver shows the sky at 500 times its size.
constexpr float kSkyRadius = 2.8f;

bool buildSkyModel(Ms3dModel& model);
// "Green Gloomy Sky": heavy green-grey clouds, 512 x 512, tiling in both directions.
Image makeSkyTexture();

}  // namespace es
