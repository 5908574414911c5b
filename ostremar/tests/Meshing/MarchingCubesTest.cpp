/*
 * Checks marching-cubes extraction in three ways: against a scalar rebuild of the mesh, against
 * hand-computed numbers for a single cell, and by whether the surfaces close.
 * referenceMarchingCubes walks a grid and lists triangles in emission order, extract runs the
 * public entry point on the same grid, and expectMatchesReference compares the two by float bits.
 * Because of that bit compare the reference has to keep the order of arithmetic as well as the
 * order of cells. Colours are not part of that comparison, so they are tested by instantiating the
 * kernel with a writer that records them.
 */
#include "Meshing/MarchingCubes.h"

#include "IsoExReference.h"
#include "TestGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace {

using namespace Ostrem;

using test::TestGrid;

// The extraction as described cell by cell, scalar and without any reuse:
// the reference the vector kernel must match bit for bit.
struct ReferenceVertex {
    Float4 position;
    std::uint32_t normal;
    std::uint8_t material;
    std::uint32_t color;
};
// Corners stay in triangle-table order, so comparing v[0] to v[2] one by one also checks the
// winding.
struct ReferenceTriangle {
    ReferenceVertex v[3];
};

std::vector<ReferenceTriangle> referenceMarchingCubes(const TestGrid& g, std::uint32_t densityScale, Float4 offset,
                                                      int& activeCells) {
    std::vector<ReferenceTriangle> out;
    const std::int16_t level = isoLevel(densityScale);
    activeCells = 0;
    // x is outermost and y innermost. Triangles are later compared by their place in the list, so
    // another nesting would fail even with the same surface.
    for (int x = 0; x + 1 < g.width; ++x)
        for (int z = 0; z + 1 < g.depth; ++z)
            for (int y = 0; y + 1 < g.height; ++y) {
                size_t idx[8];
                unsigned c = 0;
                for (int k = 0; k < 8; ++k) {
                    idx[k] = g.at(x + int(CubeCorners[k][0]), y + int(CubeCorners[k][1]), z + int(CubeCorners[k][2]));
                    // Bit k of c stands for corner k, which makes c the row number for both
                    // edgeTable and the triangle table.
                    if (isSolid(g.densities[idx[k]], level)) c |= 1u << k;
                }
                // With no solid corner or eight of them no edge is crossed. Such cells are left
                // out of activeCells too, which is compared with the kernel's count.
                if (c == 0 || c == 255) continue;
                ++activeCells;
                ReferenceVertex edge[12];
                std::uint8_t cornerIds[8];
                for (int k = 0; k < 8; ++k) cornerIds[k] = g.ids[idx[k]];
                for (int e = 0; e < 12; ++e) {
                    if (!((edgeTable[c] >> e) & 1)) continue;
                    int a = cubeEdges[e].first, b = cubeEdges[e].second;
                    // Signed distances to the level: t = ua / (ua - ub). With level 16384 and
                    // densities 32767 and 0, ua = 16383 and ub = -16384, so t = 16383 / 32767. A
                    // crossed edge has ends on different sides, so the divisor is not 0.
                    float ua = float(isoDifference(g.densities[idx[a]], level));
                    float ub = float(isoDifference(g.densities[idx[b]], level));
                    Float4 t = clamp01(Float4::splat(ua) / Float4::splat(ua - ub));
                    // Cell and offset are added first and the point inside the cell after that.
                    // Another grouping could round differently and break the bit compare.
                    Float4 base = Float4(float(x), float(y), float(z), 0) + offset;
                    edge[e].position = base + lerp(CubeCorners[a], CubeCorners[b], t);
                    auto normal = [&](size_t i) {
                        return Float4(float(g.nx[i]), float(g.ny[i]), float(g.nz[i]), 0.0f);
                    };
                    Float4 n = lerp(normal(idx[a]), normal(idx[b]), t);
                    // The same reciprocal square root estimate is used throughout these tests; an
                    // exact 1 / sqrt could move a component across a rounding step of the packed
                    // normal.
                    n = n * rsqrtEstimate(lengthSquared(n));
                    edge[e].normal = packNormal(n);
                    edge[e].material = edgeMaterial(cornerIds, e);
                    edge[e].color = packColor(lerp(unpackColor(g.colors[idx[a]]), unpackColor(g.colors[idx[b]]), t));
                }
                // A row lists three edge numbers per triangle and ends at 0xF, so k moves in
                // threes and the edges it names were filled in above.
                for (unsigned k = 0; triangleTableEntry(c, k) != 0xF; k += 3)
                    out.push_back({{edge[triangleTableEntry(c, k)], edge[triangleTableEntry(c, k + 1)],
                                    edge[triangleTableEntry(c, k + 2)]}});
            }
    return out;
}

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

struct Extraction {
    std::vector<MeshVertex> vertices;
    MeshExtractionResult result;
    std::int32_t triangles;
};

// Runs the entry point with room for five triangles, 15 vertices, per cell and then trims the
// vector to what was returned. A negative return leaves it empty rather than turning into a huge
// size.
Extraction extract(const DensityGrid& grid, std::uint32_t scale, Float4 offset, std::int16_t tagA = 0x1234,
                   std::int16_t tagB = -1) {
    Extraction e;
    e.vertices.resize(15 * size_t(grid.width - 1) * (grid.height - 1) * (grid.depth - 1));
    // Filled with a pattern that is not zero, so a result field the extraction fails to write
    // cannot pass for a valid 0.
    std::memset(&e.result, 0xAB, sizeof e.result);
    e.triangles =
        createMarchingCubesMesh(grid, scale, tagA, tagB, offset[0], offset[1], offset[2], e.vertices.data(), &e.result);
    e.vertices.resize(size_t(3 * std::max(e.triangles, 0)));
    return e;
}

// The triangle count is asserted first because the loop below indexes the extracted vertices by
// the reference's size.
void expectMatchesReference(TestGrid& g, std::uint32_t scale, Float4 offset) {
    int activeCells = 0;
    std::vector<ReferenceTriangle> ref = referenceMarchingCubes(g, scale, offset, activeCells);
    Extraction e = extract(g.view(), scale, offset);
    ASSERT_EQ(size_t(e.triangles), ref.size());
    EXPECT_EQ(e.result.activeCellCount, activeCells);
    EXPECT_EQ(e.result.vertexCount0, 3 * e.triangles);
    // The bounds start inverted, so a grid without triangles is expected to report +infinity as
    // minimum and -infinity as maximum.
    Float4 lo = Float4::splat(__builtin_inff()), hi = -lo;
    for (size_t t = 0; t < ref.size(); ++t) {
        // All three vertices of a triangle carry all three materials, one per byte, and their own
        // corner number in the top byte. Materials 1, 2 and 250 give vertex 1 the word 0x01FA0201.
        std::uint32_t materials = ref[t].v[0].material | ref[t].v[1].material << 8 | ref[t].v[2].material << 16;
        for (int k = 0; k < 3; ++k) {
            const MeshVertex& v = e.vertices[3 * t + k];
            const ReferenceVertex& r = ref[t].v[k];
            SCOPED_TRACE(testing::Message() << "triangle " << t << " vertex " << k);
            ASSERT_EQ(bits(v.x), bits(r.position[0]));
            ASSERT_EQ(bits(v.y), bits(r.position[1]));
            ASSERT_EQ(bits(v.z), bits(r.position[2]));
            ASSERT_EQ(v.normalWord, r.normal);
            ASSERT_EQ(v.materialWord, materials | unsigned(k) << 24);
            ASSERT_EQ(v.tagA, 0x1234);
            ASSERT_EQ(v.tagB, -1);
            lo = min(lo, r.position);
            hi = max(hi, r.position);
        }
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bits(e.result.boundsMin[i]), bits(lo[i]));
        EXPECT_EQ(bits(e.result.boundsMax[i]), bits(hi[i]));
    }
}

// Random densities over the whole int16 range, random normals and ids; tall
// grids cross the 63-cell chunks of a column, sparse ones make cells reload
// their lower face.
TEST(MarchingCubesTest, VectorKernelMatchesScalarReference) {
    std::mt19937 rng(12345);
    const struct {
        int w, h, d;
        std::uint32_t scale;
        int sparsity;
    } cases[] = {
        {2, 2, 2, 32767, 0},        {5, 7, 6, 32767, 0},    {3, 130, 4, 32767, 0}, {4, 65, 3, 1, 0},
        {6, 64, 5, 8, 3},           {7, 9, 8, 65534, 0},    {5, 17, 4, 100, 5},    {3, 200, 3, 32767, 8},
        {4, 33, 4, 0xFFFFFFFFu, 0}, {3, 66, 520, 32767, 4}, // two chunks per column over 520 columns: solid bits computed on demand
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.d << " scale " << c.scale);
        TestGrid g(c.w, c.h, c.d);
        std::uniform_int_distribution<int> any(-32768, 32767), id(0, 3), coin(0, std::max(c.sparsity, 1));
        std::int16_t level = isoLevel(c.scale);
        for (size_t i = 0; i < g.densities.size(); ++i) {
            // With a sparsity of 8, eight of nine samples on average land 1 to 256 below the level
            // and are therefore empty; the rest take any density. A sparsity of 0 skips the coin
            // and draws no number for it.
            g.densities[i] = std::int16_t(c.sparsity && coin(rng) ? level - 1 - (any(rng) & 0xFF) : any(rng));
            g.nx[i] = std::int16_t(any(rng));
            g.ny[i] = std::int16_t(any(rng));
            g.nz[i] = std::int16_t(any(rng) / 4);
            int b = id(rng);
            // 250 has its high bit set: a signed comparison would read it as -6 and rank it below
            // 0, 1 and 2, so it shows whether the larger id is chosen unsigned.
            g.ids[i] = std::uint8_t(b == 3 ? 250 : b);
        }
        expectMatchesReference(g, c.scale, Float4(0.5f, -3.25f, 100.0f, 0.0f));
    }
}

// The corner normals, ids and densities of a cell's lower face come from the
// cell below when that one was visited: a column with runs of active cells
// separated by inactive ones exercises both the reuse and the reload.
TEST(MarchingCubesTest, LowerFaceReuseAcrossRunsOfActiveCells) {
    TestGrid g(2, 40, 2);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> n(-32767, 32767);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 2; ++x)
            for (int z = 0; z < 2; ++z) {
                size_t i = g.at(x, y, z);
                // Of every nine rows, 0 to 3 are a checkerboard, 4 to 7 empty and 8 solid. Cells
                // 4, 5 and 6 are thus inactive, and cell 7 must load its lower face afresh.
                bool solid = (y % 9 < 4) ? ((x + z + y) & 1) : y % 9 == 8;
                g.densities[i] = std::int16_t(solid ? 20000 + y : 100 * y);
                g.nx[i] = std::int16_t(n(rng));
                g.ny[i] = std::int16_t(n(rng));
                g.nz[i] = std::int16_t(n(rng));
                // Ids run up to 39 * 4 + 3 = 159 and are different for each sample, so a corner
                // left over from another layer shows as a wrong material.
                g.ids[i] = std::uint8_t(y * 4 + x + 2 * z);
            }
    expectMatchesReference(g, 32767, Float4(0, 0, 0, 0));
}

// A writer that records colours shows the coloured instance of the kernel.
struct ColorRecorder {
    std::vector<std::uint32_t> colors;
    std::vector<std::uint32_t> normals;
};
// a, b and c are edge numbers of the cell, passed once per triangle. The packed normal travels in
// lane 3 of the edge's record as a float, hence the bit copy.
void recordColors(ColorRecorder& r, const MarchingCubesCell& cell, unsigned a, unsigned b, unsigned c) {
    for (unsigned e : {a, b, c}) {
        r.colors.push_back(cell.color[e]);
        r.normals.push_back(bits(cell.record[e][3]));
    }
}

TEST(MarchingCubesTest, ColouredKernelInterpolatesCornerColours) {
    TestGrid g(4, 5, 3);
    std::mt19937 rng(99);
    std::uniform_int_distribution<std::uint32_t> word;
    std::uniform_int_distribution<int> d(0, 32767);
    for (size_t i = 0; i < g.densities.size(); ++i) {
        g.densities[i] = std::int16_t(d(rng));
        g.colors[i] = word(rng);
    }
    int activeCells = 0;
    std::vector<ReferenceTriangle> ref = referenceMarchingCubes(g, 32767, Float4(0, 0, 0, 0), activeCells);
    ColorRecorder recorder;
    ExtractionStats stats;
    marchingCubesKernel<recordColors, true>(g.view(true), 32767, Float4(0, 0, 0, 0), recorder, stats);
    ASSERT_EQ(recorder.colors.size(), 3 * ref.size());
    for (size_t t = 0; t < ref.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(recorder.colors[3 * t + k], ref[t].v[k].color);
            EXPECT_EQ(recorder.normals[3 * t + k], ref[t].v[k].normal);
        }
    EXPECT_EQ(stats.triangleCount, int(ref.size()));
    EXPECT_EQ(stats.activeCellCount, activeCells);

    // A uniform colour 0x80402000 comes out as its top three bytes reversed.
    std::fill(g.colors.begin(), g.colors.end(), 0x80402000u);
    // Cleared because the writer appends; the colours of the first run would otherwise be checked
    // too.
    recorder = {};
    marchingCubesKernel<recordColors, true>(g.view(true), 32767, Float4(0, 0, 0, 0), recorder, stats);
    for (std::uint32_t c : recorder.colors) ASSERT_EQ(c, 0x204080u);
}

// Binary interiors inside an empty border: every t is exactly 1/2, so points
// shared between cells agree exactly and weld by position. The surface must
// then be closed, every undirected edge used twice in opposite directions.
TEST(MarchingCubesTest, RandomBinaryGridsGiveClosedSurfaces) {
    std::mt19937 rng(2024);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        TestGrid g(7, 8, 6);
        std::bernoulli_distribution solid(trial % 2 ? 0.5 : 0.3);
        for (int x = 0; x < g.width; ++x)
            for (int y = 0; y < g.height; ++y)
                for (int z = 0; z < g.depth; ++z) {
                    // The empty border keeps the surface away from the sides of the grid, where it
                    // would be cut off and leave open edges.
                    bool inside = x > 0 && y > 0 && z > 0 && x < g.width - 1 && y < g.height - 1 && z < g.depth - 1;
                    // The empty value is 1 and not 0: the distances to the level 16384 are then
                    // 16383 and -16383, and t = 16383 / 32766 is exactly 1/2.
                    g.densities[g.at(x, y, z)] = inside && solid(rng) ? 32767 : 1;
                }
        Extraction e = extract(g.view(), 32767, Float4(0, 0, 0, 0));
        using Key = std::tuple<float, float, float>;
        std::map<Key, int> ids;
        // A position seen before returns its old number and a new one gets the next, so equal
        // points weld into one id.
        auto id = [&](const MeshVertex& v) { return ids.emplace(Key{v.x, v.y, v.z}, int(ids.size())).first->second; };
        std::map<std::pair<int, int>, int> directed;
        for (int t = 0; t < e.triangles; ++t) {
            int a = id(e.vertices[3 * t]), b = id(e.vertices[3 * t + 1]), c = id(e.vertices[3 * t + 2]);
            ASSERT_TRUE(a != b && b != c && c != a);
            ++directed[{a, b}];
            ++directed[{b, c}];
            ++directed[{c, a}];
        }
        for (auto& [edge, count] : directed) {
            ASSERT_EQ(count, 1) << "edge used twice in one direction";
            ASSERT_EQ(directed.count({edge.second, edge.first}), 1u) << "open edge";
        }
    }
}

TEST(MarchingCubesTest, WorkedExampleSingleCell) {
    TestGrid g(2, 2, 2);
    g.densities[g.at(0, 0, 0)] = 32767;
    Extraction e = extract(g.view(), 32767, Float4(0, 0, 0, 0));
    ASSERT_EQ(e.triangles, 1);
    // Vertex 2 is measured from the empty corner at z = 1, where t = 16384 / 32767, and so sits at
    // 1 - t. Its exact value equals t0, but it is written as the kernel computes it because
    // rounding may differ.
    const float t0 = 16383.0f / 32767.0f, t3 = 1.0f - 16384.0f / 32767.0f;
    EXPECT_EQ(bits(e.vertices[0].x), bits(t0));
    EXPECT_EQ(bits(e.vertices[1].y), bits(t0));
    EXPECT_EQ(bits(e.vertices[2].z), bits(t3));
    // 0x7FC00 is 511 << 10: y is 1 and x and z are 0.
    for (const MeshVertex& v : e.vertices) EXPECT_EQ(v.normalWord, 0x7FC00u);

    // A corner exactly at the iso level is solid, and its crossed edges put
    // their points on it (t = 0 from that side, t = 1 from the other).
    g.densities[g.at(0, 0, 0)] = 16384;
    e = extract(g.view(), 32767, Float4(0, 0, 0, 0));
    ASSERT_EQ(e.triangles, 1);
    for (const MeshVertex& v : e.vertices) {
        EXPECT_EQ(bits(v.x), 0u);
        EXPECT_EQ(bits(v.y), 0u);
        EXPECT_EQ(bits(v.z), 0u);
    }
}

} // namespace
