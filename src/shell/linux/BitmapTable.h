// The program's bitmap resources on Linux: BMP files embedded in the binary (es_embedded_bitmaps
// registers 106 and 107 when a program links it), decoded once into RGB rows, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace es {

struct DecodedBitmap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<unsigned char> rgb;
};

// Decodes an uncompressed 24-bit BMP file (bottom-up or top-down rows).
bool decodeBmp(const unsigned char* bytes, size_t count, DecodedBitmap& out);
// Decodes the BMP and enters it as resource `id`, replacing an earlier one; false (and nothing
// entered) when the bytes are not such a BMP.
bool registerBitmap(int id, const unsigned char* bmpBytes, size_t count);
// The entered bitmap `id`, or null.
const DecodedBitmap* findBitmap(int id);

}  // namespace es
