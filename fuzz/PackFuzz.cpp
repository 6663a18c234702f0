// The pack reader on arbitrary files: open, then every entry seeked and read.
#include <cstdint>

#include "assets/PackFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static es::fuzz::MemoryFile file;
    if (!file.hold(data, size)) return 0;
    es::PackFile pack;
    if (!pack.open(file.path.c_str())) return 0;
    for (uint32_t i = 0; i < pack.header.entryCount && i < 64; ++i) {
        pack.seekEntry(static_cast<int32_t>(i));
        unsigned char* bytes = nullptr;
        if (pack.readEntry(static_cast<int32_t>(i), bytes)) delete[] bytes;
    }
    pack.close();
    return 0;
}
