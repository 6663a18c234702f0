#include "shell/linux/LinuxPlatform.h"

#include <time.h>

#include <cstring>
#include <new>

#include <jerror.h>

#include "shell/linux/BitmapTable.h"
#include "shell/linux/CodecErrors.h"

namespace es {

namespace {

// Picture buffers: blue, green, red, unused, the first row the picture's bottom row.
bool acceptedSize(uint32_t width, uint32_t height, uint32_t maxSide) {
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide;
}

// A valid picture that does not fit in memory says so, as the TGA reader does.
void reportNoMemory() {
    platform().messageBox("Could not allocate memory for image", "ERROR", MessageOwner::None);
}

unsigned char* allocatePicture(uint32_t width, uint32_t height) {
    unsigned char* bits = new (std::nothrow) unsigned char[static_cast<size_t>(width) * height * 4];
    if (!bits) {
        reportNoMemory();
    }
    return bits;
}

// libjpeg's own memory running out is reported like the picture buffer's.
[[noreturn]] void jpegError(j_common_ptr cinfo) {
    if (cinfo->err->msg_code == JERR_OUT_OF_MEMORY) {
        reportNoMemory();
    }
    jpegFail(cinfo);
}

// Silent, except that scan data ending before the last row (the file's end, or a marker where
// data should be) fails the picture instead of decoding grey rows.
void jpegMessage(j_common_ptr cinfo, int level) {
    const int code = cinfo->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) {
        jpegFail(cinfo);
    }
}

bool decodeJpeg(const unsigned char* bytes, uint32_t count, uint32_t maxSide, DecodedPicture& out) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    cinfo.err = errors.quiet();
    errors.manager.error_exit = jpegError;
    errors.manager.emit_message = jpegMessage;
    unsigned char* volatile bits = nullptr;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete[] bits;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, count);
    jpeg_read_header(&cinfo, TRUE);
    // Refused before the decoder sets up buffers of the claimed size.
    if (!acceptedSize(cinfo.image_width, cinfo.image_height, maxSide)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    const uint32_t width = cinfo.output_width;
    const uint32_t height = cinfo.output_height;
    bits = allocatePicture(width, height);
    if (!bits) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < height) {
        // The decoder gives the top row first; the picture buffer wants it last.
        JSAMPROW row = bits + static_cast<size_t>(height - 1 - cinfo.output_scanline) * width * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out.width = static_cast<int32_t>(width);
    out.height = static_cast<int32_t>(height);
    out.bits = bits;
    out.handle = bits;
    return true;
}

struct PngSource {
    const unsigned char* bytes;
    size_t count;
    size_t position;
};

void pngRead(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->count - source->position) {
        png_error(png, "picture data ends early");
    }
    std::memcpy(data, source->bytes + source->position, length);
    source->position += length;
}

bool decodePng(const unsigned char* bytes, uint32_t count, uint32_t maxSide, DecodedPicture& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngDrop);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    PngSource source{bytes, count, 0};
    unsigned char* volatile bits = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete[] bits;
        delete[] rows;
        return false;
    }
    if (!info) {
        png_error(png, "no memory");
    }
    png_set_read_fn(png, &source, pngRead);
    png_set_user_limits(png, maxSide, maxSide);
    // Text, colour profiles and the other metadata no texture shows are skipped unread: libpng
    // would allocate what their length fields claim (a few bytes can ask for a gigabyte) before
    // finding that the picture holds far less.
    static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0pCAL\0sCAL\0eXIf";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 8);
    png_read_info(png, info);
    // Every colour type to 8-bit blue, green, red, alpha.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        png_error(png, "unexpected row layout");
    }
    bits = allocatePicture(width, height);
    if (!bits) {
        png_error(png, "no memory");
    }
    rows = new (std::nothrow) png_bytep[height];
    if (!rows) {
        reportNoMemory();
        png_error(png, "no memory");
    }
    for (uint32_t y = 0; y < height; ++y) {
        rows[y] = bits + static_cast<size_t>(height - 1 - y) * width * 4;
    }
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    delete[] rows;

    // A picture renders onto a cleared target: see-through parts come out dark, in proportion.
    const size_t pixelCount = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < pixelCount; ++i) {
        unsigned char* p = bits + i * 4;
        const unsigned alpha = p[3];
        if (alpha != 255) {
            for (int c = 0; c < 3; ++c) {
                p[c] = static_cast<unsigned char>((p[c] * alpha + 127) / 255);
            }
        }
    }
    out.width = static_cast<int32_t>(width);
    out.height = static_cast<int32_t>(height);
    out.bits = bits;
    out.handle = bits;
    return true;
}

timespec now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

}  // namespace

void LinuxPlatform::requestQuit() { quitRequested = true; }

void LinuxPlatform::messageBox(const char* text, const char* caption, MessageOwner) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

bool LinuxPlatform::loadBitmap(int id, BitmapImage& out) {
    out = BitmapImage{};
    const EmbeddedBitmap* file = findBitmap(id);
    if (!file) {
        return false;
    }
    // Decoded for this load alone; releaseBitmap frees the pixels.
    DecodedBitmap* bitmap = new (std::nothrow) DecodedBitmap;
    if (!bitmap || !decodeBmp(file->bytes, file->count, *bitmap)) {
        delete bitmap;
        return false;
    }
    out.width = bitmap->width;
    out.height = bitmap->height;
    out.rgb = bitmap->rgb.data();
    out.handle = bitmap;
    return true;
}

void LinuxPlatform::releaseBitmap(BitmapImage& image) {
    delete static_cast<DecodedBitmap*>(image.handle);
    image = BitmapImage{};
}

bool LinuxPlatform::decodePicture(const unsigned char* bytes, uint32_t count, DecodedPicture& out) {
    out = DecodedPicture{};
    if (!bytes) {
        return false;
    }
    if (count >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return decodeJpeg(bytes, count, maxPictureSide, out);
    }
    if (count >= 8 && png_sig_cmp(bytes, 0, 8) == 0) {
        return decodePng(bytes, count, maxPictureSide, out);
    }
    return false;
}

void LinuxPlatform::releasePicture(DecodedPicture& picture) {
    delete[] static_cast<unsigned char*>(picture.handle);
    picture = DecodedPicture{};
}

bool LinuxPlatform::queryCounter(int64_t& count, int64_t& frequency) {
    const timespec ts = now();
    count = static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    frequency = 1000000000;
    return true;
}

uint32_t LinuxPlatform::milliseconds() {
    const timespec ts = now();
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000 +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000);
}

}  // namespace es
