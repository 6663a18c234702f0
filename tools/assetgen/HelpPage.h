// The help page "readme.htm" that the settings dialog's Help button opens.
#pragma once

#include <string>

namespace es {

std::string helpPage();

}  // namespace es
