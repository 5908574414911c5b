// Implicit-surface polygonizer, cube mode (Bloomenthal, Graphics Gems IV,
// 1994). See ImplicitPolygonizer.h for what a run does.
#include "Meshing/ImplicitPolygonizer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Ostrem {

// Entries 0 and 255 stay null: a cube whose corners share one sign has no crossed edge from which
// a polygon could start.
CasePolygon* cubeCaseTable[256];

namespace detail {
PolygonizerAllocator polygonizerAllocator = {std::calloc, std::free};
} // namespace detail

namespace {

// One head per value of latticeHash, which keeps five bits per axis: 32 * 32 * 32 = 32768.
constexpr int kCubeTableHeads = 32768;
// An edge hashes to the sum of its two corner hashes, at most 32767 + 32767 = 65534, so this table
// needs twice the heads.
constexpr int kEdgeTableHeads = 65536;
constexpr int kStartSearchTries = 10000;
constexpr int kBisectionSteps = 10;

// Both messages are string literals, so the pointer that polygonizeSurface returns stays valid
// after the run's storage is released.
const char* const kNoStartingPoint = "can't find starting point";
const char* const kAborted = "aborted";

// The one allocation wrapper: zeroed storage or the end of the process. An
// exit is the only way out that cannot unwind through the caller's frames.
void* allocateOrExit(std::size_t count, std::size_t size) {
    void* block = detail::polygonizerAllocator.allocate(count, size);
    if (!block) [[unlikely]] {
        std::fprintf(stderr, "can't calloc %d bytes\n", int(count * size));
        // _Exit runs no exit handlers and need not flush open streams, so the report is flushed by
        // hand first.
        std::fflush(stderr);
        std::_Exit(1);
    }
    return block;
}
// No constructor runs; the records start as zero bytes. A table of chain heads made here therefore
// starts with empty chains.
template <class T> T* allocateRecords(std::size_t count) { return static_cast<T*>(allocateOrExit(count, sizeof(T))); }
// Also called with null, for instance when a list grows for the first time, so a replacement
// allocator has to accept null as std::free does.
void release(void* block) { detail::polygonizerAllocator.release(block); }

// Several records may stand for one lattice point, since cornerAt makes a new one per call. Their
// values agree because cornerValue looks the value up by i, j, k.
struct LatticeCorner {
    std::int32_t i, j, k;
    float x, y, z;
    float value;
};
struct LatticeCube {
    std::int32_t i, j, k;
    // Borrowed from PolygonizerRun::cornerRecords, so a cube can be copied or dropped without
    // releasing its corners.
    LatticeCorner* corners[8];
};
struct CubeStackEntry {
    LatticeCube cube;
    CubeStackEntry* next;
};
// Stays in its chain until the run ends, so a cube that has already left the stack is not entered
// again.
struct VisitedCube {
    std::int32_t i, j, k;
    VisitedCube* next;
};
struct CachedCorner {
    std::int32_t i, j, k;
    float value;
    CachedCorner* next;
};
struct EdgeEntry {
    std::int32_t i1, j1, k1; // lower end
    std::int32_t i2, j2, k2; // upper end
    std::int32_t vertexId;
    EdgeEntry* next;
};
// These sizes are the byte counts of the out-of-memory report.
static_assert(sizeof(LatticeCorner) == 28 && sizeof(CubeStackEntry) == 88 && sizeof(VisitedCube) == 24 &&
              sizeof(CachedCorner) == 24 && sizeof(EdgeEntry) == 40);

// The C standard's example generator: draws 0 to 32767, the same on every
// runtime, and private to the polygonizer.
struct DrawSequence {
    std::uint32_t next = 1;
    int draw() {
        // The product wraps modulo 2^32 and the draw takes bits 16 to 30. From seed 1, next
        // becomes 1103527590 and the first draw is 1103527590 / 65536 = 16838.
        next = next * 1103515245u + 12345u;
        return int(next / 65536u % 32768u);
    }
};

struct Point {
    float x, y, z;
};

struct PolygonizerRun {
    ImplicitFunction function;
    TriangleProc triangleProc;
    float cubeSize;
    float normalStep;
    std::int32_t bounds;
    float start[3];
    CubeStackEntry* stack;
    // Handed to the triangle procedure by value, but pVertices still points at the run's array.
    // That array is replaced when it grows and released at the end, so the pointer must not be
    // kept between calls.
    SurfaceVertexList vertices;
    VisitedCube** visitedCubes;
    CachedCorner** cornerCache;
    EdgeEntry** edgeVertices;
    // Every corner record made, released once at the end: a record passes
    // from cube to cube across shared faces and outlives the cube that made it.
    LatticeCorner** cornerRecords;
    std::int32_t cornerRecordCount;
    std::int32_t cornerRecordCapacity;
};

// The masks also map negative coordinates to 0..31: (-1, 0, 0) gives 31 << 10 = 31744. Points 32
// apart on an axis share a chain, so every lookup has to compare the full coordinates.
inline int latticeHash(std::int32_t i, std::int32_t j, std::int32_t k) {
    return ((i & 31) << 10) | ((j & 31) << 5) | (k & 31);
}

float evaluate(const PolygonizerRun& run, Point p) { return run.function(p.x, p.y, p.z); }

// ---- Start search and bisection ----

// A value that is not a number has neither sign here.
template <bool Positive> bool hasSign(float value) {
    if constexpr (Positive)
        return value > 0.0f;
    else
        return value <= 0.0f;
}

// Tries random points in a box around (0.5, 4, 0.5) until one has the wanted sign. The generator
// comes by reference, so a second search continues the sequence instead of repeating the first
// one's points.
template <bool Positive> bool searchStart(const PolygonizerRun& run, DrawSequence& draws, Point& point, float& value) {
    constexpr float kDrawScale = 3.0518509e-05f; // 1 / 32767
    float range = run.cubeSize;
    for (int attempt = 0; attempt < kStartSearchTries; ++attempt) {
        // Three statements fix the order of the draws as x, y, z; a different order would move the
        // start point and with it the whole lattice.
        const float rx = float(draws.draw() & 32767) * kDrawScale;
        const float ry = float(draws.draw() & 32767) * kDrawScale;
        const float rz = float(draws.draw() & 32767) * kDrawScale;
        point = {(rx - 0.5f) * range + 0.5f, (ry - 0.5f) * range + 4.0f, (rz - 0.5f) * range + 0.5f};
        value = evaluate(run, point);
        if (hasSign<Positive>(value)) return true;
        // The box grows by 0.05 % per miss, from one cube size across to about 148 cube sizes
        // after 10000 tries, since 1.0005^10000 is about 148.
        range = range * 1.0005f;
    }
    return false;
}

Point midpoint(Point negative, Point positive) {
    return {(negative.x + positive.x) * 0.5f, (negative.y + positive.y) * 0.5f, (negative.z + positive.z) * 0.5f};
}

// Ten evaluations; the result is the midpoint after the last one.
Point bisect(const PolygonizerRun& run, Point p1, Point p2, float value1) {
    // Only p1's value is passed, and p2 is taken to lie on the other side of the surface without
    // being evaluated.
    Point positive = p2, negative = p1;
    if (value1 >= 0.0f) {
        positive = p1;
        negative = p2;
    }
    Point middle = midpoint(negative, positive);
    // Ten halvings leave a bracket of 1/1024 of the distance from p1 to p2, so the midpoint
    // returned lies within 1/2048 of that distance from a sign change.
    for (int step = 0; step < kBisectionSteps; ++step) {
        if (evaluate(run, middle) > 0.0f)
            positive = middle;
        else
            negative = middle;
        middle = midpoint(negative, positive);
    }
    return middle;
}

// ---- Lattice corners and cubes ----

// The value at lattice point (i, j, k), evaluated once per run.
float cornerValue(PolygonizerRun& run, std::int32_t i, std::int32_t j, std::int32_t k, Point position) {
    // The lookup uses i, j, k alone, so position must be the one that cornerAt derives from the
    // same indices. The head is held by reference so that a new entry can be linked in front.
    CachedCorner*& head = run.cornerCache[latticeHash(i, j, k)];
    for (const CachedCorner* c = head; c; c = c->next)
        if (c->i == i && c->j == j && c->k == k) return c->value;
    auto* entry = allocateRecords<CachedCorner>(1);
    *entry = {i, j, k, evaluate(run, position), head};
    head = entry;
    return entry->value;
}

LatticeCorner* cornerAt(PolygonizerRun& run, std::int32_t i, std::int32_t j, std::int32_t k) {
    auto* corner = allocateRecords<LatticeCorner>(1);
    if (run.cornerRecordCount == run.cornerRecordCapacity) {
        // Capacity runs 1024, 2048, 4096 and so on. Only the pointers move to the larger array;
        // the records stay in place, so corners held by cubes on the stack remain valid.
        const std::int32_t capacity = run.cornerRecordCapacity ? 2 * run.cornerRecordCapacity : 1024;
        auto* grown = allocateRecords<LatticeCorner*>(std::size_t(capacity));
        if (run.cornerRecordCount)
            std::memcpy(grown, run.cornerRecords, sizeof(LatticeCorner*) * std::size_t(run.cornerRecordCount));
        release(run.cornerRecords);
        run.cornerRecords = grown;
        run.cornerRecordCapacity = capacity;
    }
    run.cornerRecords[run.cornerRecordCount++] = corner;

    const float size = run.cubeSize;
    // The half-cube shift puts the start point at the centre of cube (0, 0, 0). With size 2 and
    // start x = 3, corner i = 0 lies at x = 2 and i = 1 at x = 4.
    const Point position = {(float(i) - 0.5f) * size + run.start[0], (float(j) - 0.5f) * size + run.start[1],
                            (float(k) - 0.5f) * size + run.start[2]};
    *corner = {i, j, k, position.x, position.y, position.z, cornerValue(run, i, j, k, position)};
    return corner;
}

// Marks the cube; true when it was marked already.
bool markVisited(PolygonizerRun& run, std::int32_t i, std::int32_t j, std::int32_t k) {
    VisitedCube*& head = run.visitedCubes[latticeHash(i, j, k)];
    for (const VisitedCube* c = head; c; c = c->next)
        if (c->i == i && c->j == j && c->k == k) return true;
    auto* entry = allocateRecords<VisitedCube>(1);
    *entry = {i, j, k, head};
    head = entry;
    return false;
}

// A cube goes on the stack once it holds all eight corners.
void pushCube(PolygonizerRun& run, const LatticeCube& cube) {
    auto* entry = allocateRecords<CubeStackEntry>(1);
    entry->cube = cube;
    entry->next = run.stack;
    run.stack = entry;
}

// ---- Edge vertices ----

bool lexicographicallyBelow(const LatticeCorner& a, const LatticeCorner& b) {
    // Gives the two ends of an edge a fixed order, whichever way a cube's edge table runs along
    // it.
    if (a.i != b.i) return a.i < b.i;
    if (a.j != b.j) return a.j < b.j;
    return a.k < b.k;
}

std::int32_t appendVertex(PolygonizerRun& run, const SurfaceVertex& vertex) {
    SurfaceVertexList& list = run.vertices;
    if (list.count == list.capacity) {
        // Growth moves the records, so ids stay valid while pointers into the old array do not.
        const std::int32_t capacity = list.capacity == 0 ? 16 : 2 * list.count;
        auto* grown = allocateRecords<SurfaceVertex>(std::size_t(capacity));
        if (list.count) std::memcpy(grown, list.pVertices, sizeof(SurfaceVertex) * std::size_t(list.count));
        release(list.pVertices);
        list.pVertices = grown;
        list.capacity = capacity;
    }
    list.pVertices[list.count] = vertex;
    return list.count++;
}

// Returns the id of the vertex on the edge c1-c2 and creates it on first use. The corners must
// have different signs, which holds for edges taken from cubeCaseTable. A new vertex costs 14
// evaluations: ten to bisect and four for the normal.
std::int32_t edgeVertex(PolygonizerRun& run, const LatticeCorner& c1, const LatticeCorner& c2) {
    const bool ordered = lexicographicallyBelow(c1, c2);
    const LatticeCorner& lower = ordered ? c1 : c2;
    const LatticeCorner& upper = ordered ? c2 : c1;
    EdgeEntry*& head =
        run.edgeVertices[latticeHash(lower.i, lower.j, lower.k) + latticeHash(upper.i, upper.j, upper.k)];
    for (const EdgeEntry* e = head; e; e = e->next)
        if (e->i1 == lower.i && e->j1 == lower.j && e->k1 == lower.k && e->i2 == upper.i && e->j2 == upper.j &&
            e->k2 == upper.k)
            return e->vertexId;

    const Point p = bisect(run, {c1.x, c1.y, c1.z}, {c2.x, c2.y, c2.z}, c1.value);
    const float h = run.normalStep;
    const float f0 = evaluate(run, p);
    // The differences are not divided by h, because normalizing cancels that common factor. The
    // result points towards growing values, which is the outside.
    float dx = evaluate(run, {p.x + h, p.y, p.z}) - f0;
    float dy = evaluate(run, {p.x, p.y + h, p.z}) - f0;
    float dz = evaluate(run, {p.x, p.y, p.z + h}) - f0;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Where the differences vanish the normal stays zero instead of being divided by zero.
    if (length > 0.0f) {
        const float inverse = 1.0f / length;
        dx *= inverse;
        dy *= inverse;
        dz *= inverse;
    }
    const std::int32_t id = appendVertex(run, {p.x, p.y, p.z, dx, dy, dz});

    auto* entry = allocateRecords<EdgeEntry>(1);
    *entry = {lower.i, lower.j, lower.k, upper.i, upper.j, upper.k, id, head};
    head = entry;
    return id;
}

// ---- Cubes ----

// False when the triangle procedure refused a triangle.
bool triangulateCube(PolygonizerRun& run, const LatticeCube& cube) {
    // Bit n is set for a positive corner n: corners 0 and 3 alone give 1 + 8 = 9. The strict > 0
    // must match the test in visitNeighbour, or the walk and the triangles would disagree about
    // where the surface passes.
    int caseIndex = 0;
    for (int n = 0; n < 8; ++n)
        if (cube.corners[n]->value > 0.0f) caseIndex |= 1 << n;
    for (const CasePolygon* polygon = cubeCaseTable[caseIndex]; polygon; polygon = polygon->next) {
        // Splits the polygon into a fan around its first vertex: a is that vertex and b the
        // previous one. Vertices v0 to v4 give (v0, v1, v2), (v0, v2, v3) and (v0, v3, v4).
        std::int32_t a = -1, b = -1;
        int taken = 0;
        for (const CaseEdgeNode* node = polygon->edges; node; node = node->next, ++taken) {
            const PolygonizerEdge& edge = polygonizerEdges[node->edge];
            const std::int32_t id = edgeVertex(run, *cube.corners[edge.corner1], *cube.corners[edge.corner2]);
            if (taken == 0) {
                a = id;
            } else if (taken >= 2) {
                if (!run.triangleProc(a, b, id, run.vertices)) return false;
            }
            b = id;
        }
    }
    return true;
}

struct FaceStep {
    int axis;               // 0 i, 1 j, 2 k
    int offset;             // -1 or +1
    std::int8_t corners[4]; // the shared face's corners in the old cube
};
// Neighbours in visiting order; entry f crosses face f.
constexpr FaceStep kFaceSteps[6] = {
    {0, -1, {0, 1, 2, 3}}, {0, 1, {4, 5, 6, 7}},  {1, -1, {0, 1, 4, 5}},
    {1, 1, {2, 3, 6, 7}},  {2, -1, {0, 2, 4, 6}}, {2, 1, {1, 3, 5, 7}},
};

void visitNeighbour(PolygonizerRun& run, const LatticeCube& old, int face) {
    const FaceStep& step = kFaceSteps[face];
    int positives = 0;
    for (int c : step.corners)
        if (old.corners[c]->value > 0.0f) ++positives;
    // Four corners of one sign mean that no edge of this face is crossed, so the surface is not
    // followed through it.
    if (positives == 0 || positives == 4) return;

    std::int32_t coordinates[3] = {old.i, old.j, old.k};
    coordinates[step.axis] += step.offset;
    const auto [i, j, k] = coordinates;
    const std::int64_t bounds = run.bounds;
    // Inclusive on both sides: bounds = 2 admits indices -2 to 2, five cubes per axis. The 64-bit
    // absolute value also holds for the lowest 32-bit index.
    if (std::llabs(i) > bounds || std::llabs(j) > bounds || std::llabs(k) > bounds) return;
    // Marking happens on discovery, not on triangulation, so a cube still waiting on the stack
    // cannot be pushed again by another neighbour.
    if (markVisited(run, i, j, k)) return;

    LatticeCube cube = {i, j, k, {}};
    // A shared corner has the same number in both cubes except for the bit of the crossed axis.
    // Through face 1 (+x) the flip is 1 << 2 = 4, so old corners 4, 5, 6, 7 become new corners 0,
    // 1, 2, 3.
    const int flip = 1 << faceBit[face];
    bool taken[8] = {};
    for (int c : step.corners) {
        cube.corners[c ^ flip] = old.corners[c];
        taken[c ^ flip] = true;
    }
    // The four corners off the shared face get new records, though their values may come from the
    // cache.
    for (int n = 0; n < 8; ++n)
        if (!taken[n]) cube.corners[n] = cornerAt(run, i + (n >> 2 & 1), j + (n >> 1 & 1), k + (n & 1));
    pushCube(run, cube);
}

template <class Entry> void releaseChains(Entry** table, int heads) {
    if (!table) return;
    for (int h = 0; h < heads; ++h)
        for (Entry* e = table[h]; e;) {
            // The link is read before the entry that holds it is released.
            Entry* next = e->next;
            release(e);
            e = next;
        }
    release(table);
}

// Works after success, a failed start search or an abort, so whatever is still on the stack is
// released here too. Corners are released through cornerRecords alone, because several cubes can
// point to the same one.
void releaseRun(PolygonizerRun& run) {
    releaseChains(run.visitedCubes, kCubeTableHeads);
    releaseChains(run.cornerCache, kCubeTableHeads);
    releaseChains(run.edgeVertices, kEdgeTableHeads);
    for (CubeStackEntry* e = run.stack; e;) {
        CubeStackEntry* next = e->next;
        release(e);
        e = next;
    }
    for (std::int32_t n = 0; n < run.cornerRecordCount; ++n) release(run.cornerRecords[n]);
    release(run.cornerRecords);
    release(run.vertices.pVertices);
    run = {};
    releaseCubeCaseTable();
}

const char* walk(PolygonizerRun& run) {
    DrawSequence draws;
    Point positive, negative;
    float positiveValue, negativeValue;
    // A return from here on leaves everything to releaseRun. The positive search comes first, and
    // its place in the draw sequence is part of what makes runs repeatable.
    if (!searchStart<true>(run, draws, positive, positiveValue)) return kNoStartingPoint;
    if (!searchStart<false>(run, draws, negative, negativeValue)) return kNoStartingPoint;
    const Point start = bisect(run, positive, negative, positiveValue);
    run.start[0] = start.x;
    run.start[1] = start.y;
    run.start[2] = start.z;

    LatticeCube first = {0, 0, 0, {}};
    for (int n = 0; n < 8; ++n) first.corners[n] = cornerAt(run, n >> 2 & 1, n >> 1 & 1, n & 1);
    pushCube(run, first);
    // Marked by hand because only visitNeighbour marks cubes; without it a neighbour would push
    // the first cube again and its triangles would come out twice.
    markVisited(run, 0, 0, 0);

    while (run.stack) {
        // The cube is still on the stack while it is triangulated, so after an abort releaseRun
        // finds and releases it.
        if (!triangulateCube(run, run.stack->cube)) return kAborted;
        CubeStackEntry* top = run.stack;
        // Copied and popped before the neighbours are visited, since they push onto the same stack
        // and the entry is released.
        const LatticeCube cube = top->cube;
        run.stack = top->next;
        release(top);
        for (int face = 0; face < 6; ++face) visitNeighbour(run, cube, face);
    }
    return nullptr;
}

} // namespace

// ---- cubeCaseTable ----

void buildCubeCaseTable() {
    // Expects an empty table: polygons are linked in front of whatever an entry holds, so building
    // twice without a release would double the triangles.
    for (int caseIndex = 0; caseIndex < 256; ++caseIndex) {
        bool positive[8];
        for (int n = 0; n < 8; ++n) positive[n] = (caseIndex >> n) & 1;
        auto crossing = [&](int e) {
            return positive[polygonizerEdges[e].corner1] != positive[polygonizerEdges[e].corner2];
        };
        bool done[12] = {};
        for (int e = 0; e < 12; ++e) {
            // An edge already passed belongs to a finished polygon or is not crossed. What remains
            // starts a further polygon, so one case can hold several separate ones.
            if (done[e] || !crossing(e)) continue;
            auto* polygon = allocateRecords<CasePolygon>(1);
            const int start = e;
            int edge = e;
            // The starting face depends on which end is positive, which gives the polygons a
            // consistent winding relative to the positive side.
            int face =
                positive[polygonizerEdges[e].corner1] ? polygonizerEdges[e].rightFace : polygonizerEdges[e].leftFace;
            for (;;) {
                const PolygonizerEdge& current = polygonizerEdges[edge];
                // An edge borders two faces and stores a successor for each; faceA tells which of
                // the two applies to the face being walked.
                edge = face == current.faceA ? current.nextAroundFaceA : current.nextAroundOtherFace;
                done[edge] = true;
                // Around a face the walk passes the edges that the surface
                // does not cross and turns onto the next face at one it does.
                if (crossing(edge)) {
                    // Nodes go in front, so the list runs against the walk and begins with the
                    // start edge, which is added last. For case 1 (corner 0 positive) the walk
                    // from edge 0 meets edges 2, 8 and 0, and the list reads 0, 8, 2.
                    auto* node = allocateRecords<CaseEdgeNode>(1);
                    *node = {edge, polygon->edges};
                    polygon->edges = node;
                    if (edge == start) break;
                    const PolygonizerEdge& crossed = polygonizerEdges[edge];
                    face = face == crossed.leftFace ? crossed.rightFace : crossed.leftFace;
                }
            }
            polygon->next = cubeCaseTable[caseIndex];
            cubeCaseTable[caseIndex] = polygon;
        }
    }
}

void releaseCubeCaseTable() {
    // The head is taken by reference so that it can be cleared, which leaves the table ready for
    // the next build.
    for (CasePolygon*& head : cubeCaseTable) {
        for (CasePolygon* polygon = head; polygon;) {
            for (CaseEdgeNode* node = polygon->edges; node;) {
                CaseEdgeNode* next = node->next;
                release(node);
                node = next;
            }
            CasePolygon* next = polygon->next;
            release(polygon);
            polygon = next;
        }
        head = nullptr;
    }
}

const char* polygonizeSurface(ImplicitFunction function, float cubeSize, std::int32_t bounds,
                              TriangleProc triangleProc) {
    // Zeroing gives an empty stack and empty lists, which the growth code and releaseRun rely on.
    PolygonizerRun run = {};
    run.function = function;
    run.triangleProc = triangleProc;
    run.cubeSize = cubeSize;
    // The step for the normals is one percent of a cube's edge, so it scales with the lattice.
    run.normalStep = cubeSize * 0.01f;
    run.bounds = bounds;
    run.visitedCubes = allocateRecords<VisitedCube*>(kCubeTableHeads);
    run.cornerCache = allocateRecords<CachedCorner*>(kCubeTableHeads);
    run.edgeVertices = allocateRecords<EdgeEntry*>(kEdgeTableHeads);
    buildCubeCaseTable();
    // The result is held until releaseRun has run, so every outcome of the walk passes through the
    // same cleanup. The vertices go with it; the triangle procedure must have copied what it
    // needs.
    const char* result = walk(run);
    releaseRun(run);
    return result;
}

} // namespace Ostrem
