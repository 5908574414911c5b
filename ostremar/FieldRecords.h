// The field records shared across the library's areas: noise fills, volume
// editing, float maps and derivative maps all read and write through these.
// Each record is an address (or several) and its layout; none owns memory.
#pragma once

#include <cstdint>

namespace Ostrem {

// The rows x width shape that every map of one call shares.
struct MapShape {
    std::int32_t rows;
    std::int32_t width;

    bool empty() const { return rows <= 0 || width <= 0; }
    std::int64_t count() const { return std::int64_t(rows) * width; }
};

// FloatMap2d: address of element (0, 0) and row stride in elements.
struct FloatMap2d {
    float* pData;
    std::int32_t stride;

    float* row(std::int64_t i) const { return pData + i * stride; }
    bool isDense(MapShape shape) const { return stride == shape.width; }
};

// The element-strided form: element (i, j) at pData[i * rowStride + j * elemStride].
struct StridedFloatMap2d {
    float* pData;
    std::int32_t rowStride;
    std::int32_t elemStride;

    float* at(std::int64_t i, std::int64_t j) const { return pData + i * rowStride + j * elemStride; }
    bool isDense(MapShape shape) const { return rowStride == shape.width && elemStride == 1; }
};

// ValsGrads2d: a value map with its derivatives along i (pValsDx) and j
// (pValsDy); the three channels share one row stride.
struct ValsGrads2d {
    float* pValues;
    float* pValsDx;
    float* pValsDy;
    std::int32_t stride;

    bool isDense(MapShape shape) const { return stride == shape.width; }
};

// FloatVolume3d: element (kx, ky, kz) lies at
// base[(kx * countY + ky) * strideY + kz]: z contiguous, y rows strideY
// elements apart, x planes countY * strideY apart. Only the first countZ
// elements of a row are touched.
struct FloatVolume3d {
    float* base;
    std::int32_t countX;
    std::int32_t countY;
    std::int32_t countZ;
    std::int32_t strideY;

    std::int64_t index(std::int32_t kx, std::int32_t ky, std::int32_t kz) const {
        return (std::int64_t(kx) * countY + ky) * strideY + kz;
    }
};

// A value volume with its derivatives along x, y and z, in the values' layout.
struct VolumeGrads3d {
    FloatVolume3d values;
    float* pDx;
    float* pDy;
    float* pDz;
};

} // namespace Ostrem
