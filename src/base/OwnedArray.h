// An array its holder owns, allocated without exceptions. It reads like the pointer it stands for
// (indexing, null tests, handing it on), and release frees it and leaves it null, so a holder's
// release lists its arrays in the order they must go, one line each, and is safe to call twice.
#pragma once

#include <cstddef>
#include <new>

namespace es {

template <typename T>
struct OwnedArray {
    T* items = nullptr;

    OwnedArray() = default;
    OwnedArray(const OwnedArray&) = delete;
    OwnedArray& operator=(const OwnedArray&) = delete;
    ~OwnedArray() { release(); }

    // Replaces what is held with count default-initialised elements; false, and null, without
    // the memory.
    bool allocate(size_t count) {
        release();
        items = new (std::nothrow) T[count];
        return items != nullptr;
    }
    // The same with every element value-initialised (zero for plain numbers).
    bool allocateZeroed(size_t count) {
        release();
        items = new (std::nothrow) T[count]();
        return items != nullptr;
    }
    // Takes over an array made with new[], freeing what was held before.
    void adopt(T* array) {
        release();
        items = array;
    }
    void release() {
        delete[] items;
        items = nullptr;
    }

    operator T*() const { return items; }
};

}  // namespace es
