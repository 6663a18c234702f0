// The size limit of every image reader and picture decoder, and what each does with a file that
// claims more than it holds. Each case runs in a child process, so that the memory it takes is
// measured (getrusage) on its own, and so that its address space can be capped.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "assets/AssetFixtures.h"
#include "assets/TgaReader.h"
#include "base/TextureLimits.h"
#include "packwriter/TgaWriter.h"
#include "shell/linux/LinuxPlatform.h"
#include "shell/linux/PictureFiles.h"
#include "support/RecordingPlatform.h"

namespace {

using Bytes = std::vector<unsigned char>;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

struct Outcome {
    bool accepted = false;
    long addedKb = 0;     // peak resident memory the work added to the process
    std::string message;  // "caption|text" of the first message box, or ""
};

// Runs `work` in a child process; with `room` > 0 the child's address space is capped at what it
// already has plus `room` bytes.
Outcome inChild(const std::function<bool()>& work, size_t room = 0) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        if (room > 0) {
            unsigned long pages = 0;
            std::FILE* statm = std::fopen("/proc/self/statm", "r");
            if (!statm || std::fscanf(statm, "%lu", &pages) != 1) _exit(2);
            std::fclose(statm);
            const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + room;
            const rlimit cap{limit, limit};
            if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(2);
        }
        es::test::RecordingPlatform recorder;
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const bool accepted = work();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const std::vector<std::string> lines = recorder.messageLines();
        const std::string report = std::string(accepted ? "1 " : "0 ") +
                                   std::to_string(after.ru_maxrss - before.ru_maxrss) + " " +
                                   (lines.empty() ? "" : lines.front());
        const bool written =
            write(pipeEnds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        _exit(written ? 0 : 2);
    }
    close(pipeEnds[1]);
    std::string report;
    char chunk[256];
    for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) report.append(chunk, n);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child process failed";
    Outcome outcome;
    std::istringstream in(report);
    in >> outcome.accepted >> outcome.addedKb;
    in.get();
    std::getline(in, outcome.message);
    return outcome;
}

// The real writers' files, then patched where a case needs a file no writer makes.
Bytes tga(uint32_t width, uint32_t height, uint32_t bits, es::TgaEncoding encoding) {
    Bytes out;
    EXPECT_TRUE(es::writeTga(Bytes(size_t{width} * height * bits / 8, 90).data(), width, height,
                             bits, encoding, out));
    return out;
}

Bytes tgaClaiming(uint16_t width, uint16_t height, es::TgaEncoding encoding) {
    Bytes out = tga(1, 1, 24, encoding);
    es::test::putU16(out, 12, width);
    es::test::putU16(out, 14, height);
    return out;
}

Bytes png(int32_t width, int32_t height) {
    Bytes out;
    EXPECT_TRUE(
        es::encodePng(Bytes(size_t(width) * height, 77).data(), width, height, 1, false, out));
    return out;
}

Bytes jpeg(int32_t width, int32_t height, bool progressive = false) {
    es::JpegOptions options;
    options.progressive = progressive;
    Bytes gradient(size_t(width) * height * 3);
    for (size_t i = 0; i < gradient.size(); ++i) gradient[i] = static_cast<unsigned char>(i * 31);
    Bytes out;
    EXPECT_TRUE(es::encodeJpeg(gradient.data(), width, height, 3, options, out));
    return out;
}

size_t markerAt(const Bytes& file, unsigned char marker) {
    for (size_t i = 2; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == marker) return i;
    }
    ADD_FAILURE() << "no marker " << int(marker);
    return 0;
}

// The frame header made to claim another size.
Bytes jpegClaiming(Bytes file, uint16_t width, uint16_t height) {
    const size_t at = markerAt(file, 0xC0);
    file[at + 5] = static_cast<unsigned char>(height >> 8);
    file[at + 6] = static_cast<unsigned char>(height);
    file[at + 7] = static_cast<unsigned char>(width >> 8);
    file[at + 8] = static_cast<unsigned char>(width);
    return file;
}

// The first scan cut after `keep` bytes of its data, then the end-of-image marker.
Bytes scanCutShort(const Bytes& file, size_t keep) {
    const size_t scan = markerAt(file, 0xDA);
    const size_t data = scan + 2 + (file[scan + 2] << 8 | file[scan + 3]);
    Bytes out(file.begin(), file.begin() + static_cast<long>(data + keep));
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

bool decodes(const Bytes& file) {
    es::LinuxPlatform decoder;
    es::DecodedPicture picture;
    const bool decoded =
        decoder.decodePicture(file.data(), static_cast<uint32_t>(file.size()), picture);
    decoder.releasePicture(picture);
    return decoded;
}

bool readsTga(const Bytes& file) {
    std::istringstream stream(std::string(file.begin(), file.end()));
    es::TextureEntry texture;
    return es::readTga(texture, &stream);
}

struct Case {
    const char* name;
    bool isTga;
    Bytes file;
    bool accepted;
    std::string message;
};

TEST(ImageLimits, ImagesUpToTheLargestTextureOnly) {
    ASSERT_EQ(es::kMaxTextureSide, 4096u);
    const Case cases[] = {
        {"TGA 4096 x 1", true, tga(4096, 1, 24, es::TgaEncoding::Uncompressed), true, ""},
        {"run-length TGA 1 x 4096", true, tga(1, 4096, 32, es::TgaEncoding::RunLength), true, ""},
        {"TGA claiming 4097 x 1", true, tgaClaiming(4097, 1, es::TgaEncoding::Uncompressed), false,
         "ERROR|Invalid texture information"},
        {"run-length TGA claiming 30000 x 30000", true,
         tgaClaiming(30000, 30000, es::TgaEncoding::RunLength), false,
         "ERROR|Invalid texture information"},
        {"PNG 1 x 4096", false, png(1, 4096), true, ""},
        {"PNG 4097 x 1", false, png(4097, 1), false, ""},
        {"JPEG 4096 x 8", false, jpeg(4096, 8), true, ""},
        {"JPEG 8 x 4097", false, jpeg(8, 4097), false, ""},
        {"JPEG claiming 16384 x 16384, its scan ended by a marker", false,
         scanCutShort(jpegClaiming(jpeg(16, 16), 16384, 16384), 16), false, ""},
        {"JPEG 1024 x 64 whose scan ends before its last row", false,
         scanCutShort(jpeg(1024, 64), 200), false, ""},
        {"progressive JPEG whose first scan ends early", false,
         scanCutShort(jpeg(1024, 64, true), 40), false, ""},
    };
    for (const Case& c : cases) {
        const Outcome outcome =
            inChild([&] { return c.isTga ? readsTga(c.file) : decodes(c.file); });
        EXPECT_EQ(outcome.accepted, c.accepted) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
        if (!c.accepted) {
            EXPECT_LT(outcome.addedKb, 16 * 1024) << c.name << ": memory for a refused image";
        }
    }
}

// A valid image that does not fit in memory says so, as the TGA reader always did.
TEST(ImageLimits, ImageBeyondTheMemoryLeftSaysSo) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers reserve more address space than a capped process has";
    }
    const Case cases[] = {
        {"TGA 4096 x 4096", true, tgaClaiming(4096, 4096, es::TgaEncoding::Uncompressed), false,
         "ERROR|Could not allocate memory for image"},
        {"PNG 4096 x 4096", false, png(4096, 4096), false,
         "ERROR|Could not allocate memory for image"},
        {"JPEG 4096 x 4096", false, jpeg(4096, 4096), false,
         "ERROR|Could not allocate memory for image"},
        {"JPEG 1024 x 1024, within the room", false, jpeg(1024, 1024), true, ""},
    };
    for (const Case& c : cases) {
        const Outcome outcome =
            inChild([&] { return c.isTga ? readsTga(c.file) : decodes(c.file); }, 32u << 20);
        EXPECT_EQ(outcome.accepted, c.accepted) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
    }
}

}  // namespace
