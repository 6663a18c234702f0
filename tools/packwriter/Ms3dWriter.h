// Writes an `Ms3dModel` as an MS3D binary file, version 4: identifier, version, vertices,
// triangles, groups, materials, the animation values and the joints with their keyframes, exactly
// the fields and order the saver's MS3D reader takes. No comment or extra sections follow the
// joints; they are optional in the format and the saver reads nothing after the joints.
#pragma once

#include <string>
#include <vector>

namespace es {

struct Ms3dModel;

// Writes the model as it is in memory: key times in seconds, angles in radians, `materialIndex`
// and `boneId` -1 stored as 0xFF. The current-time value of the animation section is written as
// 0. Fails (leaving `out` empty) when a section's count is non-zero but its array is null.
bool writeMs3d(const Ms3dModel& model, std::vector<unsigned char>& out);
bool writeMs3dFile(const std::string& path, const Ms3dModel& model);

}  // namespace es
