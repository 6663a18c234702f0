// Build steps that fail record a short reason for the shells to print, then return false.
#pragma once

namespace es {

inline bool fail(const char*& slot, const char* reason) {
    slot = reason;
    return false;
}

}  // namespace es
