#include "packwriter/PackWriter.h"

#include "packwriter/ByteWriter.h"
#include "packwriter/FileBytes.h"

#include <cstddef>
#include <utility>

namespace es {

namespace {

constexpr unsigned char kMagic[4] = {'K', 'V', 'R', 'F'};
constexpr uint32_t kHeaderSize = 24;
constexpr uint32_t kEntrySize = 28;
constexpr size_t kMaxPackSize = 0xFFFFFFFFu;

}  // namespace

void PackWriter::add(uint32_t type, uint32_t alphaMode, std::vector<unsigned char> bytes) {
    entries.push_back(PackWriterEntry{type, alphaMode, std::move(bytes)});
}

bool PackWriter::write(std::vector<unsigned char>& out) const {
    out.clear();
    // Lay out the sizes first, in 64 bits, so an oversized pack is refused before anything is
    // built.
    uint64_t total = kHeaderSize + static_cast<uint64_t>(kEntrySize) * entries.size();
    for (const PackWriterEntry& entry : entries) total += entry.bytes.size();
    if (total > kMaxPackSize) return false;
    out.reserve(static_cast<size_t>(total));

    ByteWriter w{out};
    w.bytes(kMagic, sizeof kMagic);
    w.u32(0);
    w.u32(0);
    w.u32(static_cast<uint32_t>(entries.size()));
    w.u32(~static_cast<uint32_t>(total));
    w.u32(kHeaderSize);

    uint32_t offset = kHeaderSize + kEntrySize * static_cast<uint32_t>(entries.size());
    for (const PackWriterEntry& entry : entries) {
        w.u32(static_cast<uint32_t>(entry.bytes.size()));
        w.u32(offset);
        w.u32(entry.type);
        w.u32(entry.alphaMode);
        w.zeros(12);
        offset += static_cast<uint32_t>(entry.bytes.size());
    }
    for (const PackWriterEntry& entry : entries) w.bytes(entry.bytes.data(), entry.bytes.size());
    return true;
}

bool PackWriter::writeFile(const std::string& path) const {
    std::vector<unsigned char> bytes;
    return write(bytes) && writeFileBytes(path, bytes);
}

}  // namespace es
