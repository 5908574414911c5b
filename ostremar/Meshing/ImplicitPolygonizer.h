// Implicit-surface polygonizer: the continuation method of Bloomenthal's
// "An Implicit Surface Polygonizer" (Graphics Gems IV, 1994) in cube mode.
//
// polygonizeSurface finds one point on the zero set of f by a random search
// around (0.5, 4, 0.5), centres a lattice of cubes on it and walks from cube
// to cube across the faces that the surface crosses (a LIFO stack).
// Each visited cube is triangulated from cubeCaseTable, which a walk around
// the cube's faces builds at the start of every run; vertices are placed by
// ten bisection steps along their lattice edge, get forward-difference
// normals and are shared through a hash table of edges. Every triangle goes
// to the triangle procedure at once.
//
// Not reentrant: cubeCaseTable is one static table. One run at a time in the
// whole process. A run seeds its own generator with 1, so equal arguments give
// equal triangles in equal order; the process's rand() is never touched.
//
// Every allocation goes through one wrapper: when it fails, the run writes
// "can't calloc N bytes" to standard error and ends the process with status 1.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Ostrem {

// Positive outside (> 0), negative inside (<= 0).
using ImplicitFunction = float (*)(float x, float y, float z);

struct SurfaceVertex {
    float x, y, z;
    float nx, ny, nz;
};
static_assert(sizeof(SurfaceVertex) == 24);

// The run's vertex list; ids are positions in it, 0, 1, 2, ... in order of creation.
struct SurfaceVertexList {
    std::int32_t count;
    std::int32_t capacity;
    SurfaceVertex* pVertices;
};

// Receives one triangle (ids in the polygonizer's order) and a copy of the
// vertex list, which already holds all three ids. Nonzero goes on, 0 aborts.
using TriangleProc = std::int32_t (*)(std::int32_t a, std::int32_t b, std::int32_t c, SurfaceVertexList list);

// Null on success, else "can't find starting point" or "aborted". Only the
// surface component that holds the start point is meshed, within
// 2 * bounds + 1 cubes per axis around cube (0, 0, 0).
const char* polygonizeSurface(ImplicitFunction function, float cubeSize, std::int32_t bounds,
                              TriangleProc triangleProc);

// ---- Internals, visible to the tests ----

// Corner n of a cube is offset (n >> 2 & 1, n >> 1 & 1, n & 1) from its lowest corner.
struct PolygonizerEdge {
    std::int8_t corner1, corner2; // the edge runs from corner1 to corner2
    std::int8_t leftFace, rightFace;
    std::int8_t faceA;
    std::int8_t nextAroundFaceA; // next edge clockwise around faceA
    std::int8_t nextAroundOtherFace;
};
// Faces: 0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z.
inline constexpr PolygonizerEdge polygonizerEdges[12] = {
    {0, 1, 2, 0, 0, 3, 8}, {2, 3, 0, 3, 0, 2, 11}, {0, 2, 0, 4, 0, 0, 10}, {1, 3, 5, 0, 0, 1, 9},
    {4, 5, 1, 2, 1, 6, 9}, {6, 7, 3, 1, 1, 7, 10}, {4, 6, 4, 1, 1, 5, 8},  {5, 7, 1, 5, 1, 4, 11},
    {0, 4, 4, 2, 2, 4, 2}, {1, 5, 2, 5, 2, 0, 7},  {2, 6, 3, 4, 3, 1, 6},  {3, 7, 5, 3, 3, 5, 3},
};
// The corner-number bit that crossing face f flips.
inline constexpr int faceBit[6] = {2, 2, 1, 1, 0, 0};

struct CaseEdgeNode {
    std::int32_t edge;
    CaseEdgeNode* next;
};
struct CasePolygon {
    CaseEdgeNode* edges;
    CasePolygon* next;
};
static_assert(sizeof(CaseEdgeNode) == 16 && sizeof(CasePolygon) == 16);

// Indexed by the sign pattern of a cube (bit n set when corner n is
// positive). Empty between runs.
extern CasePolygon* cubeCaseTable[256];
void buildCubeCaseTable();
void releaseCubeCaseTable();

namespace detail {
// The allocator under the wrapper (calloc's contract; std::calloc and
// std::free). Tests swap it to count live blocks and to make it fail.
struct PolygonizerAllocator {
    void* (*allocate)(std::size_t count, std::size_t size);
    void (*release)(void* block);
};
extern PolygonizerAllocator polygonizerAllocator;
} // namespace detail

} // namespace Ostrem
