// Voronoi cells through voro++ (C. H. Rycroft, "Voro++: A three-dimensional
// Voronoi cell library in C++", Chaos 19, 041111, 2009): container set-up,
// the walk over all particles and the face-plane search over a cell's edge
// table. voro++ keeps vertex positions doubled (pts holds 2 x the offset from
// the particle), so every position written out is halved.
#include "CellSites.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace Cellsplit {

namespace {

// The containers made here: voro++'s own, with its block search opened up and
// an index of the particle positions, so that a particle can be compared
// with those already held without scanning a block (one block may hold
// millions).
class Container : public voro::container {
public:
    using voro::container::container;
    using voro::container_base::put_locate_block;

    // Whether no particle is held at exactly (x, y, z).
    bool vacant(double x, double y, double z) const {
        if (slots_.empty()) return true;
        for (size_t i = hash(x, y, z) & mask();; i = (i + 1) & mask()) {
            const uint64_t slot = slots_[i];
            if (slot == 0) return true;
            const double* p = at(slot);
            if (p[0] == x && p[1] == y && p[2] == z) return false;
        }
    }

    // Room for one more entry; throws std::bad_alloc when there is none.
    void reserveOne() {
        if (2 * (count_ + 1) <= slots_.size()) return;
        std::vector<uint64_t> grown(std::max<size_t>(64, 2 * slots_.size()), 0);
        std::swap(grown, slots_);
        for (uint64_t slot : grown)
            if (slot != 0) place(slot);
    }

    // Records the particle voro++ has just stored last in block.
    void indexLast(int block) {
        place((static_cast<uint64_t>(block) << 25 | static_cast<uint64_t>(co[block] - 1)) + 1);
        ++count_;
    }

private:
    // Entries are (block << 25 | index in block) + 1; 0 is an empty slot.
    const double* at(uint64_t slot) const {
        const uint64_t v = slot - 1;
        return p[v >> 25] + 3 * (v & ((uint64_t{1} << 25) - 1));
    }
    size_t mask() const { return slots_.size() - 1; }
    void place(uint64_t slot) {
        const double* q = at(slot);
        size_t i = hash(q[0], q[1], q[2]) & mask();
        while (slots_[i] != 0) i = (i + 1) & mask();
        slots_[i] = slot;
    }
    static size_t hash(double x, double y, double z) {
        // -0.0 and 0.0 are the same position.
        const auto bits = [](double v) {
            uint64_t b;
            v += 0.0;
            std::memcpy(&b, &v, sizeof b);
            return b;
        };
        uint64_t h = bits(x) * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 29) ^ bits(y)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 32) ^ bits(z)) * 0x94D049BB133111EBull;
        return static_cast<size_t>(h ^ (h >> 31));
    }

    std::vector<uint64_t> slots_;
    size_t count_ = 0;
};

// What voro++ allocates for a container, in malloc chunks of 16-byte
// granules with an 8-byte header: per block an id array, a coordinate array,
// their two pointers and two counters. SIZE_MAX when that does not fit.
size_t containerFootprint(int64_t blocks, int initMem) {
    const auto chunk = [](size_t bytes) { return std::max<size_t>(32, (bytes + 8 + 15) / 16 * 16); };
    const size_t perBlock = chunk(sizeof(int) * static_cast<size_t>(initMem)) +
                            chunk(3 * sizeof(double) * static_cast<size_t>(initMem)) + 2 * sizeof(void*) +
                            2 * sizeof(int);
    size_t total;
    if (__builtin_mul_overflow(static_cast<size_t>(blocks), perBlock, &total)) return SIZE_MAX;
    return total;
}

bool finiteBox(double a, double b) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(b - a); }

} // namespace

voro::container* createContainer(double ax, double bx, double ay, double by, double az, double bz, int nx, int ny,
                                 int nz, int initMem) {
    // Written so that NaN corners fail too.
    if (!(ax < bx) || !(ay < by) || !(az < bz)) return nullptr;
    // Infinite corners or extents leave voro++ with infinite block sizes.
    if (!finiteBox(ax, bx) || !finiteBox(ay, by) || !finiteBox(az, bz)) return nullptr;
    if (nx < 1 || ny < 1 || nz < 1 || initMem < 1) return nullptr;
    // voro++ counts blocks, and each block's coordinates (3 x initMem), in
    // int; beyond these its array sizes wrap and the heap is overrun. A
    // larger initMem than the per-block maximum is fine: voro++ only refuses
    // (fatally) to grow such a block.
    if (static_cast<int64_t>(nx) * ny * nz > INT_MAX) return nullptr;
    if (initMem > INT_MAX / 3) return nullptr;
    // voro++ allocates block by block and keeps what it has when one
    // allocation fails, so a failure half-way would lose the memory of every
    // block made before it. Ask for the whole footprint at once first: only
    // a request that could be met reaches voro++.
    const int64_t blocks = static_cast<int64_t>(nx) * ny * nz;
    void* probe = std::malloc(containerFootprint(blocks, initMem));
    if (probe == nullptr) return nullptr;
    std::free(probe);
    try {
        return new Container(ax, bx, ay, by, az, bz, nx, ny, nz, false, false, false, initMem);
    } catch (...) {
        return nullptr;
    }
}

void destroyContainer(voro::container* container) { delete static_cast<Container*>(container); }

void addParticles(voro::container& base, const double* particles, int firstId, int count) {
    Container& container = static_cast<Container&>(base);
    try {
        for (int i = 0; i < count; ++i) {
            const double* p = particles + 3 * static_cast<size_t>(i);
            // Two particles at one position would cut each other's cells
            // away entirely: the first one there keeps its cell.
            int block;
            double x = p[0], y = p[1], z = p[2];
            if (!container.put_locate_block(block, x, y, z)) continue; // outside the box
            if (!container.vacant(p[0], p[1], p[2])) continue;
            container.reserveOne();
            // Ids wrap as Java ints do.
            container.put(static_cast<int>(static_cast<uint32_t>(firstId) + static_cast<uint32_t>(i)), p[0], p[1],
                          p[2]);
            container.indexLast(block);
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

// The binary exponent of the largest magnitude of (x, y, z), 0 for a zero
// vector.
int largestExponent(double x, double y, double z) {
    const double m = std::max({std::fabs(x), std::fabs(y), std::fabs(z)});
    if (m == 0) return 0;
    int e;
    std::frexp(m, &e);
    return e;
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
    // The cross products are formed from edges scaled by powers of two, so
    // that boxes of any finite size neither overflow nor lose the normal;
    // the scaling is exact, and the normal and the degeneracy test come out
    // as from the unscaled edges wherever those stay in range.
    const int uScale = largestExponent(ux, uy, uz);
    ux = std::ldexp(ux, -uScale), uy = std::ldexp(uy, -uScale), uz = std::ldexp(uz, -uScale);
    for (;;) {
        e = nextEdgeOfFace(cell, e);
        if (e.from == i) break;
        mark(cell, e);
        double vx, vy, vz;
        edgeVector(cell, e, vx, vy, vz);
        const int vScale = largestExponent(vx, vy, vz);
        vx = std::ldexp(vx, -vScale), vy = std::ldexp(vy, -vScale), vz = std::ldexp(vz, -vScale);
        const double wx = uz * vy - uy * vz;
        const double wy = ux * vz - uz * vx;
        const double wz = uy * vx - ux * vy;
        const double w2 = wx * wx + wy * wy + wz * wz;
        if (w2 > std::ldexp(voro::tolerance_sq, -2 * (uScale + vScale))) {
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
