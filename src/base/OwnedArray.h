// An array its holder owns, allocated without exceptions, with the number of elements it was made
// with. It reads like the pointer it stands for (indexing, null tests, handing it on), and release
// frees it and leaves it null and empty, so a holder's release lists its arrays in the order they
// must go, one line each, and is safe to call twice.
#pragma once

#include <cstddef>
#include <new>

namespace es {

template <typename T>
struct OwnedArray {
    T* items = nullptr;
    size_t count = 0;  // elements in items; 0 while it is null

    OwnedArray() = default;
    OwnedArray(const OwnedArray&) = delete;
    OwnedArray& operator=(const OwnedArray&) = delete;
    ~OwnedArray() { release(); }

    // Replaces what is held (freed first) with `elements` default-initialised elements; false,
    // and empty, without the memory.
    bool allocate(size_t elements) {
        release();
        return adopt(new (std::nothrow) T[elements], elements);
    }
    // The same with every element value-initialised (zero for plain numbers).
    bool allocateZeroed(size_t elements) {
        release();
        return adopt(new (std::nothrow) T[elements](), elements);
    }
    // Takes over an array of `elements` made with new[], freeing what was held before; false, and
    // empty, when it is null.
    bool adopt(T* array, size_t elements) {
        release();
        items = array;
        count = array ? elements : 0;
        return items != nullptr;
    }
    void release() {
        delete[] items;
        items = nullptr;
        count = 0;
    }

    size_t size() const { return count; }

    operator T*() const { return items; }
};

}  // namespace es
