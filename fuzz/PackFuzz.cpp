// The pack reader on arbitrary files: open, then every entry seeked and read, through the stream a
// reader gets (which must stop at the entry's end) and whole.
#include <algorithm>
#include <cstdint>

#include "assets/PackFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static es::fuzz::MemoryFile file;
    if (!file.hold(data, size)) return 0;
    es::PackFile pack;
    if (!pack.open(file.path.c_str())) return 0;
    for (uint32_t i = 0; i < pack.header.entryCount && i < 64; ++i) {
        if (pack.seekEntry(static_cast<int32_t>(i))) {
            // Small reads through the chunk buffer and large ones straight from the file.
            static char sink[8192];
            uint64_t total = 0;
            for (std::streamsize step : {1, 7, 8192}) {
                pack.stream.read(sink, step);
                total += static_cast<uint64_t>(pack.stream.gcount());
            }
            // Exactly what lies both in the entry and in the file, up to the 8200 bytes asked for.
            const es::PackEntry& entry = pack.directory[i];
            const uint64_t inFile = entry.offset < pack.fileSize ? pack.fileSize - entry.offset : 0;
            if (total != std::min<uint64_t>({entry.size, inFile, 8200})) __builtin_trap();
            pack.stream.clear();
        }
        unsigned char* bytes = nullptr;
        if (pack.readEntry(static_cast<int32_t>(i), bytes)) delete[] bytes;
    }
    pack.close();
    return 0;
}
