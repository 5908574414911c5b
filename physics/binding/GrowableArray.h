// A growable array whose storage Java reads in place: capacity grows to the
// smallest power of two that holds the needed count, at least 8, and never
// shrinks; clear only resets the count. Element arrays align their storage
// to 8 inside a raw block of capacity × size + 7 bytes; byte arrays
// (alignment 1) allocate exactly capacity bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kinebridge {

template <class T, std::size_t Alignment = 8>
struct GrowableArray {
    static_assert(Alignment == 1 || Alignment == 8);
    static constexpr std::size_t kSlack = Alignment - 1;

    T* data = nullptr;            // 0
    std::int32_t alignOffset = 0; // 8: from the raw block to data
    std::int32_t count = 0;       // 12
    std::int32_t capacity = 0;    // 16

    GrowableArray() { reserve(8); }
    ~GrowableArray() { std::free(raw()); }
    GrowableArray(const GrowableArray&) = delete;
    GrowableArray& operator=(const GrowableArray&) = delete;

    // Makes room for n more elements and returns the first of them; the
    // count grows by n.
    T* grow(std::int32_t n) {
        reserve(count + n);
        T* at = data + count;
        count += n;
        return at;
    }
    void append(const T* elements, std::int32_t n) {
        if (n <= 0) return;
        std::memcpy(static_cast<void*>(grow(n)), elements, std::size_t(n) * sizeof(T));
    }
    void clear() { count = 0; }

private:
    unsigned char* raw() const { return reinterpret_cast<unsigned char*>(data) - alignOffset; }
    void reserve(std::int32_t needed) {
        if (needed <= capacity) return;
        std::int32_t next = static_cast<std::int32_t>(std::bit_ceil(static_cast<std::uint32_t>(needed < 8 ? 8 : needed)));
        auto* block = static_cast<unsigned char*>(std::malloc(std::size_t(next) * sizeof(T) + kSlack));
        if (block == nullptr) std::abort();
        std::uintptr_t address = reinterpret_cast<std::uintptr_t>(block);
        std::uintptr_t aligned = (address + kSlack) & ~std::uintptr_t(kSlack);
        T* storage = reinterpret_cast<T*>(aligned);
        if (data != nullptr) {
            if (count > 0) std::memcpy(static_cast<void*>(storage), data, std::size_t(count) * sizeof(T));
            std::free(raw());
        }
        data = storage;
        alignOffset = static_cast<std::int32_t>(aligned - address);
        capacity = next;
    }
};

static_assert(sizeof(GrowableArray<int>) == 24 && offsetof(GrowableArray<int>, count) == 12 &&
              offsetof(GrowableArray<int>, capacity) == 16);

}  // namespace kinebridge
