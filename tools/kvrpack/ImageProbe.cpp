#include "kvrpack/ImageProbe.h"

#include <cstring>

#include "assets/TgaReader.h"
#include "base/TextureLimits.h"
#include "kvrpack/ToolPlatform.h"
#include "shell/linux/CodecErrors.h"

namespace es {

namespace {

std::string jpegFault(const unsigned char* bytes, size_t count) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    cinfo.err = errors.quiet();
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return "";
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(count));
    jpeg_read_header(&cinfo, TRUE);
    std::string fault = sideFault(cinfo.image_width, cinfo.image_height);
    if (fault.empty() && (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK))
        fault = "CMYK JPEG: the saver decodes only greyscale and colour JPEGs";
    jpeg_destroy_decompress(&cinfo);
    return fault;
}

std::string pngFault(const unsigned char* bytes, size_t count) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, count)) return "";
    const std::string fault = sideFault(image.width, image.height);
    png_image_free(&image);
    return fault;
}

}  // namespace

bool probeTga(std::istream& stream, ToolPlatform& platform, ImageSize& size, std::string& failure) {
    platform.clear();
    TextureEntry texture;
    if (!readTga(texture, &stream)) {
        failure =
            platform.messages.empty() ? "the TGA image cannot be read" : platform.firstMessage();
        return false;
    }
    size.width = texture.width;
    size.height = texture.height;
    return true;
}

bool probePicture(const unsigned char* bytes, size_t count, ToolPlatform& platform, ImageSize& size,
                  std::string& failure) {
    DecodedPicture picture;
    if (count > 0xFFFFFFFFu ||
        !platform.decodePicture(bytes, static_cast<uint32_t>(count), picture)) {
        failure = pictureFault(bytes, count);
        if (failure.empty()) failure = "the picture cannot be decoded";
        return false;
    }
    size.width = static_cast<uint32_t>(picture.width);
    size.height = static_cast<uint32_t>(picture.height);
    platform.releasePicture(picture);
    return true;
}

std::string sideFault(uint32_t width, uint32_t height) {
    const std::string size = std::to_string(width) + " × " + std::to_string(height) + " pixels: ";
    if (width == 0 || height == 0) return size + "an image without pixels";
    const bool wide = width > kMaxTextureSide, tall = height > kMaxTextureSide;
    if (!wide && !tall) return "";
    return size +
           (wide && tall ? "wider and taller"
            : wide       ? "wider"
                         : "taller") +
           " than the " + std::to_string(kMaxTextureSide) + " the saver draws";
}

std::string pictureFault(const unsigned char* bytes, size_t count) {
    const std::string kind = pictureKind(bytes, count);
    if (kind == "jpg") return jpegFault(bytes, count);
    if (kind == "png") return pngFault(bytes, count);
    return "";
}

const char* pictureKind(const unsigned char* bytes, size_t count) {
    static const unsigned char jpeg[3] = {0xFF, 0xD8, 0xFF};
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (count >= sizeof jpeg && std::memcmp(bytes, jpeg, sizeof jpeg) == 0) return "jpg";
    if (count >= sizeof png && std::memcmp(bytes, png, sizeof png) == 0) return "png";
    return "";
}

}  // namespace es
