// The three kinds of kvrpack import; each takes the model (or, for a sky, possibly none), the
// options and the output, and returns the exit code.
#pragma once

#include <string>

#include "kvrpack/ImportSource.h"

namespace es {

int importCity(const std::string& model, const ImportOptions& options, const std::string& out,
               ToolPlatform& platform);
int importSky(const std::string& model, const ImportOptions& options, const std::string& out,
              ToolPlatform& platform);
int importDragon(const std::string& model, const ImportOptions& options, const std::string& out,
                 ToolPlatform& platform);

}  // namespace es
