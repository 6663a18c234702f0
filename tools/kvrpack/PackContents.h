// What a pack holds, read in the order and with the readers the saver's loading uses, but without
// OpenGL: the model, then each texture entry's size.
#pragma once

#include <string>
#include <vector>

#include "assets/Ms3dModel.h"
#include "assets/PackFile.h"
#include "kvrpack/ImageProbe.h"

namespace es {

struct ToolPlatform;

struct TextureInfo {
    uint32_t index = 0;  // material index; the pack entry is index + 1
    uint32_t type = 0;
    uint32_t alphaMode = 0;
    ImageSize size;
};

// Reads entry `index` whole; false when it lies outside the file.
bool entryBytes(PackFile& pack, int32_t index, std::vector<unsigned char>& bytes);
// "entry N lies outside the file".
std::string entryOutside(int32_t index);
// Reads the model and every texture's size from an open pack; false at the first entry the saver
// would fail on, with `failure` naming the entry and giving the reader's message (or, where the
// saver shows none, the fault). Where the reader's message is general, `detail` (when given) names
// the entry and the header values it refused.
bool readContents(PackFile& pack, ToolPlatform& platform, Ms3dModel& model,
                  std::vector<TextureInfo>& textures, std::string& failure,
                  std::string* detail = nullptr);

}  // namespace es
