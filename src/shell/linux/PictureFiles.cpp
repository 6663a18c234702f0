#include "shell/linux/PictureFiles.h"

#include <cstdio>
#include <cstdlib>

#include "shell/linux/CodecErrors.h"

namespace es {

namespace {

bool validPicture(int32_t width, int32_t height) { return width > 0 && height > 0; }

void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void writePngBytes(png_structp png, png_bytep data, png_size_t length) {
    if (std::fwrite(data, 1, length, static_cast<std::FILE*>(png_get_io_ptr(png))) != length) {
        png_error(png, "cannot write the file");
    }
}

void flushPngFile(png_structp png) { std::fflush(static_cast<std::FILE*>(png_get_io_ptr(png))); }

// One PNG through the given sink; libpng reports failures by longjmp back here.
bool writePng(void* sink, png_rw_ptr write, png_flush_ptr flush, const unsigned char* pixels,
              int32_t width, int32_t height, int channels, bool interlaced, bool sRgb) {
    if (!validPicture(width, height)) return false;
    const int colourType = channels == 1   ? PNG_COLOR_TYPE_GRAY
                           : channels == 3 ? PNG_COLOR_TYPE_RGB
                           : channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA
                                           : -1;
    if (colourType < 0) return false;
    // Made before the jump point, so a failure leaves nothing behind.
    std::vector<png_bytep> rows;
    for (int32_t y = 0; y < height; ++y) {
        rows.push_back(const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width * channels));
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngDrop);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, write, flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (sRgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool encodeJpeg(const unsigned char* pixels, int32_t width, int32_t height, int channels,
                const JpegOptions& options, std::vector<unsigned char>& out) {
    out.clear();
    if (!validPicture(width, height) || (channels != 1 && channels != 3)) return false;
    jpeg_compress_struct cinfo;
    JpegErrors errors;
    cinfo.err = errors.quiet();
    // libjpeg keeps this pointing at its current output buffer, which is ours to free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = channels;
    cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    if (options.fullChroma) {
        for (int c = 0; c < cinfo.num_components; ++c) {
            cinfo.comp_info[c].h_samp_factor = 1;
            cinfo.comp_info[c].v_samp_factor = 1;
        }
    }
    if (options.dotsPerInch != 0) {
        cinfo.density_unit = 1;
        cinfo.X_density = options.dotsPerInch;
        cinfo.Y_density = options.dotsPerInch;
    }
    if (options.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<size_t>(cinfo.next_scanline) *
                                                         width * channels);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    out.assign(buffer, buffer + size);
    std::free(buffer);
    return true;
}

bool encodePng(const unsigned char* pixels, int32_t width, int32_t height, int channels,
               bool interlaced, std::vector<unsigned char>& out) {
    out.clear();
    if (writePng(&out, appendPngBytes, nullptr, pixels, width, height, channels, interlaced, false))
        return true;
    out.clear();
    return false;
}

bool writePngFile(const std::string& path, const unsigned char* pixels, int32_t width,
                  int32_t height, int channels) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written =
        writePng(file, writePngBytes, flushPngFile, pixels, width, height, channels, false, true);
    return std::fclose(file) == 0 && written;
}

}  // namespace es
