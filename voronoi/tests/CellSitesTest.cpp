// Face planes against voro++'s own normals, edge-mark bookkeeping, its fatal
// report, and the clamping of the packed counts.
#include "CellSites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/resource.h>
#include <vector>

using namespace Cellsplit;

namespace {

std::vector<int> edgeTable(const voro::voronoicell_base& cell) {
    std::vector<int> table;
    for (int i = 0; i < cell.p; ++i)
        for (int j = 0; j < 2 * cell.nu[i] + 1; ++j) table.push_back(cell.ed[i][j]);
    return table;
}

// A box cell cut by random planes, as a cell computation would leave it.
void cutCell(voro::voronoicell& cell, unsigned seed, int cuts) {
    cell.init(-1, 1.5, -2, 1, -0.5, 2);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-2, 2);
    for (int c = 0; c < cuts; ++c) {
        const double x = u(rng), y = u(rng), z = u(rng);
        if (x * x + y * y + z * z < 0.2) continue;
        cell.plane(x, y, z);
    }
}

void expectPlanesOfCell(voro::voronoicell& cell, const std::vector<double>& planes) {
    ASSERT_EQ(planes.size() % 4, 0u);
    const int faces = static_cast<int>(planes.size() / 4);
    EXPECT_EQ(faces, cell.number_of_faces());
    for (int f = 0; f < faces; ++f) {
        const double* n = &planes[4 * f];
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-12) << "face " << f;
        int onFace = 0;
        for (int v = 0; v < cell.p; ++v) {
            const double* q = cell.pts + 3 * v;
            const double s = n[0] * 0.5 * q[0] + n[1] * 0.5 * q[1] + n[2] * 0.5 * q[2] + n[3];
            EXPECT_LE(s, 1e-12) << "vertex " << v << " outside face " << f;
            if (std::fabs(s) < 1e-12) ++onFace;
        }
        EXPECT_GE(onFace, 3) << "face " << f;
        // The cell holds its particle at the origin, strictly inside.
        EXPECT_LT(n[3], 0) << "face " << f;
    }
}

} // namespace

TEST(FacePlanes, BoxCellGivesItsSixWalls) {
    voro::voronoicell cell;
    cell.init(-1, 2, -3, 4, -5, 6);
    std::vector<double> planes;
    facePlanes(cell, planes);
    resetEdgeMarks(cell);
    ASSERT_EQ(planes.size(), 24u);
    // Each wall appears once, with its outward normal and distance.
    struct Wall { double nx, ny, nz, d; } walls[] = {
        {-1, 0, 0, -1}, {1, 0, 0, -2}, {0, -1, 0, -3}, {0, 1, 0, -4}, {0, 0, -1, -5}, {0, 0, 1, -6}};
    for (const Wall& w : walls) {
        int found = 0;
        for (size_t f = 0; f < 6; ++f)
            if (planes[4 * f] == w.nx && planes[4 * f + 1] == w.ny && planes[4 * f + 2] == w.nz &&
                planes[4 * f + 3] == w.d)
                ++found;
        EXPECT_EQ(found, 1) << w.nx << " " << w.ny << " " << w.nz;
    }
    expectPlanesOfCell(cell, planes);
}

TEST(FacePlanes, CutCellsMatchVoroNormalsAndRestoreEdges) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        voro::voronoicell cell;
        cutCell(cell, seed, 3 + static_cast<int>(seed % 25));
        const std::vector<int> before = edgeTable(cell);
        std::vector<double> planes;
        facePlanes(cell, planes);
        resetEdgeMarks(cell);
        EXPECT_EQ(edgeTable(cell), before);
        expectPlanesOfCell(cell, planes);

        // voro++'s own face routine walks the faces in the same order.
        std::vector<double> normals;
        cell.normals(normals);
        ASSERT_EQ(normals.size(), planes.size() / 4 * 3);
        for (size_t f = 0; f < normals.size() / 3; ++f)
            for (int a = 0; a < 3; ++a) EXPECT_EQ(planes[4 * f + a], normals[3 * f + a]) << "face " << f;
        EXPECT_EQ(edgeTable(cell), before);
    }
}

TEST(FacePlanes, SecondSearchAfterResetFindsTheSameFaces) {
    voro::voronoicell cell;
    cutCell(cell, 7, 20);
    std::vector<double> first, second;
    facePlanes(cell, first);
    resetEdgeMarks(cell);
    facePlanes(cell, second);
    resetEdgeMarks(cell);
    EXPECT_EQ(first, second);
}

TEST(FacePlanes, DegenerateFaceIsWrittenAsZeros) {
    // The face x = 1 of a box cell squeezed to a point, then to a line: no
    // edge or no pair of edges gives it a normal.
    for (bool toPoint : {true, false}) {
        SCOPED_TRACE(toPoint ? "point" : "line");
        voro::voronoicell cell;
        cell.init(-1, 1, -1, 1, -1, 1);
        double t = -2;
        for (int v = 0; v < cell.p; ++v)
            if (cell.pts[3 * v] == 2) {
                cell.pts[3 * v + 1] = toPoint ? 0 : t;
                cell.pts[3 * v + 2] = toPoint ? 0 : t;
                t += 1.25;
            }
        std::vector<double> planes, normals;
        facePlanes(cell, planes);
        resetEdgeMarks(cell);
        cell.normals(normals);
        ASSERT_EQ(planes.size(), 24u);
        ASSERT_EQ(normals.size(), 18u);
        int zeros = 0;
        for (int f = 0; f < 6; ++f) {
            const bool zero = planes[4 * f] == 0 && planes[4 * f + 1] == 0 && planes[4 * f + 2] == 0;
            if (zero) {
                ++zeros;
                EXPECT_EQ(planes[4 * f + 3], 0);
            }
            for (int a = 0; a < 3; ++a) EXPECT_EQ(planes[4 * f + a], normals[3 * f + a]) << "face " << f;
        }
        EXPECT_EQ(zeros, 1);
    }
}

TEST(FacePlanesDeathTest, ResetOfUnmarkedEdgeIsVoroInternalError) {
    voro::voronoicell cell;
    cell.init(-1, 1, -1, 1, -1, 1);
    EXPECT_EXIT(resetEdgeMarks(cell), testing::ExitedWithCode(3),
                "^voro\\+\\+: Edge reset routine found a previously untested edge\n$");
}

TEST(ContainerDeathTest, BlockGrowingPastTheMaximumIsVoroMemoryError) {
    // Room for 8388609 at first; the next particle would double the block
    // past 16777216, which voro++ refuses with its memory-error status.
    auto fill = [] {
        voro::container* container = createContainer(0, 1, 0, 1, 0, 1, 1, 1, 1, 8388609);
        if (container == nullptr) std::exit(10);
        // Distinct positions: a particle at the position of another is dropped.
        constexpr int kChunk = 1 << 20;
        std::vector<double> particles(3 * kChunk, 0.5);
        int id = 0;
        const auto addChunk = [&](int n) {
            for (int i = 0; i < n; ++i) particles[3 * static_cast<size_t>(i)] = (id + i + 0.5) / 16777216.0;
            addParticles(*container, particles.data(), id, n);
            id += n;
        };
        while (id < 8388609) addChunk(std::min(kChunk, 8388609 - id));
        std::fprintf(stderr, "full\n");
        addChunk(1);
        std::exit(0);
    };
    EXPECT_EXIT(fill(), testing::ExitedWithCode(2), "^full\nvoro\\+\\+: Absolute maximum memory allocation exceeded\n$");
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(ContainerDeathTest, FailedContainerKeepsNoMemory) {
    // Under a 3 GB address-space limit a 330^3-block container cannot be had;
    // its failure must leave the room for a 100^3-block one (about 280 MB).
    auto run = [] {
        const rlim_t limit = rlim_t{3} << 30;
        rlimit r{limit, limit};
        if (setrlimit(RLIMIT_AS, &r) != 0) std::exit(10);
        voro::container* tooLarge = createContainer(0, 1, 0, 1, 0, 1, 330, 330, 330, 8);
        if (tooLarge != nullptr) std::exit(11);
        voro::container* fits = createContainer(0, 1, 0, 1, 0, 1, 100, 100, 100, 8);
        if (fits == nullptr) std::exit(12);
        destroyContainer(fits);
        std::exit(0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}
#endif

TEST(ExtractSites, CountsClampToTheirFields) {
    // About 27 vertices a cell: more vertices in all than 21 bits hold.
    constexpr int kParticles = 90000;
    voro::container* container = createContainer(0, 1, 0, 1, 0, 1, 26, 26, 26, 8);
    ASSERT_NE(container, nullptr);
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<double> particles(3 * kParticles);
    for (double& c : particles) c = u(rng);
    addParticles(*container, particles.data(), 0, kParticles);

    std::vector<SiteRecord> sites(kParticles);
    std::vector<double> verts(3 * static_cast<size_t>(kMaxVertices));
    const int64_t packed = extractSites(*container, sites.data(), INT32_MAX, verts.data(), INT32_MAX, nullptr,
                                        INT32_MAX);
    EXPECT_EQ(packed & ((1 << 22) - 1), kParticles);
    EXPECT_EQ((packed >> 22) & ((1 << 21) - 1), kMaxVertices);
    EXPECT_EQ(static_cast<uint64_t>(packed) >> 43, 0u);
    int64_t copied = 0;
    for (const SiteRecord& s : sites) copied += s.vertexCount;
    EXPECT_EQ(copied, kMaxVertices);
    EXPECT_EQ(sites.back().vertexStart, kMaxVertices);
    EXPECT_EQ(sites.back().vertexCount, 0);
    destroyContainer(container);
}
