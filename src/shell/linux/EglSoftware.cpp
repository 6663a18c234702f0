#include "shell/linux/EglSoftware.h"

#include "shell/linux/ExtensionList.h"

namespace es {

bool eglDeviceIsSoftware(EGLDeviceEXT device) {
    auto queryDeviceString = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(
        eglGetProcAddress("eglQueryDeviceStringEXT"));
    return queryDeviceString &&
           hasExtension(queryDeviceString(device, EGL_EXTENSIONS), "EGL_MESA_device_software");
}

bool eglDrawsInSoftware(EGLDisplay display) {
    auto queryDisplayAttrib = reinterpret_cast<PFNEGLQUERYDISPLAYATTRIBEXTPROC>(
        eglGetProcAddress("eglQueryDisplayAttribEXT"));
    EGLAttrib device = 0;
    return queryDisplayAttrib && queryDisplayAttrib(display, EGL_DEVICE_EXT, &device) && device &&
           eglDeviceIsSoftware(reinterpret_cast<EGLDeviceEXT>(device));
}

}  // namespace es
