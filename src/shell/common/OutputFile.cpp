#include "shell/common/OutputFile.h"

namespace es {

bool closeOutputFile(std::FILE*& file) {
    if (!file) return true;
    const bool good = std::ferror(file) == 0;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    return good && closed;
}

}  // namespace es
