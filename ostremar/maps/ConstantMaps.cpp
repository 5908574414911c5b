// Constant and in-place map operations: add, multiply, multiply-add, negate, fill.
#include "maps/MapOperations.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace Ostrem {

namespace {

// Applies one constant operation across a float map, overwriting its elements. The arithmetic maps
// pack their constants into a small functor with matching single-element and 4-lane forms, and
// mapInPlace runs it over the shape with this block size. The fill needs no old values, so it
// walks the strides itself, in the longest contiguous runs the layout gives.
constexpr int kInPlaceBlock = 16;

struct AddConstant {
    float c;
    float scalar(float x) const { return c + x; }
    Float4 vector(Float4 x) const { return Float4::splat(c) + x; }
};

struct MulConstant {
    float c;
    float scalar(float x) const { return c * x; }
    Float4 vector(Float4 x) const { return Float4::splat(c) * x; }
};

// Scale applies before offset: scale 2 and offset 1 turn 3 into 7.
struct MulAdd {
    float scale, offset;
    float scalar(float x) const { return scale * x + offset; }
    Float4 vector(Float4 x) const { return Float4::splat(scale) * x + Float4::splat(offset); }
};

// Sign-bit flip on the stored pattern: no arithmetic, so NaN payloads survive.
struct Negate {
    float scalar(float x) const { return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) ^ 0x80000000u); }
    // -0.0f has only its sign bit set, so the xor flips the same bit per lane as the scalar mask.
    Float4 vector(Float4 x) const { return bitXor(x, Float4::splat(-0.0f)); }
};

} // namespace

void mapFloatsAdd(MapShape shape, FloatMap2d map, float c) { mapInPlace<kInPlaceBlock>(shape, map, AddConstant{c}); }

void mapFloatsMul(MapShape shape, FloatMap2d map, float c) { mapInPlace<kInPlaceBlock>(shape, map, MulConstant{c}); }

void mapFloatsMadd(MapShape shape, FloatMap2d map, float scale, float offset) {
    mapInPlace<kInPlaceBlock>(shape, map, MulAdd{scale, offset});
}

void mapFloatsNegate(MapShape shape, FloatMap2d map) { mapInPlace<kInPlaceBlock>(shape, map, Negate{}); }

void fillFloats(MapShape shape, StridedFloatMap2d map, float value) {
    // Integer stores keep value's pattern exactly (NaN payload, -0).
    const std::uint32_t pattern = std::bit_cast<std::uint32_t>(value);
    auto* base = reinterpret_cast<std::uint32_t*>(map.pData);
    if (map.isDense(shape)) {
        if (!shape.empty()) std::fill_n(base, shape.count(), pattern);
        return;
    }
    if (shape.rows <= 0 || shape.width <= 0) return;
    // Rows are contiguous but may have gaps between them: width 3 with rowStride 5 writes 0-2 and
    // 5-7, leaving 3 and 4 untouched.
    if (map.elemStride == 1) {
        for (std::int64_t i = 0; i < shape.rows; ++i) std::fill_n(base + i * map.rowStride, shape.width, pattern);
        return;
    }
    // The 64-bit indices keep the stride products from overflowing 32 bits on large maps.
    for (std::int64_t i = 0; i < shape.rows; ++i)
        for (std::int64_t j = 0; j < shape.width; ++j) base[i * map.rowStride + j * map.elemStride] = pattern;
}

} // namespace Ostrem
