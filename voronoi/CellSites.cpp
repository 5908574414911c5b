// Voronoi cells through voro++ (C. H. Rycroft, "Voro++: A three-dimensional
// Voronoi cell library in C++", Chaos 19, 041111, 2009): container set-up,
// the walk over all particles and the face-plane search over a cell's edge
// table. voro++ keeps vertex positions doubled (pts holds 2 x the offset from
// the particle), so every position written out is halved.
#include "CellSites.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace Cellsplit {

voro::container* createContainer(double ax, double bx, double ay, double by, double az, double bz, int nx, int ny,
                                 int nz, int initMem) {
    // Written so that NaN corners fail too.
    if (!(ax < bx) || !(ay < by) || !(az < bz)) return nullptr;
    if (nx < 1 || ny < 1 || nz < 1 || initMem < 1) return nullptr;
    // voro++ counts blocks, and each block's coordinates (3 x initMem), in
    // int; beyond these its array sizes wrap and the heap is overrun. A
    // larger initMem than the per-block maximum is fine: voro++ only refuses
    // (fatally) to grow such a block.
    if (static_cast<int64_t>(nx) * ny * nz > INT_MAX) return nullptr;
    if (initMem > INT_MAX / 3) return nullptr;
    try {
        return new voro::container(ax, bx, ay, by, az, bz, nx, ny, nz, false, false, false, initMem);
    } catch (...) {
        return nullptr;
    }
}

void destroyContainer(voro::container* container) { delete container; }

void addParticles(voro::container& container, const double* particles, int firstId, int count) {
    try {
        for (int i = 0; i < count; ++i) {
            const double* p = particles + 3 * static_cast<size_t>(i);
            // Ids wrap as Java ints do.
            container.put(static_cast<int>(static_cast<uint32_t>(firstId) + static_cast<uint32_t>(i)), p[0], p[1],
                          p[2]);
        }
    } catch (...) {
        // A block whose room cannot grow keeps the particles inserted before.
    }
}

namespace {

struct Edge {
    int from;  // start vertex
    int index; // position of the edge in from's edge list
    int to;    // end vertex (unmarked value)
};

// The edge of the same face that follows e: at e's end vertex, the one after
// the edge leading back to e's start.
inline Edge nextEdgeOfFace(const voro::voronoicell_base& cell, const Edge& e) {
    const int backIndex = cell.ed[e.from][cell.nu[e.from] + e.index];
    const int index = backIndex == cell.nu[e.to] - 1 ? 0 : backIndex + 1;
    int to = cell.ed[e.to][index];
    if (to < 0) to = -1 - to;
    return Edge{e.to, index, to};
}

inline void mark(voro::voronoicell_base& cell, const Edge& e) { cell.ed[e.from][e.index] = -1 - e.to; }

inline void edgeVector(const voro::voronoicell_base& cell, const Edge& e, double& x, double& y, double& z) {
    const double* a = cell.pts + 3 * e.from;
    const double* b = cell.pts + 3 * e.to;
    x = b[0] - a[0];
    y = b[1] - a[1];
    z = b[2] - a[2];
}

void appendPlane(std::vector<double>& out, double nx, double ny, double nz, double d) {
    out.push_back(nx);
    out.push_back(ny);
    out.push_back(nz);
    out.push_back(d);
}

// Walks and marks the face that starts with edge j of vertex i (target k) and
// appends its plane.
void walkFace(voro::voronoicell_base& cell, int i, int j, int k, std::vector<double>& out) {
    Edge e{i, j, k};
    mark(cell, e);
    e = nextEdgeOfFace(cell, e);
    mark(cell, e);
    double ux, uy, uz;
    edgeVector(cell, e, ux, uy, uz);
    // Skip edges too short to give a direction.
    while (!(ux * ux + uy * uy + uz * uz > voro::tolerance_sq)) {
        e = nextEdgeOfFace(cell, e);
        if (e.from == i) {
            appendPlane(out, 0, 0, 0, 0);
            return;
        }
        mark(cell, e);
        edgeVector(cell, e, ux, uy, uz);
    }
    for (;;) {
        e = nextEdgeOfFace(cell, e);
        if (e.from == i) break;
        mark(cell, e);
        double vx, vy, vz;
        edgeVector(cell, e, vx, vy, vz);
        const double wx = uz * vy - uy * vz;
        const double wy = ux * vz - uz * vx;
        const double wz = uy * vx - ux * vy;
        const double w2 = wx * wx + wy * wy + wz * wz;
        if (w2 > voro::tolerance_sq) {
            const double inv = 1 / std::sqrt(w2);
            const double nx = wx * inv, ny = wy * inv, nz = wz * inv;
            const double* q = cell.pts + 3 * e.from;
            const double d = -(nx * (0.5 * q[0]) + ny * (0.5 * q[1]) + nz * (0.5 * q[2]));
            appendPlane(out, nx, ny, nz, d);
            for (;;) {
                e = nextEdgeOfFace(cell, e);
                if (e.from == i) return;
                mark(cell, e);
            }
        }
    }
    appendPlane(out, 0, 0, 0, 0);
}

} // namespace

void facePlanes(voro::voronoicell_base& cell, std::vector<double>& out) {
    // Every face has a vertex other than 0, so starting at 1 still finds all.
    for (int i = 1; i < cell.p; ++i)
        for (int j = 0; j < cell.nu[i]; ++j) {
            const int k = cell.ed[i][j];
            if (k >= 0) walkFace(cell, i, j, k, out);
        }
}

void resetEdgeMarks(voro::voronoicell_base& cell) {
    for (int i = 0; i < cell.p; ++i)
        for (int j = 0; j < cell.nu[i]; ++j) {
            if (cell.ed[i][j] >= 0)
                voro::voro_fatal_error("Edge reset routine found a previously untested edge", VOROPP_INTERNAL_ERROR);
            cell.ed[i][j] = -1 - cell.ed[i][j];
        }
}

int64_t extractSites(voro::container& container, SiteRecord* sites, int maxSites, double* verts, int maxVerts,
                     double* planes, int maxPlanes) {
    if (sites == nullptr || maxSites <= 0 || maxVerts < 0 || maxPlanes < 0) return 0;
    maxSites = std::min(maxSites, kMaxSites);
    maxVerts = std::min(maxVerts, kMaxVertices);
    maxPlanes = std::min(maxPlanes, kMaxPlanes);

    int siteCount = 0, vertexCount = 0, planeCount = 0;
    try {
        voro::c_loop_all loop(container);
        if (!loop.start()) return 0;
        voro::voronoicell cell;
        std::vector<double> scratch;
        do {
            if (container.compute_cell(cell, loop)) {
                SiteRecord r;
                loop.pos(r.x, r.y, r.z);

                r.planeStart = r.planeCount = 0;
                if (planes != nullptr) {
                    scratch.clear();
                    facePlanes(cell, scratch);
                    resetEdgeMarks(cell);
                    const int found = static_cast<int>(scratch.size() / 4);
                    const int copied = std::min(found, maxPlanes - planeCount);
                    std::memcpy(planes + 4 * static_cast<size_t>(planeCount), scratch.data(),
                                sizeof(double) * 4 * static_cast<size_t>(copied));
                    r.planeStart = planeCount;
                    r.planeCount = copied;
                    planeCount += copied;
                }

                const double inf = std::numeric_limits<double>::infinity();
                double lo[3] = {inf, inf, inf}, hi[3] = {-inf, -inf, -inf};
                for (int v = 0; v < cell.p; ++v)
                    for (int a = 0; a < 3; ++a) {
                        const double c = 0.5 * cell.pts[3 * v + a];
                        lo[a] = std::min(lo[a], c);
                        hi[a] = std::max(hi[a], c);
                    }
                r.minX = lo[0], r.minY = lo[1], r.minZ = lo[2];
                r.maxX = hi[0], r.maxY = hi[1], r.maxZ = hi[2];

                r.vertexStart = r.vertexCount = 0;
                if (verts != nullptr) {
                    const int copied = std::min(cell.p, maxVerts - vertexCount);
                    double* out = verts + 3 * static_cast<size_t>(vertexCount);
                    for (int c = 0; c < 3 * copied; ++c) out[c] = 0.5 * cell.pts[c];
                    r.vertexStart = vertexCount;
                    r.vertexCount = copied;
                    vertexCount += copied;
                }

                std::memcpy(sites + siteCount, &r, sizeof r);
                ++siteCount;
            }
        } while (siteCount < maxSites && loop.inc());
    } catch (...) {
        // Out of memory inside voro++ or the scratch list: report what is
        // complete. The counts of a cell are committed only with its record.
    }
    return packCounts(siteCount, vertexCount, planeCount);
}

} // namespace Cellsplit
