#include "assetgen/Packs.h"

#include <cstdio>

#include "assetgen/Bitmaps.h"
#include "assetgen/City.h"
#include "assetgen/Dragon.h"
#include "assetgen/HelpPage.h"
#include "assetgen/ImageFiles.h"
#include "assetgen/Sky.h"
#include "assets/Ms3dModel.h"
#include "packwriter/FileBytes.h"
#include "packwriter/Ms3dWriter.h"
#include "packwriter/PackWriter.h"
#include "packwriter/TgaWriter.h"
#include "shell/linux/PictureFiles.h"

namespace es {

bool addTexture(PackWriter& pack, const Image& image, TextureKind kind, uint32_t alphaMode) {
    std::vector<uint8_t> bytes;
    if (kind == TextureKind::Jpeg) {
        // A JFIF density of 96 dots per inch, so that a picture service that sizes by density
        // gives one texel per pixel on a 96 dpi screen.
        JpegOptions options;
        options.quality = 90;
        options.dotsPerInch = 96;
        if (!encodeJpeg(image.pixels.data(), image.width, image.height, image.channels, options,
                        bytes))
            return false;
        pack.add(kEntryCompressed, alphaMode, std::move(bytes));
        return true;
    }
    Image stored = image;
    uint32_t bits = kind == TextureKind::Tga24 ? 24 : 32;
    if (bits == 32 && image.channels == 3) {
        stored = Image(image.width, image.height, 4);
        for (int32_t y = 0; y < image.height; ++y) {
            for (int32_t x = 0; x < image.width; ++x) stored.set(x, y, image.get(x, y), 1.0f);
        }
    }
    if (bits == 24 && image.channels != 3) return false;
    std::vector<uint8_t> rows = stored.bottomUpRows();
    TgaEncoding encoding =
        kind == TextureKind::Tga24 ? TgaEncoding::Uncompressed : TgaEncoding::RunLength;
    if (!writeTga(rows.data(), static_cast<uint32_t>(image.width),
                  static_cast<uint32_t>(image.height), bits, encoding, bytes)) {
        return false;
    }
    pack.add(kEntryTga, alphaMode, std::move(bytes));
    return true;
}

namespace {

// Records the file name a texture would have outside the pack in its material, for other tools.
void nameTexture(Ms3dModel& model, int32_t material, const std::string& name, TextureKind kind) {
    if (material >= model.numMaterials) return;
    std::string file = name + (kind == TextureKind::Jpeg ? ".jpg" : ".tga");
    char* out = model.materials[material].texture;
    std::snprintf(out, sizeof model.materials[material].texture, "%s", file.c_str());
}

bool addModel(PackWriter& pack, const Ms3dModel& model) {
    std::vector<uint8_t> bytes;
    if (!writeMs3d(model, bytes)) return false;
    pack.add(0, 0, std::move(bytes));
    return true;
}

}  // namespace

bool makeDragonPack(std::vector<uint8_t>& out) {
    Ms3dModel model;
    if (!buildDragonModel(model)) return false;
    // One skin per material, in material order, in all three kinds of texture.
    const TextureKind kinds[4] = {TextureKind::Tga24, TextureKind::TgaRle32, TextureKind::Jpeg,
                                  TextureKind::Jpeg};
    std::vector<DragonSkin> skins = makeDragonSkins();
    for (size_t i = 0; i < skins.size(); ++i)
        nameTexture(model, static_cast<int32_t>(i), skins[i].name, kinds[i % 4]);
    PackWriter pack;
    if (!addModel(pack, model)) return false;
    for (size_t i = 0; i < skins.size(); ++i) {
        if (!addTexture(pack, skins[i].image, kinds[i % 4], kAlphaOpaque)) return false;
    }
    return pack.write(out);
}

bool makeCityPack(std::vector<uint8_t>& out) {
    Ms3dModel model;
    if (!buildCityModel(model)) return false;
    std::vector<CityTexture> textures = makeCityTextures();
    for (size_t i = 0; i < textures.size(); ++i) {
        nameTexture(model, static_cast<int32_t>(i), textures[i].name, textures[i].kind);
    }
    PackWriter pack;
    if (!addModel(pack, model)) return false;
    for (const CityTexture& texture : textures) {
        if (!addTexture(pack, texture.image, texture.kind, texture.alphaMode)) return false;
    }
    return pack.write(out);
}

bool makeSkyPack(std::vector<uint8_t>& out) {
    Ms3dModel model;
    if (!buildSkyModel(model)) return false;
    PackWriter pack;
    nameTexture(model, 0, "green gloomy sky", TextureKind::Jpeg);
    nameTexture(model, 1, "horizon haze", TextureKind::Jpeg);
    if (!addModel(pack, model)) return false;
    Image clouds = makeSkyTexture();
    if (!addTexture(pack, clouds, TextureKind::Jpeg, kAlphaOpaque) ||
        !addTexture(pack, makeHazeTexture(clouds), TextureKind::Jpeg, kAlphaOpaque)) {
        return false;
    }
    return pack.write(out);
}

namespace {

bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (writeFileBytes(path, bytes)) return true;
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return false;
}

bool savePack(const std::string& path, bool (*make)(std::vector<uint8_t>&)) {
    std::vector<uint8_t> bytes;
    if (!make(bytes)) {
        std::fprintf(stderr, "assetgen: cannot build %s\n", path.c_str());
        return false;
    }
    return save(path, bytes);
}

}  // namespace

bool generateAll(const std::string& dataDir, const std::string& resourceDir) {
    std::string html = helpPage();
    if (!savePack(dataDir + "/c.kvr", makeCityPack) ||
        !savePack(dataDir + "/b1.kvr", makeSkyPack) ||
        !savePack(dataDir + "/d.kvr", makeDragonPack) ||
        !save(dataDir + "/readme.htm", std::vector<uint8_t>(html.begin(), html.end())) ||
        !save(resourceDir + "/106.bmp", encodeBmp(makeSmokeSprite())) ||
        !save(resourceDir + "/emberspire.ico", encodeIco(makeIconImages()))) {
        return false;
    }
    // The title picture shows the packs just written.
    Image title;
    if (!makeTitlePicture(dataDir, title)) {
        std::fprintf(stderr, "assetgen: cannot render the title picture\n");
        return false;
    }
    return save(resourceDir + "/107.bmp", encodeBmp(title));
}

}  // namespace es
