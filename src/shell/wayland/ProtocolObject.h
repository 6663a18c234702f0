// Releasing a protocol object the shell may or may not have made: destroyed once, then forgotten,
// so that a second release finds nothing to do.
#pragma once

namespace es {

template <typename Object>
void destroyProtocolObject(Object*& object, void (*destroy)(Object*)) {
    if (object) destroy(object);
    object = nullptr;
}

}  // namespace es
