// The conversions that make an image the saver shows as other programs do, shared by create and
// import: TGA images rewritten bottom to top, left to right without an image ID or origin, PNG
// images turned into TGA entries, JPEG densities set to 96 dpi, each change reported on stdout,
// and a warning for sides that are not powers of two.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace es {

struct ToolPlatform;

// `bytes` holds an image file and `type` the entry kind its name asks for (kEntryTga for a TGA,
// kEntryCompressed for a JPEG or PNG). On success `bytes` and `type` are the entry to store.
// Returns the exit code; failures are reported under `label`.
int convertImage(const std::string& label, uint32_t alphaMode, ToolPlatform& platform,
                 std::vector<unsigned char>& bytes, uint32_t& type);

}  // namespace es
