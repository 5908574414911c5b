// How every float-map kernel walks its maps.
//
// A map is an address and a row stride in elements over the rows x width shape
// that all maps of one call share; element (i, j) is at pData[i * stride + j].
// Two walks, which visit the elements in the same order:
//
//   flat path     every stride equals width: the maps are runs of
//                 n = rows * width contiguous elements; when n reaches the
//                 kernel's block size B and no written run overlaps another
//                 run, elements 0 .. n - n % B - 1 go through 4-lane vector
//                 operations, B at a time; the rest (or all n) one at a time
//                 in ascending order.
//   strided path  row by row, element by element, each map with its own stride.
//
// Element by element, all inputs of an element are read before its output is
// written, so an output that is an input (or overlaps one, shifted) gives the
// result of ascending element-wise evaluation. Counts and element offsets are
// formed in 64 bits, so a large map is never addressed through a wrapped
// 32-bit product.
//
// An operation Op used with the walks provides
//   float  scalar(float inputs...)  const  the element-by-element form
//   Float4 vector(Float4 inputs...) const  the form of the vector blocks
// with one argument per input map, in the order the maps are passed. The
// triple walks (ValsGrads2d: a value channel with its two derivative
// channels) take and return Triple<float> and Triple<Float4> instead, and
// write the channels of an element in the order v, dx, dy.
#pragma once

#include "FieldRecords.h"
#include "vecmath/VecMath.h"

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Ostrem {

// One element of a triple (float) or four consecutive ones (Float4).
template <class T> struct Triple {
    T v;
    T dx;
    T dy;
};

// Byte range of a run of n elements: from its first byte to the first byte of
// its last element, both included.
struct Extent {
    std::uintptr_t first;
    std::uintptr_t last;
};

inline Extent extentOf(const float* p, std::int64_t n) {
    const auto first = reinterpret_cast<std::uintptr_t>(p);
    return {first, first + std::uintptr_t(4) * std::uintptr_t(n - 1)};
}

inline bool disjoint(Extent a, Extent b) { return a.first > b.last || a.last < b.first; }

// The affine unary form y = g(inScale * x + inOffset) * outScale + outOffset.
struct AffineParams {
    float inScale;
    float inOffset;
    float outScale;
    float outOffset;

    // Identity test: each parameter passes when it equals its identity
    // constant or is NaN (+0 and -0 both equal 0).
    static bool passes(float value, float identity) { return value == identity || std::isnan(value); }
    bool isIdentity() const {
        return passes(inScale, 1.0f) && passes(inOffset, 0.0f) && passes(outScale, 1.0f) && passes(outOffset, 0.0f);
    }
};

// body(q) for q = 0, 4, ..., Lanes - 4 in that order, written out: GCC keeps
// a short loop of that form as a loop, which can straddle a 64-byte fetch
// boundary and cost a streaming kernel a third of its bandwidth.
template <int Lanes, class Body> inline void forEachQuad(const Body& body) {
    static_assert(Lanes % 4 == 0);
    [&]<int... Q>(std::integer_sequence<int, Q...>) { (body(4 * Q), ...); }
    (std::make_integer_sequence<int, Lanes / 4>{});
}

// A scalar constant as a float or as four equal lanes, so that one template
// body serves the vector blocks and the element loops.
template <class T> inline T lanes(float value) {
    if constexpr (std::is_same_v<T, Float4>)
        return Float4::splat(value);
    else
        return value;
}

template <bool Accumulate> inline void storeResult(float* out, float r) {
    if constexpr (Accumulate)
        *out = r + *out;
    else
        *out = r;
}

template <bool Accumulate> inline void storeResult(float* out, Float4 r) {
    if constexpr (Accumulate) r = r + Float4::loadu(out);
    r.storeu(out);
}

// One map changed in place: x becomes op(x). Block 0: no vector blocks.
// A single map has nothing to test for overlap.
template <int Block, class Op> void mapInPlace(MapShape shape, FloatMap2d map, const Op& op) {
    static_assert(Block % 4 == 0);
    if (shape.empty()) return;
    if (map.isDense(shape)) {
        float* p = map.pData;
        const std::int64_t n = shape.count();
        std::int64_t k = 0;
        if constexpr (Block > 0) {
            if (n >= Block)
                for (const std::int64_t end = n - n % Block; k < end; k += Block)
                    forEachQuad<Block>([&](int q) { op.vector(Float4::loadu(p + k + q)).storeu(p + k + q); });
        }
        for (; k < n; ++k) p[k] = op.scalar(p[k]);
        return;
    }
    for (std::int64_t i = 0; i < shape.rows; ++i) {
        float* p = map.row(i);
        for (std::int64_t j = 0; j < shape.width; ++j) p[j] = op.scalar(p[j]);
    }
}

// Inputs to one output: out = op(inputs...), or out += op(inputs...) with
// Accumulate. The blocks run only when the output run is disjoint from every
// input run. Block 0: no vector blocks and no overlap test.
template <int Block, bool Accumulate, class Op, class... In>
void mapInto(MapShape shape, FloatMap2d out, const Op& op, In... in) {
    static_assert((std::is_same_v<In, FloatMap2d> && ...));
    static_assert(Block % 4 == 0);
    if (shape.empty()) return;
    if (out.isDense(shape) && (in.isDense(shape) && ...)) {
        const std::int64_t n = shape.count();
        std::int64_t k = 0;
        if constexpr (Block > 0) {
            const Extent written = extentOf(out.pData, n);
            if (n >= Block && (disjoint(written, extentOf(in.pData, n)) && ...))
                for (const std::int64_t end = n - n % Block; k < end; k += Block)
                    forEachQuad<Block>([&](int q) {
                        storeResult<Accumulate>(out.pData + k + q, op.vector(Float4::loadu(in.pData + k + q)...));
                    });
        }
        for (; k < n; ++k) storeResult<Accumulate>(out.pData + k, op.scalar(in.pData[k]...));
        return;
    }
    for (std::int64_t i = 0; i < shape.rows; ++i) {
        float* o = out.row(i);
        for (std::int64_t j = 0; j < shape.width; ++j) storeResult<Accumulate>(o + j, op.scalar(in.row(i)[j]...));
    }
}

// dst = op(dst, src) over two element-strided maps, dst read and written.
// Flat when both are dense; the blocks test dst against src.
template <int Block, class Op>
void updateStrided(MapShape shape, StridedFloatMap2d dst, StridedFloatMap2d src, const Op& op) {
    static_assert(Block % 4 == 0 && Block > 0);
    if (shape.empty()) return;
    if (dst.isDense(shape) && src.isDense(shape)) {
        float* d = dst.pData;
        const float* s = src.pData;
        const std::int64_t n = shape.count();
        std::int64_t k = 0;
        if (n >= Block && disjoint(extentOf(d, n), extentOf(s, n)))
            for (const std::int64_t end = n - n % Block; k < end; k += Block)
                forEachQuad<Block>(
                    [&](int q) { op.vector(Float4::loadu(d + k + q), Float4::loadu(s + k + q)).storeu(d + k + q); });
        for (; k < n; ++k) d[k] = op.scalar(d[k], s[k]);
        return;
    }
    if (dst.elemStride == 1 && src.elemStride == 1) {
        for (std::int64_t i = 0; i < shape.rows; ++i) {
            float* d = dst.at(i, 0);
            const float* s = src.at(i, 0);
            for (std::int64_t j = 0; j < shape.width; ++j) d[j] = op.scalar(d[j], s[j]);
        }
        return;
    }
    for (std::int64_t i = 0; i < shape.rows; ++i)
        for (std::int64_t j = 0; j < shape.width; ++j) {
            float* d = dst.at(i, j);
            *d = op.scalar(*d, *src.at(i, j));
        }
}

// ---- triples ----

template <class T> inline Triple<T> loadTriple(const ValsGrads2d& m, std::int64_t offset) {
    if constexpr (std::is_same_v<T, Float4>)
        return {Float4::loadu(m.pValues + offset), Float4::loadu(m.pValsDx + offset),
                Float4::loadu(m.pValsDy + offset)};
    else
        return {m.pValues[offset], m.pValsDx[offset], m.pValsDy[offset]};
}

// With Accumulate each channel's prior value is read just before that channel
// is written.
template <bool Accumulate, class T> inline void storeTriple(const ValsGrads2d& m, std::int64_t offset, Triple<T> r) {
    storeResult<Accumulate>(m.pValues + offset, r.v);
    storeResult<Accumulate>(m.pValsDx + offset, r.dx);
    storeResult<Accumulate>(m.pValsDy + offset, r.dy);
}

// The extents of the three channels of a run of n elements.
inline void tripleExtents(const ValsGrads2d& m, std::int64_t n, Extent* out) {
    out[0] = extentOf(m.pValues, n);
    out[1] = extentOf(m.pValsDx, n);
    out[2] = extentOf(m.pValsDy, n);
}

// Each written channel against the other written channels and against every
// channel of every input triple.
template <class... In> inline bool writtenTripleDisjoint(std::int64_t n, const ValsGrads2d& out, const In&... in) {
    Extent written[3];
    tripleExtents(out, n, written);
    for (int c = 0; c < 3; ++c)
        for (int d = c + 1; d < 3; ++d)
            if (!disjoint(written[c], written[d])) return false;
    if constexpr (sizeof...(In) == 0) {
        return true;
    } else {
        const auto clearOf = [&](const ValsGrads2d& input) {
            Extent read[3];
            tripleExtents(input, n, read);
            for (const Extent& w : written)
                for (const Extent& r : read)
                    if (!disjoint(w, r)) return false;
            return true;
        };
        return (clearOf(in) && ...);
    }
}

// An operation that groups its accumulated sums its own way in the element
// loops provides accumulateScalar(out, offset, inputs...) and writes the
// element itself.
template <class Op, class... In>
concept AccumulatesOwnWay = requires(const Op& op, const ValsGrads2d& out, In... in) {
    op.accumulateScalar(out, std::int64_t(0), in...);
};

template <bool Accumulate, class Op, class... In>
inline void tripleElement(const Op& op, const ValsGrads2d& out, std::int64_t offset, Triple<In>... in) {
    if constexpr (Accumulate && AccumulatesOwnWay<Op, Triple<In>...>)
        op.accumulateScalar(out, offset, in...);
    else
        storeTriple<Accumulate>(out, offset, op.scalar(in...));
}

// Input triples to one output triple: out = op(inputs...), or each channel of
// out plus its result with Accumulate. Flat when every triple's stride equals
// the width; the blocks run only when writtenTripleDisjoint passes. Block 0:
// no vector blocks and no overlap test.
template <int Block, bool Accumulate, class Op, class... In>
void mapTriplesInto(MapShape shape, ValsGrads2d out, const Op& operation, In... in) {
    static_assert((std::is_same_v<In, ValsGrads2d> && ...));
    static_assert(Block % 4 == 0);
    if (shape.empty()) return;
    // A local copy: the compiler cannot tell the op's constants from the
    // floats the loops store, and would reload them after every store.
    const Op op = operation;
    if (out.isDense(shape) && (in.isDense(shape) && ...)) {
        const std::int64_t n = shape.count();
        std::int64_t k = 0;
        if constexpr (Block > 0) {
            if (n >= Block && writtenTripleDisjoint(n, out, in...)) {
                const std::int64_t end = n - n % Block;
                // Four blocks a step while they last, so that independent lanes
                // overlap; the elements covered and their results are the same.
                for (; k + 4 * Block <= end; k += 4 * Block)
                    forEachQuad<4 * Block>([&](int q) {
                        storeTriple<Accumulate>(out, k + q, op.vector(loadTriple<Float4>(in, k + q)...));
                    });
                for (; k < end; k += Block)
                    forEachQuad<Block>([&](int q) {
                        storeTriple<Accumulate>(out, k + q, op.vector(loadTriple<Float4>(in, k + q)...));
                    });
            }
        }
        for (; k < n; ++k) tripleElement<Accumulate>(op, out, k, loadTriple<float>(in, k)...);
        return;
    }
    for (std::int64_t i = 0; i < shape.rows; ++i)
        for (std::int64_t j = 0; j < shape.width; ++j)
            tripleElement<Accumulate>(op, out, i * out.stride + j, loadTriple<float>(in, i * in.stride + j)...);
}

// One triple changed in place: map = op(map). The blocks run when the three
// channels are pairwise disjoint. Block 0: no vector blocks.
template <int Block, class Op> void mapTripleInPlace(MapShape shape, ValsGrads2d map, const Op& operation) {
    static_assert(Block % 4 == 0);
    if (shape.empty()) return;
    const Op op = operation; // a local copy, as in mapTriplesInto
    if (map.isDense(shape)) {
        const std::int64_t n = shape.count();
        std::int64_t k = 0;
        if constexpr (Block > 0) {
            if (n >= Block && writtenTripleDisjoint(n, map))
                for (const std::int64_t end = n - n % Block; k < end; k += Block)
                    forEachQuad<Block>(
                        [&](int q) { storeTriple<false>(map, k + q, op.vector(loadTriple<Float4>(map, k + q))); });
        }
        for (; k < n; ++k) storeTriple<false>(map, k, op.scalar(loadTriple<float>(map, k)));
        return;
    }
    for (std::int64_t i = 0; i < shape.rows; ++i)
        for (std::int64_t j = 0; j < shape.width; ++j) {
            const std::int64_t offset = i * map.stride + j;
            storeTriple<false>(map, offset, op.scalar(loadTriple<float>(map, offset)));
        }
}

} // namespace Ostrem
