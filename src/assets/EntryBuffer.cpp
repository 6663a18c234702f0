#include "assets/EntryBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace es {

bool EntryBuffer::window(uint64_t begin, uint64_t end) {
    setg(chunk, chunk, chunk);
    next = begin;
    limit = std::max(begin, end);
    const auto offset = static_cast<std::streamoff>(begin);
    return file.pubseekpos(offset, std::ios::in) == std::streampos(offset);
}

std::streamsize EntryBuffer::left() const {
    constexpr auto most = static_cast<uint64_t>(std::numeric_limits<std::streamsize>::max());
    return static_cast<std::streamsize>(std::min(limit - next, most));
}

std::streambuf::int_type EntryBuffer::underflow() {
    if (gptr() == egptr()) {
        const std::streamsize got = file.sgetn(chunk, std::min(kChunk, left()));
        if (got <= 0) {
            return traits_type::eof();
        }
        next += static_cast<uint64_t>(got);
        setg(chunk, chunk, chunk + got);
    }
    return traits_type::to_int_type(*gptr());
}

// Large reads (a whole image) go straight from the file into the reader's buffer.
std::streamsize EntryBuffer::xsgetn(char* out, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        std::streamsize buffered = egptr() - gptr();
        if (buffered == 0 && count - done >= kChunk) {
            const std::streamsize got = file.sgetn(out + done, std::min(count - done, left()));
            if (got <= 0) {
                break;
            }
            next += static_cast<uint64_t>(got);
            done += got;
            continue;
        }
        if (buffered == 0) {
            if (traits_type::eq_int_type(underflow(), traits_type::eof())) {
                break;
            }
            buffered = egptr() - gptr();
        }
        const std::streamsize take = std::min(buffered, count - done);
        std::memcpy(out + done, gptr(), static_cast<size_t>(take));
        gbump(static_cast<int>(take));
        done += take;
    }
    return done;
}

}  // namespace es
