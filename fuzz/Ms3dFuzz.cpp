// The MS3D reader on arbitrary bytes.
#include <cstdint>
#include <sstream>
#include <string>

#include "assets/Ms3dModel.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    es::fuzz::quietPlatform();
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    es::Ms3dModel model;
    if (model.read(stream)) {
        // Every index the reader accepted must lie inside its array.
        for (uint16_t i = 0; i < model.numTriangles; ++i)
            for (uint16_t v : model.triangles[i].vertexIndices)
                if (v >= model.numVertices) __builtin_trap();
        for (uint16_t g = 0; g < model.numGroups; ++g)
            for (uint16_t k = 0; k < model.groups[g].numTriangles; ++k)
                if (model.groups[g].triangleIndices[k] >= model.numTriangles) __builtin_trap();
    }
    model.release();
    return 0;
}
