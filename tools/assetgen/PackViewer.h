// Renders the shipped packs offscreen, read back through the saver's own loading code (pack
// reader, MS3D and picture readers, model setup, skeleton and skinned mesh): the title picture is
// drawn with it, and `assetgen --preview` uses it to show every pack from several views. The
// program sets the platform (pictures are decoded through it) before opening a viewer.
#pragma once

#include <cstdint>
#include <string>

#include "anim/Skeleton.h"
#include "anim/SkinnedMesh.h"
#include "base/math/Vec3.h"
#include "assetgen/Image.h"
#include "assets/Ms3dModel.h"
#include "assets/TextureEntry.h"
#include "shell/linux/OffscreenContext.h"

namespace es {

struct PackViewer {
    OffscreenContext context;
    Ms3dModel city;
    TextureEntry* cityTextures = nullptr;
    int32_t cityTextureCount = 0;
    TextureEntry* skyTextures = nullptr;
    int32_t skyTextureCount = 0;
    Ms3dModel sky;
    Skeleton skeleton;
    SkinnedMesh dragon;
    TextureEntry* dragonTextures = nullptr;
    int32_t dragonTextureCount = 0;

    PackViewer() = default;
    PackViewer(const PackViewer&) = delete;
    PackViewer& operator=(const PackViewer&) = delete;
    ~PackViewer() { release(); }

    // Loads c.kvr, b1.kvr and d.kvr from dataDir into a width x height offscreen context.
    bool open(const std::string& dataDir, int32_t width, int32_t height);
    // Clears and sets a 45 degree view as the saver does; with fog the far plane is 600 and the
    // grey fog of the fog background is on, otherwise 3000 and the sky is drawn.
    void begin(Vec3 eye, Vec3 target, bool fog);
    void drawCity();
    // The dragon with the given skin, posed at `frame` of clip `clip`, its root joint at
    // `position`, turned by `yaw` degrees about y (0 faces +z), drawn at the saver's scale.
    void drawDragon(Vec3 position, float yaw, int32_t skin, int32_t clip, int32_t frame);
    Image snapshot() const;
    void release();
};

}  // namespace es
