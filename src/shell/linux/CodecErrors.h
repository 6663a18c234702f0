// libjpeg and libpng report through these instead of writing their own lines on stderr: an error
// jumps back to the caller's failure path and a warning is dropped, unless a decoder's own
// message handler turns it into an error.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace es {

// The caller sets the jump point with setjmp(jump) before the first libjpeg call; only plain data
// may live across the jump.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;

    // Quiet handlers on top of libjpeg's defaults, for cinfo.err.
    jpeg_error_mgr* quiet();
};

[[noreturn]] inline void jpegFail(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

inline void jpegDrop(j_common_ptr, int) {}

inline void jpegSilent(j_common_ptr) {}

inline jpeg_error_mgr* JpegErrors::quiet() {
    jpeg_std_error(&manager);
    manager.error_exit = jpegFail;
    manager.emit_message = jpegDrop;
    manager.output_message = jpegSilent;
    return &manager;
}

// For png_create_read_struct and png_create_write_struct: errors jump to png_jmpbuf.
[[noreturn]] inline void pngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

inline void pngDrop(png_structp, png_const_charp) {}

}  // namespace es
