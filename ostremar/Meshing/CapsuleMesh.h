// Capsule meshes: the implicit-surface polygonizer over a capsule field
// (radius 0.5 around x = 0.5, z = 0.5, y from 0 to 8), every vertex
// transformed by a caller's 4x4 matrix, into static buffers that the library
// owns.
//
// One call at a time in the whole process: the record, both buffers, both
// matrices and the polygonizer's case table are shared, and each call
// overwrites the last one's mesh. Callers serialise the calls and consume or
// copy a mesh before the next one. The transform is not checked: a singular
// one gives non-finite normals.
#pragma once

#include "Meshing/ImplicitPolygonizer.h"
#include "vecmath/VecMath.h"

#include <cstddef>
#include <cstdint>

namespace Ostrem {

struct CapsuleVertex {
    float x, y, z;    // transformed position
    float nx, ny, nz; // transformed unit normal
};
static_assert(sizeof(CapsuleVertex) == 24 && offsetof(CapsuleVertex, nx) == 12);

// The record whose address the natives hand to Java.
struct CapsuleMesh {
    std::int32_t indexCount;
    std::int32_t indexCapacity;
    std::int32_t vertexCount;
    std::int32_t vertexCapacity;
    std::int32_t* pIndices;
    CapsuleVertex* pVertices;
};
static_assert(sizeof(CapsuleMesh) == 32);
static_assert(offsetof(CapsuleMesh, indexCount) == 0 && offsetof(CapsuleMesh, indexCapacity) == 4 &&
              offsetof(CapsuleMesh, vertexCount) == 8 && offsetof(CapsuleMesh, vertexCapacity) == 12 &&
              offsetof(CapsuleMesh, pIndices) == 16 && offsetof(CapsuleMesh, pVertices) == 24);

inline constexpr std::int32_t kCapsuleIndexCapacity = 262144;
inline constexpr std::int32_t kCapsuleVertexCapacity = 262144;

extern CapsuleMesh capsuleMesh;
extern Float4x4 capsuleTransform;    // the caller's 16 floats, four rows
extern Float4x4 capsuleNormalMatrix; // transpose of the inverse of capsuleTransform

// Positive outside, negative inside.
float capsuleField(float x, float y, float z);
float halfCapsuleField(float x, float y, float z); // flat end at y = 0

// The polygonizer's triangle procedure: stores a, c, b and transforms each
// vertex once, when the first triangle that uses it arrives.
std::int32_t writeCapsuleTriangle(std::int32_t a, std::int32_t b, std::int32_t c, SurfaceVertexList list);

// &capsuleMesh, or null when no mesh was made: a negative cube size (it
// would mirror the lattice and turn the mesh inside out), no starting point,
// or more than 87381 triangles or 262144 vertices. transform: 16 floats.
CapsuleMesh* generateCapsuleMesh(ImplicitFunction field, float cubeSize, std::int32_t bounds, const float* transform);

} // namespace Ostrem
