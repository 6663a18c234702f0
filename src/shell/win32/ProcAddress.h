// Entry points looked up at run time, for functions that older systems lack.
#pragma once

#include <windows.h>

namespace es {

// GetProcAddress's result as the entry point's own pointer type; null when the module lacks it.
template <typename Function>
Function procAddress(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace es
