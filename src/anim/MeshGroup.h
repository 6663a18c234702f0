// One model group's draw record: a material and a run of triangles in the index array.
#pragma once

#include <cstdint>

namespace es {

struct MeshGroup {
    int8_t material = -1;  // index into the mesh's materials, -1 for none
    uint16_t numTriangles = 0;
    uint32_t firstIndex = 0;  // position in the index array of the group's first index
};

}  // namespace es
