// Little-endian field writer shared by the pack, MS3D and TGA writers. Appends to a caller's buffer
// byte by byte, so the output is the same on any host byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/LittleEndian.h"

namespace es {

struct ByteWriter {
    std::vector<unsigned char>& out;

    void u8(uint8_t v) { out.push_back(v); }
    void u16(uint16_t v) {
        unsigned char field[2];
        writeU16(field, v);
        bytes(field, sizeof field);
    }
    void u32(uint32_t v) {
        unsigned char field[4];
        writeU32(field, v);
        bytes(field, sizeof field);
    }
    void i8(int8_t v) { u8(static_cast<uint8_t>(v)); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    void f32s(const float* v, size_t count) {
        for (size_t i = 0; i < count; ++i) f32(v[i]);
    }
    void bytes(const void* data, size_t count) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        out.insert(out.end(), p, p + count);
    }
    void zeros(size_t count) { out.insert(out.end(), count, 0); }
};

}  // namespace es
