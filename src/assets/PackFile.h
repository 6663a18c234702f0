// Reader of the asset pack format: a little-endian file with a 24-byte header, a directory of
// 28-byte entries and the entries' bytes. Entry 0 is the model, the others the textures.
#pragma once

#include <cstdint>
#include <istream>

#include "assets/EntryBuffer.h"

namespace es {

struct PackHeader {
    char magic[4];  // "KVRF"
    uint32_t reserved[2];
    uint32_t entryCount;
    uint32_t sizeCheck;  // bitwise complement of the file's length
    uint32_t directoryOffset;
};

// Entry types and alpha modes as stored in the directory.
enum : uint32_t { kEntryTga = 1, kEntryCompressed = 3 };
enum : int32_t { kAlphaColourKey = 1, kAlphaBrightness = 2 };

struct PackEntry {
    uint32_t size;
    uint32_t offset;     // absolute file offset of the first byte
    uint32_t type;       // kEntryTga, kEntryCompressed, anything else is skipped
    uint32_t alphaMode;  // kAlphaColourKey, kAlphaBrightness, anything else is opaque
    uint8_t reserved[12];
};

struct PackFile {
    EntryBuffer source;
    // Reads the header and directory after open, one entry after a seek (never past its end); its
    // failure state is sticky until close.
    std::istream stream{&source};
    uint64_t fileSize = 0;
    PackHeader header{};
    PackEntry* directory = nullptr;  // header.entryCount records

    PackFile() = default;
    PackFile(const PackFile&) = delete;
    PackFile& operator=(const PackFile&) = delete;
    ~PackFile() { close(); }

    // Opens the pack, checks its magic and length and loads the directory. Anything but a regular
    // file is refused before it is opened. A directory that runs past the end of the file still
    // opens, and every entry access then fails.
    bool open(const char* path);
    // Positions `stream` at the entry's first byte for a reader that takes it from there; reading
    // past the entry's last byte fails as reading past the end of the file does.
    bool seekEntry(int32_t index);
    // Reads the entry whole into a new[]-allocated buffer that the caller then owns (delete[]).
    bool readEntry(int32_t index, unsigned char*& buffer);
    void close();

    bool isOpen() const { return source.file.is_open(); }
    bool validIndex(int32_t index) const;
    bool insideFile(const PackEntry& entry) const;
};

}  // namespace es
