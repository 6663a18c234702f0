// The program's bitmap resources on Linux: BMP files embedded in the binary (es_embedded_bitmaps
// registers 106 and 107 when a program links it). Each is decoded into RGB rows, top row first,
// only when it is loaded, so that a program keeps no pixels of bitmaps it does not show.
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

// A registered BMP file: its bytes, which stay where they were registered from.
struct EmbeddedBitmap {
    const unsigned char* bytes = nullptr;
    size_t count = 0;
};

// Decodes an uncompressed 24-bit BMP file (bottom-up or top-down rows).
bool decodeBmp(const unsigned char* bytes, size_t count, DecodedBitmap& out);
// Enters the BMP as resource `id`, replacing an earlier one; false (and nothing entered) when the
// bytes are not such a BMP. The bytes must outlive every use of the entry.
bool registerBitmap(int id, const unsigned char* bmpBytes, size_t count);
// The entered bitmap `id`, or null.
const EmbeddedBitmap* findBitmap(int id);

}  // namespace es
