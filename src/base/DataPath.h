// The data folder and the pack paths under it: the folder ends with its separator, a pack's path
// is the folder followed by the pack's file name.
#pragma once

#include <cstddef>

#include "base/Settings.h"

namespace es {

// Makes a path end with the separator: an empty text becomes the separator alone. False, and the
// path unchanged, when the separator would not fit the buffer.
bool endWithSeparator(char* path, size_t size);

// Writes dataPath + name into out (kPathBufferSize characters); false, with out empty, when the
// result would not fit.
bool packPath(const Settings& settings, const char* name, char (&out)[kPathBufferSize]);

}  // namespace es
