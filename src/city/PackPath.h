// Pack paths: the data folder (which ends with its separator) followed by the pack's file name.
#pragma once

#include "base/Settings.h"

namespace es {

// Writes dataPath + name into out (kPathBufferSize characters); false, with out empty, when the
// result would not fit.
bool packPath(const Settings& settings, const char* name, char (&out)[kPathBufferSize]);

}  // namespace es
