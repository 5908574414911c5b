// Voronoi cells of a particle set in a box, through voro++: the container the
// Java side owns by address, and the walk that writes one site record per
// computed cell with the cell's vertices and face planes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <voro++/voro++.hh>

namespace Cellsplit {

// One computed cell, as the Java side reads it (88 bytes, packed one after
// another). Bounds are relative to the particle.
struct SiteRecord {
    double x, y, z;
    double minX, minY, minZ;
    double maxX, maxY, maxZ;
    int32_t vertexStart;
    int32_t vertexCount;
    int32_t planeStart;
    int32_t planeCount;
};
static_assert(sizeof(SiteRecord) == 88);
static_assert(offsetof(SiteRecord, x) == 0 && offsetof(SiteRecord, y) == 8 && offsetof(SiteRecord, z) == 16);
static_assert(offsetof(SiteRecord, minX) == 24 && offsetof(SiteRecord, minY) == 32 && offsetof(SiteRecord, minZ) == 40);
static_assert(offsetof(SiteRecord, maxX) == 48 && offsetof(SiteRecord, maxY) == 56 && offsetof(SiteRecord, maxZ) == 64);
static_assert(offsetof(SiteRecord, vertexStart) == 72 && offsetof(SiteRecord, vertexCount) == 76);
static_assert(offsetof(SiteRecord, planeStart) == 80 && offsetof(SiteRecord, planeCount) == 84);

// The packed result holds 22 bits of sites, then 21 of vertices and 21 of
// planes; larger maxima are clamped to these so no count spills into the next.
constexpr int kMaxSites = (1 << 22) - 1;
constexpr int kMaxVertices = (1 << 21) - 1;
constexpr int kMaxPlanes = (1 << 21) - 1;

constexpr int64_t packCounts(int64_t sites, int64_t vertices, int64_t planes) {
    return static_cast<int64_t>(static_cast<uint64_t>(sites) | static_cast<uint64_t>(vertices) << 22 |
                                static_cast<uint64_t>(planes) << 43);
}

// A non-periodic container of the box [ax, bx) x [ay, by) x [az, bz) in
// nx x ny x nz blocks with room for initMem particles per block. Returns null
// for arguments voro++ cannot hold (an empty, inverted or non-finite box, no
// blocks, more blocks than an int counts, initMem below 1 or above
// (2^31 - 1) / 3, where voro++'s coordinate count wraps) and when the memory
// cannot be had, keeping nothing of it. The natives take only containers
// made here.
voro::container* createContainer(double ax, double bx, double ay, double by, double az, double bz, int nx, int ny,
                                 int nz, int initMem);
void destroyContainer(voro::container* container);

// Inserts count particles (24-byte x, y, z records) with ids firstId onwards;
// those outside the box and those at exactly the position of one already in
// the container are dropped. Stops quietly when memory runs out.
void addParticles(voro::container& container, const double* particles, int firstId, int count);

// Computes every cell in voro++'s block order and writes up to maxSites site
// records at sites, up to maxVerts vertices (3 doubles, relative to the
// particle) at verts and up to maxPlanes face planes (unit normal, offset) at
// planes; verts and planes may be null. Returns packCounts(sites, vertices,
// planes). The caller sizes the arrays for the maxima it passes.
int64_t extractSites(voro::container& container, SiteRecord* sites, int maxSites, double* verts, int maxVerts,
                     double* planes, int maxPlanes);

// Appends one plane (nx, ny, nz, d) per face of the cell to out, in the order
// of a walk over the cell's edge table that marks the edges it uses; the marks
// stay set (resetEdgeMarks clears them). A face too degenerate for a normal
// is written as 0, 0, 0, 0.
void facePlanes(voro::voronoicell_base& cell, std::vector<double>& out);

// Clears every edge mark; an unmarked edge is an internal inconsistency and
// ends the process as voro++'s own fatal errors do (status 3).
void resetEdgeMarks(voro::voronoicell_base& cell);

} // namespace Cellsplit
