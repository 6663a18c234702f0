#include "support/RecordingPlatform.h"

#include <algorithm>

namespace es::test {

void RecordingPlatform::requestQuit() {
    calls.push_back("quit");
    ++quitRequests;
}

void RecordingPlatform::messageBox(const char* text, const char* caption, MessageOwner owner) {
    calls.push_back("message");
    messages.push_back({text, caption, owner});
}

bool RecordingPlatform::loadBitmap(int id, BitmapImage& out) {
    calls.push_back("loadBitmap");
    auto found = bitmaps.find(id);
    if (found == bitmaps.end()) {
        return false;
    }
    SuppliedImage& image = found->second;
    out.width = image.width;
    out.height = image.height;
    out.rgb = image.pixels.data();
    out.handle = &image;
    ++outstandingBitmaps;
    return true;
}

void RecordingPlatform::releaseBitmap(BitmapImage& image) {
    calls.push_back("releaseBitmap");
    if (image.handle) {
        --outstandingBitmaps;
    }
    image = BitmapImage{};
}

bool RecordingPlatform::decodePicture(const unsigned char* bytes, uint32_t count,
                                      DecodedPicture& out) {
    calls.push_back("decodePicture");
    decodedInputs.emplace_back(bytes, bytes + count);
    bool decoded = false;
    if (pictureDecoder) {
        decoded = pictureDecoder->decodePicture(bytes, count, out);
    } else if (hasPicture) {
        out.width = picture.width;
        out.height = picture.height;
        // The caller converts the pixels in place, so each decoding gets its own copy.
        out.bits = new unsigned char[picture.pixels.size()];
        std::copy(picture.pixels.begin(), picture.pixels.end(), out.bits);
        out.handle = out.bits;
        decoded = true;
    }
    if (decoded) {
        ++outstandingPictures;
    }
    return decoded;
}

void RecordingPlatform::releasePicture(DecodedPicture& picture) {
    calls.push_back("releasePicture");
    if (picture.bits || picture.handle) {
        --outstandingPictures;
    }
    if (pictureDecoder) {
        pictureDecoder->releasePicture(picture);
        return;
    }
    delete[] static_cast<unsigned char*>(picture.handle);
    picture = DecodedPicture{};
}

bool RecordingPlatform::queryCounter(int64_t& count, int64_t& freq) {
    calls.push_back("queryCounter");
    if (!hasCounter) {
        return false;
    }
    count = counter;
    freq = frequency;
    return true;
}

uint32_t RecordingPlatform::milliseconds() {
    calls.push_back("milliseconds");
    return millisecondClock;
}

std::vector<std::string> RecordingPlatform::messageLines() const {
    std::vector<std::string> lines;
    for (const RecordedMessage& m : messages) {
        lines.push_back(m.caption + "|" + m.text);
    }
    return lines;
}

void RecordingPlatform::clear() {
    calls.clear();
    messages.clear();
    quitRequests = 0;
    decodedInputs.clear();
}

}  // namespace es::test
