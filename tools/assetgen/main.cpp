// assetgen: makes the shipped data from nothing but this code.
//   assetgen DATA_DIR RESOURCE_DIR   writes the packs and help page, the resource pictures and
//                                    the theme icons
//   assetgen --preview DATA_DIR OUT  renders the packs in DATA_DIR from several views into OUT
//                                    (one PPM per view, named after the view)
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assetgen/DragonRig.h"
#include "world/DragonClip.h"
#include "assetgen/Image.h"
#include "assetgen/MeshBuilder.h"
#include "assetgen/PackViewer.h"
#include "assetgen/Packs.h"
#include "assetgen/ThemeIcons.h"
#include "base/platform.h"
#include "shell/linux/LinuxPlatform.h"

namespace {

bool writePpm(const std::string& path, const es::Image& image) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", image.width, image.height);
    bool ok = std::fwrite(image.pixels.data(), 1, image.pixels.size(), file) == image.pixels.size();
    return std::fclose(file) == 0 && ok;
}

int preview(const std::string& dataDir, const std::string& outDir) {
    using es::vec3;
    es::PackViewer viewer;
    if (!viewer.open(dataDir, 320, 240)) return 1;
    bool ok = true;
    auto shot = [&](const std::string& name) {
        ok = writePpm(outDir + "/" + name + ".ppm", viewer.snapshot()) && ok;
    };
    // The played clips at their start, a third and two thirds in, from the side and from above.
    const int32_t clips[4] = {1, 3, 5, 8};
    const es::Vec3 at = vec3(0, 100, 0);
    for (int32_t clip : clips) {
        const es::DragonClip& range = es::dragonClips[clip];
        for (int32_t k = 0; k < 3; ++k) {
            int32_t frame = range.firstFrame + (range.lastFrame - range.firstFrame) * k / 3;
            std::string name = "clip" + std::to_string(clip) + "_f" + std::to_string(frame);
            viewer.begin(vec3(-19, 101, 2), at, true);
            viewer.drawDragon(at, 0.0f, clip, clip, frame);
            shot(name + "_side");
            viewer.begin(vec3(0, 122, -0.5f), at, true);
            viewer.drawDragon(at, 0.0f, clip, clip, frame);
            shot(name + "_top");
            viewer.begin(vec3(-12, 104, 14), at, true);
            viewer.drawDragon(at, 0.0f, clip, clip, frame);
            shot(name + "_front");
        }
    }
    // Every other clip half way through, from the side.
    for (int32_t clip = 0; clip < es::kDragonClipCount; ++clip) {
        if (clip == 1 || clip == 3 || clip == 5 || clip == 8) continue;
        const es::DragonClip& range = es::dragonClips[clip];
        int32_t frame = (range.firstFrame + range.lastFrame) / 2;
        viewer.begin(vec3(-19, 103, 4), at, true);
        viewer.drawDragon(at, 0.0f, clip, clip, frame);
        shot("other" + std::string(clip < 10 ? "0" : "") + std::to_string(clip) + "_f" +
             std::to_string(frame));
    }
    for (int32_t skin = 0; skin < viewer.dragonTextureCount; ++skin) {
        viewer.begin(vec3(10, 108, -12), at, true);
        viewer.drawDragon(at, 0.0f, skin, 3, 190);
        shot("skin" + std::to_string(skin));
    }
    // The head close up, and the wings from below (their membranes have two faces).
    viewer.begin(vec3(-3.5f, 101.5f, 6.5f), vec3(0, 101.2f, 4.2f), true);
    viewer.drawDragon(at, 0.0f, 0, 8, 700);
    shot("head");
    viewer.begin(vec3(-4.5f, 102.5f, 3.5f), vec3(0, 101.2f, 3.0f), true);
    viewer.drawDragon(at, 0.0f, 3, 9, 860);
    shot("head_roar");
    viewer.begin(vec3(3, 88, -6), at, true);
    viewer.drawDragon(at, 0.0f, 3, 3, 200);
    shot("below");
    viewer.begin(vec3(0, 650, 420), vec3(0, 0, 0), false);
    viewer.drawCity();
    shot("city_above");
    viewer.begin(vec3(0, 6, -330), vec3(0, 30, -100), false);
    viewer.drawCity();
    viewer.drawDragon(vec3(0, 40, -270), 200.0f, 1, 1, 60);
    shot("city_street");
    viewer.begin(vec3(-250, 60, -250), vec3(120, 60, 130), true);
    viewer.drawCity();
    shot("city_fog");
    viewer.begin(vec3(0, 30, 0), vec3(300, 350, 200), false);
    viewer.drawCity();
    shot("sky");
    viewer.begin(vec3(120, 30, 40), vec3(160, 0, 0), false);
    viewer.drawCity();
    shot("river");
    viewer.release();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The saver's readers report through the platform; pictures are decoded by it.
    static es::LinuxPlatform platform;
    es::setPlatform(&platform);
    if (argc == 4 && std::strcmp(argv[1], "--preview") == 0) return preview(argv[2], argv[3]);
    if (argc != 3) {
        std::fprintf(
            stderr,
            "usage: assetgen DATA_DIR RESOURCE_DIR\n       assetgen --preview DATA_DIR OUT_DIR\n");
        return 2;
    }
    return es::generateAll(argv[1], argv[2]) && es::writeThemeIcons(argv[2]) ? 0 : 1;
}
