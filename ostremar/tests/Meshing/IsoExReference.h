// Scalar reference forms of the isosurface kernels' table lookups and
// packings, for tests only: the kernels do the same work in vector registers
// or from derived tables, and the tests hold them to these.
#pragma once

#include "Meshing/IsoExCore.h"

#include <cstdint>

namespace Ostrem {

// Entry k of row c.
constexpr unsigned triangleTableEntry(unsigned c, unsigned k) {
    return (packedTriTable[2 * c + (k >> 3)] >> (28 - 4 * (k & 7))) & 0xF;
}

// Four packed normals from the x, y and z components of four unit vectors:
// per component q = floor(c * 511 + 0.5), low 10 bits, x | y << 10 | z << 20.
// A lane that is not a number packs as 0.
inline Int4 packNormals(Float4 nx, Float4 ny, Float4 nz) {
    const Float4 scale = Float4::splat(511.0f);
    const Float4 half = Float4::splat(0.5f);
    const Int4 low10 = Int4::splat(0x3FF);
    auto quantize = [&](Float4 c) {
        Float4 q = floor(c * scale + half);
        q = andNot(isNaN(q), q); // if (q != q) q = 0;
        return truncateToInt(q) & low10;
    };
    return quantize(nx) | shiftLeft<10>(quantize(ny)) | shiftLeft<20>(quantize(nz));
}

// The packed normal of bits 0 to 29 of a normal word; bits 30 and 31 are 0.
inline std::uint32_t packNormal(Float4 n) {
    return std::uint32_t(packNormals(n.broadcast<0>(), n.broadcast<1>(), n.broadcast<2>())[0]);
}

// Material of a marching-cubes edge vertex: the larger block id of the edge's
// two corners, compared unsigned.
inline std::uint8_t edgeMaterial(const std::uint8_t cornerBlockIds[8], int edge) {
    std::uint8_t a = cornerBlockIds[cubeEdges[edge].first];
    std::uint8_t b = cornerBlockIds[cubeEdges[edge].second];
    return a > b ? a : b;
}

} // namespace Ostrem
