#include "shell/wayland/SpanTarget.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>

namespace es {

namespace {

// The framebuffer-object entry points, looked up once: desktop OpenGL 3.0 has them all.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC renderbufferStorageMultisample = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;

    template <typename Function>
    static void find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(eglGetProcAddress(name));
    }

    bool load() {
        if (blitFramebuffer) return true;
        find(genFramebuffers, "glGenFramebuffers");
        find(deleteFramebuffers, "glDeleteFramebuffers");
        find(bindFramebuffer, "glBindFramebuffer");
        find(genRenderbuffers, "glGenRenderbuffers");
        find(deleteRenderbuffers, "glDeleteRenderbuffers");
        find(bindRenderbuffer, "glBindRenderbuffer");
        find(renderbufferStorageMultisample, "glRenderbufferStorageMultisample");
        find(framebufferRenderbuffer, "glFramebufferRenderbuffer");
        find(checkFramebufferStatus, "glCheckFramebufferStatus");
        find(blitFramebuffer, "glBlitFramebuffer");
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && genRenderbuffers &&
               deleteRenderbuffers && bindRenderbuffer && renderbufferStorageMultisample &&
               framebufferRenderbuffer && checkFramebufferStatus && blitFramebuffer;
    }
};

FramebufferCalls gl;

}  // namespace

bool SpanTarget::resize(int32_t viewWidth, int32_t viewHeight, int32_t viewSamples) {
    if (framebuffer && viewWidth == width && viewHeight == height && viewSamples == samples)
        return true;
    release();
    if (!gl.load()) return false;
    width = viewWidth;
    height = viewHeight;
    samples = viewSamples;
    gl.genFramebuffers(1, &framebuffer);
    gl.genRenderbuffers(1, &colour);
    gl.genRenderbuffers(1, &depth);
    gl.bindRenderbuffer(GL_RENDERBUFFER, colour);
    // 0 samples is the plain storage of glRenderbufferStorage.
    gl.renderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGB8, width, height);
    gl.bindRenderbuffer(GL_RENDERBUFFER, depth);
    gl.renderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                      height);
    gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) release();
    return complete;
}

void SpanTarget::bind() const { gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer); }

void SpanTarget::present(const ScreenRect& part) const {
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const GLint bottom = height - (part.y + part.height);
    gl.blitFramebuffer(part.x, bottom, part.x + part.width, bottom + part.height, 0, 0, part.width,
                       part.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SpanTarget::release() {
    if (framebuffer) gl.deleteFramebuffers(1, &framebuffer);
    if (colour) gl.deleteRenderbuffers(1, &colour);
    if (depth) gl.deleteRenderbuffers(1, &depth);
    framebuffer = colour = depth = 0;
    width = height = samples = 0;
}

}  // namespace es
