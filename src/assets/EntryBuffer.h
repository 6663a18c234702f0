// The bytes of one pack entry as a stream buffer: reads come from the pack's file and stop at the
// entry's end exactly as they stop at the file's end, so a reader handed a cut-short entry fails
// the same way whichever entry follows it.
#pragma once

#include <cstdint>
#include <fstream>
#include <streambuf>

namespace es {

struct EntryBuffer final : std::streambuf {
    std::filebuf file;

    // Reads go on from file offset `begin` and end at `end` (or at the file's end before it).
    bool window(uint64_t begin, uint64_t end);

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* out, std::streamsize count) override;

private:
    static constexpr std::streamsize kChunk = 4096;
    uint64_t next = 0;   // file offset of the next byte to fetch
    uint64_t limit = 0;  // file offset where the window ends
    char chunk[kChunk];

    std::streamsize left() const;
};

}  // namespace es
