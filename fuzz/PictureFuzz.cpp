// The Linux JPEG and PNG decoders on arbitrary bytes.
#include <cstdint>

#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    es::fuzz::QuietPlatform& platform = es::fuzz::quietPlatform();
    es::DecodedPicture picture;
    if (platform.decodePicture(data, static_cast<uint32_t>(size), picture)) {
        // Touch the last pixel: the buffer must hold width x height of them.
        const size_t last = (static_cast<size_t>(picture.width) * picture.height - 1) * 4;
        picture.bits[last + 3] ^= 1;
        platform.releasePicture(picture);
    }
    return 0;
}
