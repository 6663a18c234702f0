// OpenGL 1.1 and GLU for the portable code. On Windows the system headers would pull in the whole
// Win32 API for two calling-convention macros; defining those here keeps shell-free code free of
// it.
#pragma once

#if defined(_WIN32)
#ifndef APIENTRY
#define APIENTRY __stdcall
#define ES_DEFINED_APIENTRY
#endif
#ifndef WINGDIAPI
#define WINGDIAPI __declspec(dllimport)
#define ES_DEFINED_WINGDIAPI
#endif
#ifndef CALLBACK
#define CALLBACK __stdcall
#define ES_DEFINED_CALLBACK
#endif
#endif

#include <GL/gl.h>
#include <GL/glu.h>

#if defined(_WIN32)
#ifdef ES_DEFINED_APIENTRY
#undef APIENTRY
#undef ES_DEFINED_APIENTRY
#endif
#ifdef ES_DEFINED_WINGDIAPI
#undef WINGDIAPI
#undef ES_DEFINED_WINGDIAPI
#endif
#ifdef ES_DEFINED_CALLBACK
#undef CALLBACK
#undef ES_DEFINED_CALLBACK
#endif
#endif
