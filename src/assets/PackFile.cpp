#include "assets/PackFile.h"

#include <cstring>
#include <filesystem>
#include <new>

#include "assets/LittleEndian.h"

namespace es {

namespace {

constexpr uint32_t kHeaderSize = 24;
constexpr uint32_t kEntrySize = 28;

}  // namespace

bool PackFile::open(const char* path) {
    close();
    stream.clear();
    // Only a regular file (or a link to one) is opened: opening a FIFO waits for a writer, and
    // a device may answer without end. It is looked at by name, since a file stream cannot be
    // opened without waiting and then asked what it is; a file replaced in between can still hold
    // the open up, which the caller's wait must allow for.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    if (!source.file.open(path, std::ios::in | std::ios::binary)) {
        return false;
    }
    const std::streamoff end = source.file.pubseekoff(0, std::ios::end, std::ios::in);
    fileSize = end > 0 ? static_cast<uint64_t>(end) : 0;

    unsigned char bytes[kHeaderSize];
    if (!source.window(0, fileSize) || !stream.read(reinterpret_cast<char*>(bytes), kHeaderSize)) {
        close();
        return false;
    }
    std::memcpy(header.magic, bytes, 4);
    header.reserved[0] = readU32(bytes + 4);
    header.reserved[1] = readU32(bytes + 8);
    header.entryCount = readU32(bytes + 12);
    header.sizeCheck = readU32(bytes + 16);
    header.directoryOffset = readU32(bytes + 20);
    // The size check holds 32 bits: a file of 4 GiB or more can never be a pack, whatever its
    // length is modulo 2^32.
    if (std::memcmp(header.magic, "KVRF", 4) != 0 || fileSize > UINT32_MAX ||
        header.sizeCheck != ~static_cast<uint32_t>(fileSize)) {
        close();
        return false;
    }

    // A directory that cannot fit in the file would leave the stream failed after reading it, so
    // every entry access fails either way; failing the stream at once spares allocating what a
    // corrupt count asks for.
    uint64_t directoryEnd =
        static_cast<uint64_t>(header.directoryOffset) + uint64_t{kEntrySize} * header.entryCount;
    if (directoryEnd > fileSize) {
        stream.setstate(std::ios::failbit);
        return true;
    }

    directory = new (std::nothrow) PackEntry[header.entryCount];
    if (!directory) {
        close();
        return false;
    }
    if (!source.window(header.directoryOffset, fileSize)) {
        stream.setstate(std::ios::failbit);
    }
    for (uint32_t i = 0; i < header.entryCount; ++i) {
        unsigned char record[kEntrySize] = {};
        stream.read(reinterpret_cast<char*>(record), kEntrySize);
        PackEntry& entry = directory[i];
        entry.size = readU32(record);
        entry.offset = readU32(record + 4);
        entry.type = readU32(record + 8);
        entry.alphaMode = readU32(record + 12);
        std::memcpy(entry.reserved, record + 16, sizeof entry.reserved);
    }
    return true;
}

bool PackFile::validIndex(int32_t index) const {
    return isOpen() && directory && index >= 0 && static_cast<uint32_t>(index) < header.entryCount;
}

bool PackFile::insideFile(const PackEntry& entry) const {
    return uint64_t{entry.offset} + entry.size <= fileSize;
}

bool PackFile::seekEntry(int32_t index) {
    if (!validIndex(index)) {
        return false;
    }
    // A failure left by the directory or an earlier reader stays, as a failed seek would keep it.
    if (stream.fail()) {
        return false;
    }
    stream.clear();
    // An entry that runs past the end of the file (a file cut short) reads up to that end.
    const PackEntry& entry = directory[index];
    if (!source.window(entry.offset, uint64_t{entry.offset} + entry.size)) {
        stream.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

bool PackFile::readEntry(int32_t index, unsigned char*& buffer) {
    buffer = nullptr;
    if (!seekEntry(index)) {
        return false;
    }
    const PackEntry& entry = directory[index];
    // An entry can never hold more than the file does: refuse before allocating its size.
    if (!insideFile(entry)) {
        return false;
    }
    unsigned char* bytes = new (std::nothrow) unsigned char[entry.size];
    if (!bytes) {
        return false;
    }
    if (!stream.read(reinterpret_cast<char*>(bytes), entry.size)) {
        delete[] bytes;
        return false;
    }
    buffer = bytes;
    return true;
}

void PackFile::close() {
    delete[] directory;
    directory = nullptr;
    if (isOpen()) {
        source.file.close();
    }
}

}  // namespace es
