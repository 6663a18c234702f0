// Whether EGL draws with a software renderer, by the driver's own answer: the device carries
// EGL_MESA_device_software. A driver that cannot name a display's device (no EGL_EXT_device_query)
// is taken for hardware.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace es {

bool eglDeviceIsSoftware(EGLDeviceEXT device);
bool eglDrawsInSoftware(EGLDisplay display);

}  // namespace es
