#include "shell/linux/FrameDeltas.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "shell/common/OutputFile.h"

namespace es {

namespace {

constexpr double kLargestDelta = 0.1;  // the frame clock's clamp
// A line longer than this is no number the record wrote.
constexpr size_t kLineSize = 64;

}  // namespace

bool FrameDeltaRecord::open(const char* filePath) {
    close();
    path = filePath;
    file = std::fopen(filePath, "w");
    return file != nullptr;
}

void FrameDeltaRecord::write(double delta) {
    if (file) std::fprintf(file, "%.17g\n", delta);
}

bool FrameDeltaRecord::close() { return closeOutputFile(file); }

bool readFrameDeltas(const char* path, std::vector<double>& deltas, std::string& error) {
    deltas.clear();
    std::FILE* file = std::fopen(path, "r");
    if (!file) {
        error = std::string("cannot read the frame deltas ") + path + ": " + std::strerror(errno);
        return false;
    }
    char line[kLineSize];
    long number = 0;
    bool good = true;
    while (good && std::fgets(line, sizeof line, file)) {
        ++number;
        const size_t length = std::strlen(line);
        const bool whole = length > 0 && (line[length - 1] == '\n' || std::feof(file));
        if (whole && line[length - 1] == '\n') line[length - 1] = '\0';
        char* end = line;  // nothing read, until strtod says otherwise
        const double delta = whole && line[0] ? std::strtod(line, &end) : NAN;
        // Written as !(in range), so that NaN is refused too.
        if (!whole || end == line || *end != '\0' || !(delta >= 0.0) || !(delta <= kLargestDelta)) {
            error = std::string(path) + " line " + std::to_string(number) +
                    ": not a frame delta (a number of seconds from 0 to 0.1)";
            good = false;
        } else {
            deltas.push_back(delta);
        }
    }
    if (good && std::ferror(file)) {
        error = std::string("cannot read the frame deltas ") + path + ": " + std::strerror(errno);
        good = false;
    }
    std::fclose(file);
    return good;
}

}  // namespace es
