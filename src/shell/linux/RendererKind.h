// Whether the OpenGL the front end was given draws in hardware or on the processor: a software
// renderer pays for every pixel, so what multiplies the fill cost is left off there.
#pragma once

namespace es {

enum class RendererKind { Hardware, Software };

// From GL_RENDERER, read with a context current: Mesa's llvmpipe, softpipe and the classic
// software rasterizer, and the software renderers of other vendors, are Software; anything else
// (and no string at all) is Hardware.
RendererKind rendererKind(const char* glRenderer);

// The same for the current context.
RendererKind currentRendererKind();

}  // namespace es
