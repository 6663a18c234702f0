#include "assetgen/PackFixture.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <jpeglib.h>

namespace es::test {

bool loadShippedPack(const std::string& name, RecordingPlatform& platform, ShippedPack& pack) {
    setPlatform(&platform);
    PackFile file;
    std::string path = shippedData() + "/" + name;
    if (!file.open(path.c_str())) return false;
    for (uint32_t i = 0; i < file.header.entryCount; ++i) {
        pack.entries.push_back(file.directory[i]);
        unsigned char* buffer = nullptr;
        if (!file.readEntry(static_cast<int32_t>(i), buffer)) return false;
        pack.bytes.emplace_back(buffer, buffer + file.directory[i].size);
        delete[] buffer;
    }
    if (pack.entries.empty()) return false;
    std::string model(pack.bytes[0].begin(), pack.bytes[0].end());
    std::istringstream stream(model);
    return pack.model.read(stream);
}

bool textureInfo(const PackEntry& entry, const std::vector<unsigned char>& bytes,
                 TextureInfo& info) {
    if (entry.type == kEntryTga && bytes.size() >= 18) {
        info.tgaType = bytes[2];
        info.width = bytes[12] | bytes[13] << 8;
        info.height = bytes[14] | bytes[15] << 8;
        info.bitsPerPixel = bytes[16];
        return true;
    }
    if (entry.type != kEntryCompressed) return false;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    bool ok = bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 &&
              jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
    if (ok) {
        info.jpeg = true;
        info.width = cinfo.image_width;
        info.height = cinfo.image_height;
    }
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

}  // namespace es::test
