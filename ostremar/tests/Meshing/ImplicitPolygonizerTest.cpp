/*
 * Meshes implicit fields with polygonizeSurface and checks the triangles, shared vertices,
 * evaluation order and storage of the runs. polygonize points the global recording at a fresh
 * Recording, recordTriangle fills it from the callbacks, and the tests inspect the returned
 * result. The callbacks take no context argument, so recording, evaluations and the allocators'
 * counters are shared state: they must be set before a run, and two runs cannot overlap. The
 * case-table tests build and release the table themselves, outside a run.
 */
#include "Meshing/ImplicitPolygonizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

using namespace Ostrem;

// ---- Recording triangle procedure ----

struct Triangle {
    std::int32_t a, b, c;
    // Lets whole triangle lists be compared with ==; ids and their order must match, so a rotated
    // triangle counts as different.
    bool operator==(const Triangle&) const = default;
};

struct Recording {
    std::vector<Triangle> triangles;
    std::vector<SurfaceVertex> vertices; // copied when an id is first used
    bool idsInOrderOfFirstUse = true;
    bool listHoldsExactlyTheUsedIds = true;
    // calls starts at 0 and only grows, so -1 matches no call and the run is left to finish.
    int refuseAt = -1; // 0-based call number to refuse, or -1
    int calls = 0;
};
// Target of recordTriangle; it must be set for the whole run because the callback dereferences it
// unchecked.
Recording* recording = nullptr;

// Returns 1 to continue and 0 to stop the run. A refused call is counted in calls but leaves no
// triangle behind.
std::int32_t recordTriangle(std::int32_t a, std::int32_t b, std::int32_t c, SurfaceVertexList list) {
    Recording& r = *recording;
    if (r.calls++ == r.refuseAt) return 0;
    r.triangles.push_back({a, b, c});
    for (std::int32_t id : {a, b, c}) {
        // Ids below the recorded count were seen before. The next new id must equal that count: a
        // first triangle 0, 1, 2 grows the copy from 0 to 3 vertices, and a following 2, 1, 3 adds
        // only vertex 3.
        if (id < std::int32_t(r.vertices.size())) continue;
        if (id != std::int32_t(r.vertices.size())) r.idsInOrderOfFirstUse = false;
        // Guards the read below: an id outside the list ends the run rather than reading past its
        // vertices.
        if (id >= list.count) return 0;
        r.vertices.push_back(list.pVertices[id]);
    }
    // Checked after each accepted triangle, so a vertex put in the list before a triangle uses it
    // is noticed at once.
    if (list.count != std::int32_t(r.vertices.size())) r.listHoldsExactlyTheUsedIds = false;
    return 1;
}

// result is null after a completed run and otherwise the text of the failure; mesh keeps what was
// recorded up to that point.
struct RunResult {
    const char* result;
    Recording mesh;
};

RunResult polygonize(ImplicitFunction f, float cubeSize, std::int32_t bounds, int refuseAt = -1) {
    RunResult run{};
    run.mesh.refuseAt = refuseAt;
    recording = &run.mesh;
    run.result = polygonizeSurface(f, cubeSize, bounds, recordTriangle);
    // Cleared before run is handed back, so the global does not keep pointing at a local that is
    // about to go away.
    recording = nullptr;
    return run;
}

// Compares bytes instead of values: 0 and -0 differ here, and a NaN equals another NaN with the
// same bits.
bool sameBits(const SurfaceVertex& a, const SurfaceVertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ---- Fields ----

constexpr float kCentre[3] = {0.5f, 4.0f, 0.5f};

// Signed distance to a sphere of radius 0.5: negative inside, positive outside, -0.5 at the
// centre. Only the centre's x can be chosen; y and z come from kCentre.
float sphereDistance(float x, float y, float z, float cx) {
    const float dx = x - cx, dy = y - kCentre[1], dz = z - kCentre[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz) - 0.5f;
}
float sphere(float x, float y, float z) { return sphereDistance(x, y, z, kCentre[0]); }
float twoSpheres(float x, float y, float z) {
    return std::min(sphereDistance(x, y, z, kCentre[0]), sphereDistance(x, y, z, 3.0f));
}
float everywhereNegative(float, float, float) { return -1.0f; }
// Positive on one side, not a number on the other: no point of either sign there.
float positiveOrNotANumber(float x, float, float) { return x < 0.5f ? 1.0f : std::nanf(""); }

// ---- cubeCaseTable ----

struct TableEdgeCounts {
    int polygons = 0;
    int triangles = 0;
};

TEST(CubeCaseTable, EveryCaseListsItsCrossingEdgesOnceAndWindsAgainstTheGradient) {
    buildCubeCaseTable();
    TableEdgeCounts counts;
    int checkedTriangles = 0;
    for (int caseIndex = 0; caseIndex < 256; ++caseIndex) {
        // Bit n of the case index tells whether corner n is positive; case 0x81 has corners 0 and
        // 7 positive.
        auto positive = [&](int n) { return (caseIndex >> n) & 1; };
        // The corner number holds its coordinates, x in bit 2, y in bit 1 and z in bit 0: corner 5
        // is (1, 0, 1).
        auto corner = [](int n) { return std::array<float, 3>{float(n >> 2 & 1), float(n >> 1 & 1), float(n & 1)}; };
        // Gradient of the trilinear blend of +1 (positive) and -1 corner values.
        auto gradient = [&](const std::array<float, 3>& p) {
            std::array<float, 3> g{};
            for (int n = 0; n < 8; ++n) {
                const float v = positive(n) ? 1.0f : -1.0f;
                const auto c = corner(n);
                float w[3], dw[3];
                for (int a = 0; a < 3; ++a) {
                    // Along each axis a corner's weight is p on the side at 1 and 1 - p on the
                    // side at 0, which makes its slope +1 or -1.
                    w[a] = c[a] == 1.0f ? p[a] : 1.0f - p[a];
                    dw[a] = c[a] == 1.0f ? 1.0f : -1.0f;
                }
                // Each partial derivative replaces the weight of its own axis by the slope and
                // keeps the other two weights.
                g[0] += v * dw[0] * w[1] * w[2];
                g[1] += v * w[0] * dw[1] * w[2];
                g[2] += v * w[0] * w[1] * dw[2];
            }
            return g;
        };

        std::vector<int> listed;
        for (const CasePolygon* polygon = cubeCaseTable[caseIndex]; polygon; polygon = polygon->next) {
            ++counts.polygons;
            std::vector<std::array<float, 3>> points;
            for (const CaseEdgeNode* node = polygon->edges; node; node = node->next) {
                listed.push_back(node->edge);
                const auto p = corner(polygonizerEdges[node->edge].corner1);
                const auto q = corner(polygonizerEdges[node->edge].corner2);
                // With corner values of +1 and -1 the blend is zero halfway along a crossing edge,
                // so the midpoint stands for the surface vertex.
                points.push_back({(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2});
            }
            ASSERT_GE(points.size(), 3u) << "case " << caseIndex;
            // Splits the polygon into a fan around its first point: four points give the triangles
            // 0, 1, 2 and 0, 2, 3, and n points give n - 2.
            for (size_t t = 2; t < points.size(); ++t) {
                ++counts.triangles;
                const auto &a = points[0], &b = points[t - 1], &c = points[t];
                const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                const float normal[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                         u[0] * v[1] - u[1] * v[0]};
                const std::array<float, 3> centroid = {(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3,
                                                       (a[2] + b[2] + c[2]) / 3};
                const auto g = gradient(centroid);
                const float along = normal[0] * g[0] + normal[1] * g[1] + normal[2] * g[2];
                // A negative dot product means the triangle's normal points from the positive side
                // to the negative side.
                EXPECT_LT(along, 0.0f) << "case " << caseIndex << " triangle " << t - 2;
                ++checkedTriangles;
            }
        }
        // Collected in ascending order to match the sorted list. Comparing vectors and not sets
        // also catches an edge that two polygons, or one polygon twice, would list.
        std::vector<int> crossing;
        for (int e = 0; e < 12; ++e)
            if (positive(polygonizerEdges[e].corner1) != positive(polygonizerEdges[e].corner2)) crossing.push_back(e);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, crossing) << "case " << caseIndex;
    }
    EXPECT_EQ(counts.polygons, 358);
    EXPECT_EQ(counts.triangles, 820);
    EXPECT_EQ(checkedTriangles, 820);

    // Releasing must also null the heads, or later code would follow pointers into freed nodes.
    releaseCubeCaseTable();
    for (const CasePolygon* head : cubeCaseTable) EXPECT_EQ(head, nullptr);
}

TEST(CubeCaseTable, PolygonsListTheirStartEdgeFirstAndCasesTheLastFoundPolygonFirst) {
    // Case 1 (corner 0 alone positive) is one triangle around corner 0;
    // case 0x81 (corners 0 and 7) two, the one around corner 7 found last.
    buildCubeCaseTable();
    // Keeps the order of the linked list, which the front() checks and the comparison of the two
    // corner 0 polygons rely on.
    auto edgesOf = [](const CasePolygon* p) {
        std::vector<int> edges;
        for (const CaseEdgeNode* n = p->edges; n; n = n->next) edges.push_back(n->edge);
        return edges;
    };
    ASSERT_NE(cubeCaseTable[1], nullptr);
    EXPECT_EQ(cubeCaseTable[1]->next, nullptr);
    const std::vector<int> aroundCorner0 = edgesOf(cubeCaseTable[1]);
    EXPECT_EQ(aroundCorner0.front(), 0);
    // As a set, because only the start edge's place is fixed here; the order of the remaining two
    // edges is left open.
    EXPECT_EQ(std::set<int>(aroundCorner0.begin(), aroundCorner0.end()), (std::set<int>{0, 2, 8}));

    const CasePolygon* first = cubeCaseTable[0x81];
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->next->next, nullptr);
    const std::vector<int> aroundCorner7 = edgesOf(first), again0 = edgesOf(first->next);
    EXPECT_EQ(std::set<int>(aroundCorner7.begin(), aroundCorner7.end()), (std::set<int>{5, 7, 11}));
    EXPECT_EQ(aroundCorner7.front(), 5);
    // The polygon around corner 0 must come out in the same edge order whether it stands alone or
    // shares its case.
    EXPECT_EQ(again0, aroundCorner0);
    releaseCubeCaseTable();
}

// ---- A run over a sphere ----

void expectClosedManifold(const Recording& mesh) {
    // Every directed edge once, and its reverse once: closed, manifold and
    // consistently wound through the shared ids.
    std::map<std::pair<int, int>, int> directed;
    for (const Triangle& t : mesh.triangles) {
        // A triangle with a repeated id has no area and would add an edge from a vertex to itself.
        ASSERT_TRUE(t.a != t.b && t.b != t.c && t.a != t.c);
        for (auto [u, v] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}}) ++directed[{u, v}];
    }
    int undirected = 0;
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1);
        auto reverse = directed.find({edge.second, edge.first});
        ASSERT_NE(reverse, directed.end()) << "open edge " << edge.first << "-" << edge.second;
        EXPECT_EQ(reverse->second, 1);
        // Both directions are in the map, so counting only those with the smaller id first takes
        // each edge once.
        if (edge.first < edge.second) ++undirected;
    }
    // Vertices minus edges plus faces is 2 for one closed surface without holes, as in a
    // tetrahedron: 4 - 6 + 4. A second component or a handle would change the sum.
    const int euler = int(mesh.vertices.size()) - undirected + int(mesh.triangles.size());
    EXPECT_EQ(euler, 2);
}

TEST(ImplicitPolygonizer, SphereIsClosedManifoldWithConsecutiveIdsOnTheSurface) {
    const float size = 0.05f;
    // The sphere is 1 / 0.05 = 20 cubes across, so bounds of 100 do not cut the walk short.
    const RunResult run = polygonize(sphere, size, 100);
    ASSERT_EQ(run.result, nullptr);
    const Recording& mesh = run.mesh;
    ASSERT_GT(mesh.triangles.size(), 1000u);
    EXPECT_TRUE(mesh.idsInOrderOfFirstUse);
    EXPECT_TRUE(mesh.listHoldsExactlyTheUsedIds);
    expectClosedManifold(mesh);

    // Ten halvings of a cube edge, plus single-precision rounding.
    const float precision = size / 2048.0f + 2e-6f;
    double volume = 0;
    for (const SurfaceVertex& v : mesh.vertices) {
        // The field is a true distance, so its value at a vertex is directly the vertex's error.
        // The allowance is 0.05 / 2048, about 0.0000244, plus the rounding term.
        EXPECT_LE(std::fabs(sphere(v.x, v.y, v.z)), precision);
        const float out[3] = {v.x - kCentre[0], v.y - kCentre[1], v.z - kCentre[2]};
        // Vertex normals point outward, toward growing field values, although the triangles
        // themselves are wound the other way.
        EXPECT_GT(v.nx * out[0] + v.ny * out[1] + v.nz * out[2], 0.0f);
        EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-5f);
    }
    // Sums a . (b x c) / 6, the signed volume of the tetrahedron between each triangle and the
    // origin. On a closed mesh the parts outside cancel, which leaves the enclosed volume wherever
    // the origin lies; its sign tells the winding.
    for (const Triangle& t : mesh.triangles) {
        const SurfaceVertex &a = mesh.vertices[t.a], &b = mesh.vertices[t.b], &c = mesh.vertices[t.c];
        volume += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                   double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                   double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) /
                  6.0;
    }
    // The polygonizer winds toward the inside: the signed volume is negative.
    EXPECT_NEAR(volume, -4.0 / 3.0 * M_PI * 0.125, 0.01 * 4.0 / 3.0 * M_PI * 0.125);
}

TEST(ImplicitPolygonizer, RunsRepeatAndMeshOnlyTheComponentOfTheStartPoint) {
    const RunResult first = polygonize(sphere, 0.05f, 100);
    std::srand(99); // the process's generator plays no part
    const RunResult second = polygonize(sphere, 0.05f, 100);
    // Near the first sphere the minimum returns that sphere's own value, so even the vertex bits
    // must agree.
    const RunResult withSecondSphere = polygonize(twoSpheres, 0.05f, 100);
    for (const RunResult* other : {&second, &withSecondSphere}) {
        EXPECT_EQ(other->result, nullptr);
        EXPECT_EQ(other->mesh.triangles, first.mesh.triangles);
        // Must be fatal, because the loop below indexes both lists up to the first one's size.
        ASSERT_EQ(other->mesh.vertices.size(), first.mesh.vertices.size());
        for (size_t i = 0; i < first.mesh.vertices.size(); ++i)
            ASSERT_TRUE(sameBits(other->mesh.vertices[i], first.mesh.vertices[i])) << "vertex " << i;
    }
}

TEST(ImplicitPolygonizer, BoundsLimitTheWalkAroundTheStartCube) {
    const float size = 0.05f;
    struct Case {
        std::int32_t bounds;
        int spanInCubes;
    };
    // Bounds n allow n cubes on either side of the start cube, 2n + 1 in all: 1 gives 3 and 2
    // gives 5. INT_MIN is included because its negation does not fit in 32 bits.
    for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{INT_MIN, 1}, Case{1, 3}, Case{2, 5}}) {
        const RunResult run = polygonize(sphere, size, c.bounds);
        ASSERT_EQ(run.result, nullptr) << c.bounds;
        ASSERT_FALSE(run.mesh.triangles.empty()) << c.bounds;
        float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
        for (const SurfaceVertex& v : run.mesh.vertices) {
            const float p[3] = {v.x, v.y, v.z};
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], p[a]);
                high[a] = std::max(high[a], p[a]);
            }
        }
        // Vertices lie on cube edges, so the mesh cannot be wider than the cubes visited: 0.15 for
        // three. The factor only allows for rounding.
        for (int a = 0; a < 3; ++a) EXPECT_LE(high[a] - low[a], c.spanInCubes * size * 1.0001f) << c.bounds;
    }
    // Bounds 0 and below are the same single cube.
    EXPECT_EQ(polygonize(sphere, size, INT_MIN).mesh.triangles, polygonize(sphere, size, 0).mesh.triangles);
}

TEST(ImplicitPolygonizer, NoStartingPointWithoutBothSignsInReach) {
    struct Case {
        const char* what;
        ImplicitFunction f;
        float size;
    };
    for (const Case c :
         {Case{"size 0", sphere, 0.0f}, Case{"size NaN", sphere, std::nanf("")},
          Case{"everywhere negative", everywhereNegative, 0.05f},
          Case{"positive or not a number", positiveOrNotANumber, 0.05f}, Case{"surface out of reach", sphere, 1e-6f}}) {
        const RunResult run = polygonize(c.f, c.size, 100);
        ASSERT_NE(run.result, nullptr) << c.what;
        EXPECT_STREQ(run.result, "can't find starting point") << c.what;
        // The search for a start comes before any triangle, so its failure must leave the callback
        // uncalled.
        EXPECT_EQ(run.mesh.calls, 0) << c.what;
    }
}

TEST(ImplicitPolygonizer, RefusedTriangleAbortsTheRun) {
    // Call number 9 is the tenth: nine triangles are kept, and a count of exactly 10 shows that
    // the run stops at the refusal.
    const RunResult run = polygonize(sphere, 0.05f, 100, 9);
    ASSERT_NE(run.result, nullptr);
    EXPECT_STREQ(run.result, "aborted");
    EXPECT_EQ(run.mesh.calls, 10);
    EXPECT_EQ(run.mesh.triangles.size(), 9u);
    // Nothing of the aborted run reaches the next one.
    const RunResult full = polygonize(sphere, 0.05f, 100);
    EXPECT_EQ(full.result, nullptr);
    ASSERT_GT(full.mesh.triangles.size(), 9u);
    // Runs are deterministic, so the nine triangles of the aborted run must be the first nine of
    // the full one.
    EXPECT_TRUE(std::equal(run.mesh.triangles.begin(), run.mesh.triangles.end(), full.mesh.triangles.begin()));
}

// ---- Storage ----

struct CountingAllocator {
    // Blocks handed out and not yet released; total only grows, so a test measures a run by the
    // difference.
    static inline long live = 0;
    static inline long total = 0;
    static inline std::vector<std::size_t>* sizes = nullptr; // bytes of each request, when set
    static void* allocate(std::size_t count, std::size_t size) {
        ++live;
        ++total;
        if (sizes) sizes->push_back(count * size);
        return std::calloc(count, size);
    }
    static void release(void* block) {
        // Releasing null is allowed, as with free, and must not lower the count.
        if (block) --live;
        std::free(block);
    }
};

// Swaps the polygonizer's global allocator for the counting one around each test. gtest calls
// TearDown after a fatal assertion as well, so the saved pair comes back even when a test stops
// early.
class PolygonizerStorage : public ::testing::Test {
protected:
    void SetUp() override {
        saved = detail::polygonizerAllocator;
        detail::polygonizerAllocator = {CountingAllocator::allocate, CountingAllocator::release};
        CountingAllocator::live = CountingAllocator::total = 0;
    }
    void TearDown() override { detail::polygonizerAllocator = saved; }
    detail::PolygonizerAllocator saved{};
};

TEST_F(PolygonizerStorage, EveryEndingReleasesEverything) {
    struct Case {
        const char* what;
        ImplicitFunction f;
        float size;
        int refuseAt;
        const char* result;
    };
    for (const Case c : {Case{"success", sphere, 0.05f, -1, nullptr}, Case{"aborted", sphere, 0.05f, 40, "aborted"},
                         Case{"no start", everywhereNegative, 0.05f, -1, "can't find starting point"}}) {
        // The counters run on across the three cases. The bound used below is 3 tables plus the
        // 358 polygons of the case table, and must be exceeded because edge nodes need storage
        // too.
        const long before = CountingAllocator::total;
        const RunResult run = polygonize(c.f, c.size, 100, c.refuseAt);
        if (c.result)
            EXPECT_STREQ(run.result, c.result) << c.what;
        else
            EXPECT_EQ(run.result, nullptr) << c.what;
        // Three tables and the case table at least, all of it given back.
        EXPECT_GT(CountingAllocator::total - before, 3 + 358) << c.what;
        EXPECT_EQ(CountingAllocator::live, 0) << c.what;
        for (const CasePolygon* head : cubeCaseTable) ASSERT_EQ(head, nullptr) << c.what;
    }
}

TEST_F(PolygonizerStorage, CubesGoOnTheStackAfterTheirNewCorners) {
    // The start cube makes eight corner records (28 bytes) and each later cube
    // four, all before its stack entry (88 bytes): which request fails when
    // memory runs out depends on this order.
    std::vector<std::size_t> sizes;
    CountingAllocator::sizes = &sizes;
    const RunResult run = polygonize(sphere, 0.05f, 100);
    // Detached as soon as the run ends, since the vector is local to this test.
    CountingAllocator::sizes = nullptr;
    ASSERT_EQ(run.result, nullptr);
    long corners = 0, cubes = 0;
    for (std::size_t bytes : sizes) {
        if (bytes == 28) ++corners;
        if (bytes != 88) continue;
        // Compared before cubes is raised: 8 corner records by the first stack entry, 12 by the
        // second, 16 by the third.
        ASSERT_EQ(corners, 8 + 4 * cubes) << "stack entry " << cubes;
        ++cubes;
    }
    EXPECT_GT(cubes, 100);
}

// Every evaluation point of a run, in order.
struct Evaluation {
    float x, y, z, value;
};
// Destination of countedSphere, which has no other way to reach the test's vector; it must be set
// before the field is evaluated.
std::vector<Evaluation>* evaluations = nullptr;
float countedSphere(float x, float y, float z) {
    const float value = sphere(x, y, z);
    evaluations->push_back({x, y, z, value});
    return value;
}

TEST(ImplicitPolygonizer, EvaluatesEachCornerOnceAndFourteenTimesPerVertex) {
    const float size = 0.05f;
    std::vector<Evaluation> calls;
    evaluations = &calls;
    const RunResult run = polygonize(countedSphere, size, 100);
    evaluations = nullptr;
    ASSERT_EQ(run.result, nullptr);

    // The start search: negative draws until a positive one, then the
    // negative search, then ten bisection steps between the two.
    size_t positiveAt = 0;
    while (positiveAt < calls.size() && !(calls[positiveAt].value > 0)) ++positiveAt;
    // The first call after the positive one whose value is not positive; together they bracket the
    // surface.
    size_t negativeAt = positiveAt + 1;
    while (negativeAt < calls.size() && calls[negativeAt].value > 0) ++negativeAt;
    ASSERT_LT(negativeAt + 10, calls.size());
    const Evaluation pos0 = calls[positiveAt], neg0 = calls[negativeAt];
    float pos[3] = {pos0.x, pos0.y, pos0.z}, neg[3] = {neg0.x, neg0.y, neg0.z};
    float start[3];
    // Eleven passes for ten recorded steps: the last one only computes the final midpoint, the
    // start point around which the lattice is laid.
    for (size_t step = 0; step <= 10; ++step) {
        for (int a = 0; a < 3; ++a) start[a] = (neg[a] + pos[a]) * 0.5f;
        if (step == 10) break;
        const Evaluation& m = calls[negativeAt + 1 + step];
        // Exact equality holds only if the midpoint is computed with the same operations in the
        // same order as in the run.
        ASSERT_EQ(m.x, start[0]);
        ASSERT_EQ(m.y, start[1]);
        ASSERT_EQ(m.z, start[2]);
        // The midpoint replaces the end on its own side, so the two ends keep opposite signs.
        float* end = m.value > 0 ? pos : neg;
        for (int a = 0; a < 3; ++a) end[a] = start[a];
    }
    // One past the bisection: with negativeAt 4 the steps are calls 5 to 14 and the walk begins at
    // call 15.
    const size_t startCalls = negativeAt + 11;

    // Lattice corners are (i - 0.5) * size + start per axis; every other
    // evaluation belongs to a vertex.
    auto onLattice = [&](float coordinate, int axis) {
        // Estimates the nearest corner index, then rebuilds the coordinate from it and demands the
        // same float. A point half a cube below start gives index 0.
        const float i = std::nearbyint((coordinate - start[axis]) / size + 0.5f);
        return (i - 0.5f) * size + start[axis] == coordinate;
    };
    std::set<std::tuple<float, float, float>> corners;
    size_t cornerCalls = 0;
    for (size_t n = startCalls; n < calls.size(); ++n) {
        const Evaluation& e = calls[n];
        // All three axes must match: a point inside a cube edge still lies on the lattice in two
        // of them.
        if (onLattice(e.x, 0) && onLattice(e.y, 1) && onLattice(e.z, 2)) {
            ++cornerCalls;
            corners.insert({e.x, e.y, e.z});
        }
    }
    EXPECT_GE(cornerCalls, 8u);
    // The set drops repeated points, so equal counts mean that none occurred.
    EXPECT_EQ(corners.size(), cornerCalls); // no corner evaluated twice
    EXPECT_EQ(calls.size() - startCalls - cornerCalls, 14 * run.mesh.vertices.size());
}

TEST(ImplicitPolygonizer, LeavesTheProcessRandomSequenceAlone) {
    std::srand(4711);
    // Braced initialisers are evaluated from left to right, so the three draws keep their order in
    // the array.
    const int expected[3] = {std::rand(), std::rand(), std::rand()};
    std::srand(4711);
    // Takes one draw before the run, so that reseeding with the same value inside it would show up
    // as a repeated first number.
    const int before = std::rand();
    ASSERT_EQ(polygonize(sphere, 0.05f, 100).result, nullptr);
    EXPECT_EQ(before, expected[0]);
    EXPECT_EQ(std::rand(), expected[1]);
    EXPECT_EQ(std::rand(), expected[2]);
}

// ---- Exhausted memory ----

struct FailingAllocator {
    static inline std::size_t failCount = 0, failSize = 0; // 0: any
    static void* allocate(std::size_t count, std::size_t size) {
        // Both conditions must hold, with 0 matching anything: {0, 0} fails the very first
        // request, {1, 88} only single blocks of 88 bytes.
        if ((failCount == 0 || count == failCount) && (failSize == 0 || size == failSize)) return nullptr;
        return std::calloc(count, size);
    }
};

// Meant for the child process of a death test: it replaces the global allocator and never restores
// it.
[[noreturn]] void runWithFailingAllocation(std::size_t count, std::size_t size) {
    FailingAllocator::failCount = count;
    FailingAllocator::failSize = size;
    detail::polygonizerAllocator = {FailingAllocator::allocate, std::free};
    polygonize(sphere, 0.05f, 100);
    // Reached only if the run survives the failed request; status 0 then misses the expected
    // status 1.
    std::_Exit(0);
}

TEST(ImplicitPolygonizerDeathTest, ExhaustedMemoryReportsTheByteCountAndExitsWithStatusOne) {
    struct Case {
        std::size_t count, size;
        const char* report;
    };
    for (const Case c : {Case{0, 0, "can't calloc 262144 bytes"}, // the first table
                         Case{16, 24, "can't calloc 384 bytes"},  // the vertex list's first growth
                         Case{1, 88, "can't calloc 88 bytes"}}) { // a cube
        EXPECT_EXIT(runWithFailingAllocation(c.count, c.size), ::testing::ExitedWithCode(1), c.report);
    }
}

} // namespace
