/*
 * Holds surface nets and dual contouring to one scalar reference that builds the complete mesh,
 * vertices and indices, in the kernel's emission order. referenceSurfaceNets handles both methods:
 * with DcParameters it takes the position from referenceDualPosition and splits vertices by normal
 * group as well as by material. extract and extractDual run the entry points on slice buffers
 * filled with garbage, and expectSameMesh compares the outcome byte for byte. The reference must
 * therefore repeat the order of float operations, not merely the mathematics. The tests feed it
 * random fields, structured columns, a mesh with more than 65,536 vertices and a range of
 * relaxation parameters.
 */
#include "Meshing/SurfaceNets.h"

#include "IsoExReference.h"
#include "TestGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace Ostrem;

using test::TestGrid;

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::int16_t> indices;
    int activeCells = 0;
};

// Surface nets as described, cell by cell and edge by edge: every cell
// classified with the boundary mask, every interior grid edge tested in the
// emission order, vertex numbers kept per cell in full arrays.
// Dual-contouring parameters of the reference; null runs surface nets.
struct DcParameters {
    std::int32_t maxIterations;
    // The error is a sum of squared residuals, and a threshold of 0 never stops the loop unless
    // the error is not a number. The cosine is squared before use, so -0.6 acts as 0.6.
    float stepSize, errorThreshold, normalGroupCosine;
};

// Four-lane dot product, summed as two horizontal adds do.
float dot4(Float4 a, Float4 b) {
    __m128 s = _mm_mul_ps(a.v, b.v);
    s = _mm_hadd_ps(s, s);
    return _mm_cvtss_f32(_mm_hadd_ps(s, s));
}

// Dual contouring's vertex position of one cell, step by step as described:
// edge planes, mass point, interface plane, relaxation with every residual
// a four-lane dot product against (x, y, z, -1), clamp into the cell. A
// position that leaves the finite range falls back to the mass point.
Float4 referenceDualPosition(const std::vector<Float4>& normals, const std::vector<Float4>& points,
                             const std::uint8_t cornerIds[8], unsigned crossing,
                             const std::vector<std::uint8_t>& materials, const DcParameters& dc) {
    const Mask4 xyz = Mask4Lanes[7];
    std::vector<Float4> planes;
    Float4 sum = Float4::zero();
    for (size_t k = 0; k < points.size(); ++k) {
        Float4 n = normals[k] & xyz;
        // The plane is stored as (n, n · point), so a dot product with (p, -1) gives n · p - n ·
        // point, the signed distance of p from it.
        planes.push_back(Float4(n[0], n[1], n[2], dot4(n, points[k])));
        sum += points[k];
    }
    const Float4 p0 = (sum * Float4::splat(1.0f / float(points.size()))) & xyz;
    // Materials holds at most four ids, those the cell emits vertices for. An edge touching
    // another id takes no part in the interface plane.
    auto listed = [&](std::uint8_t id) { return std::find(materials.begin(), materials.end(), id) != materials.end(); };
    int j = 0;
    Float4 direction = Float4::zero(), midpoints = Float4::zero();
    for (int e = 0; e < 12; ++e) {
        // Crossed edges already have their planes; the interface between two materials is sought
        // on edges whose ends are both solid or both empty.
        if ((crossing >> e) & 1) continue;
        int a = cubeEdges[e].first, b = cubeEdges[e].second;
        std::uint8_t ia = cornerIds[a], ib = cornerIds[b];
        if (ia == ib || !listed(ia) || !listed(ib)) continue;
        ++j;
        // Points from the smaller id to the larger whichever way the edge is listed, so parallel
        // edges across the same interface add up instead of cancelling.
        direction += ia < ib ? CubeCorners[b] - CubeCorners[a] : CubeCorners[a] - CubeCorners[b];
        midpoints += CubeCorners[a] + CubeCorners[b];
    }
    Float4 interfacePlane = Float4::zero();
    if (j > 0) {
        Float4 lsq = lengthSquared(direction);
        // Directions that cancel out are not scaled. The plane of a zero direction is zero, and so
        // are its residual and its pull.
        Float4 m = lsq.x() >= 1e-5f ? direction * rsqrtEstimate(lsq) : direction;
        // midpoints sums both ends of each edge, twice the midpoint, hence 2 * j. Two edges along
        // x with the larger id at x = 1 give m close to (1, 0, 0) and a distance near 2 / 4 = 0.5,
        // the plane halfway across the cell.
        interfacePlane = Float4(m[0], m[1], m[2], dot4(midpoints, m) / float(2 * j));
    }
    Float4 p = p0;
    const Float4 step(dc.stepSize, dc.stepSize, dc.stepSize, 0.0f);
    for (std::int32_t i = 0; i < dc.maxIterations; ++i) {
        const Float4 at(p[0], p[1], p[2], -1.0f);
        float rm = 0.0f, error = 0.0f;
        // All residuals are taken at the same p before it moves. Updating p plane by plane would
        // give another sequence of positions.
        std::vector<float> r;
        if (j > 0) {
            rm = dot4(interfacePlane, at);
            error = rm * rm;
        }
        for (const Float4& plane : planes) {
            r.push_back(dot4(plane, at));
            error += r.back() * r.back();
        }
        // The interface plane is applied first, then the edge planes in edge order; the rounding
        // of p depends on that order.
        if (j > 0) p = p - (step * Float4::splat(rm)) * (interfacePlane & xyz);
        for (size_t k = 0; k < planes.size(); ++k) p = p - (step * Float4::splat(r[k])) * (planes[k] & xyz);
        // Tested after the move, so even a huge threshold lets one step through. A comparison with
        // NaN is false, so that case needs its own test to end the loop.
        if (error < dc.errorThreshold || std::isnan(error)) break;
    }
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(p[k])) p = p0;
    return clampToUnitCell(p);
}

// For each slice x it first emits the vertices of the cells and then the quads, which use cells of
// slices x and x - 1. Passing dc changes positions and the splitting of vertices; cell selection
// and quads stay the same.
Mesh referenceSurfaceNets(const TestGrid& g, std::uint32_t scale, Float4 offset, bool withColors, std::int16_t tagA,
                          std::int16_t tagB, const DcParameters* dc = nullptr) {
    Mesh mesh;
    const std::int16_t level = isoLevel(scale);
    auto solid = [&](int x, int y, int z) { return isSolid(g.densities[g.at(x, y, z)], level); };
    const int cw = g.width - 1, ch = g.height - 1, cd = g.depth - 1;
    // For each cell, the vertex number that serves each of its twelve edges. Entries of edges that
    // are not crossed stay unused.
    std::vector<CellEdgeVertices> owners(size_t(cw) * ch * cd);
    auto owner = [&](int x, int y, int z) -> CellEdgeVertices& { return owners[(size_t(x) * cd + z) * ch + y]; };
    // True for samples on two or more sides of the grid at once, that is on the edges and corners
    // of the box.
    auto onBoxEdge = [&](int x, int y, int z) {
        int n = (x == 0 || x == g.width - 1) + (y == 0 || y == g.height - 1) + (z == 0 || z == g.depth - 1);
        return n >= 2;
    };
    // Two triangles, (a, x, d) and (d, y, a), sharing the diagonal. Swapping eu and ev reverses
    // the winding, so it follows which end of the grid edge is solid.
    auto quad = [&](int a, int eu, int ev, int d, bool farSolid) {
        int x = farSolid ? eu : ev, y = farSolid ? ev : eu;
        // The cast keeps the low 16 bits of a vertex number, as the kernel's index type does.
        for (int i : {a, x, d, d, y, a}) mesh.indices.push_back(std::int16_t(i));
    };
    for (int x = 0; x < cw; ++x) {
        for (int z = 0; z < cd; ++z)
            for (int y = 0; y < ch; ++y) {
                size_t idx[8];
                unsigned c = 0, m = 0;
                for (int k = 0; k < 8; ++k) {
                    int px = x + int(CubeCorners[k][0]), py = y + int(CubeCorners[k][1]),
                        pz = z + int(CubeCorners[k][2]);
                    idx[k] = g.at(px, py, pz);
                    if (solid(px, py, pz)) c |= 1u << k;
                    if (onBoxEdge(px, py, pz)) m |= 1u << k;
                }
                // The cell needs a solid and an empty corner that are both off the box edges.
                // Hence at least one edge is crossed and count below is not 0. The quads rely on
                // it too: the ends of the grid edges tested there are never on a box edge, so the
                // four cells around a crossed one all have vertices.
                if ((c & ~m) == 0 || (c | m) == 0xFF) continue;
                ++mesh.activeCells;
                Float4 pointSum = Float4::zero(), normalSum = Float4::zero(), colorSum = Float4::zero();
                std::vector<Float4> edgeNormals, edgePoints;
                std::vector<int> edgeNumbers;
                std::vector<std::uint8_t> materials;
                std::vector<unsigned> masks;
                int count = 0;
                for (int e = 0; e < 12; ++e) {
                    if (!((edgeTable[c] >> e) & 1)) continue;
                    ++count;
                    int a = cubeEdges[e].first, b = cubeEdges[e].second;
                    float ua = float(isoDifference(g.densities[idx[a]], level));
                    float ub = float(isoDifference(g.densities[idx[b]], level));
                    Float4 t = clamp01(Float4::splat(ua) / Float4::splat(ua - ub));
                    pointSum += lerp(CubeCorners[a], CubeCorners[b], t);
                    auto normal = [&](size_t i) {
                        return Float4(float(g.nx[i]), float(g.ny[i]), float(g.nz[i]), 0.0f);
                    };
                    Float4 n = lerp(normal(idx[a]), normal(idx[b]), t);
                    // Each edge normal is scaled to about unit length before the sum, so a long
                    // corner normal does not outweigh the rest.
                    normalSum += n * rsqrtEstimate(lengthSquared(n));
                    edgeNormals.push_back(n * rsqrtEstimate(lengthSquared(n)));
                    edgePoints.push_back(lerp(CubeCorners[a], CubeCorners[b], t));
                    edgeNumbers.push_back(e);
                    colorSum += lerp(unpackColor(g.colors[idx[a]]), unpackColor(g.colors[idx[b]]), t);
                    // The material comes from the solid end of the edge; the id at the empty end
                    // is ignored.
                    std::uint8_t id = g.ids[(c >> a) & 1 ? idx[a] : idx[b]];
                    size_t i = 0;
                    while (i < materials.size() && materials[i] != id) ++i;
                    if (i == materials.size()) {
                        // Four materials are kept, in order of first appearance. A further id
                        // shares slot 3: with ids 1, 2, 3, 4 and 5 in edge order, the edge of 5
                        // uses the vertex of material 4.
                        if (materials.size() == 4) {
                            i = 3;
                        } else {
                            materials.push_back(id);
                            masks.push_back(0);
                        }
                    }
                    // Each crossed edge enters exactly one mask, so it finds exactly one vertex
                    // later.
                    masks[i] |= 1u << e;
                }
                Float4 inv = Float4::splat(1.0f / float(count));
                // The low 24 bits hold the colour, white if there is none, and the top byte is
                // left for the material: id 38 without colours gives 0x26FFFFFF.
                std::uint32_t color = withColors ? packColor(colorSum * inv) : 0xFFFFFFu;
                if (dc) {
                    std::uint8_t cornerIds[8];
                    for (int k = 0; k < 8; ++k) cornerIds[k] = g.ids[idx[k]];
                    const Float4 position = referenceDualPosition(edgeNormals, edgePoints, cornerIds,
                                                                  unsigned(edgeTable[c]), materials, *dc) +
                                            (Float4(float(x), float(y), float(z), 0) + offset);
                    // Normal groups in ascending order of their first edge.
                    std::vector<Float4> groupNormal;
                    std::vector<unsigned> groupEdges;
                    for (size_t k = 0; k < edgeNormals.size(); ++k) {
                        Float4 n = edgeNormals[k] & Mask4Lanes[7];
                        size_t gi = 0;
                        for (; gi < groupNormal.size(); ++gi) {
                            // Compares the cosine without a square root: q * q against |group|² *
                            // cosine². Squaring loses the sign, so q >= 0 is tested separately.
                            // The first group that fits takes the edge.
                            float q = dot4(groupNormal[gi], n);
                            if (q >= 0 && q * q > lengthSquared(groupNormal[gi]).x() *
                                                      (dc->normalGroupCosine * dc->normalGroupCosine))
                                break;
                        }
                        if (gi == groupNormal.size()) {
                            groupNormal.push_back(n);
                            groupEdges.push_back(0);
                        } else {
                            // The group keeps the running sum, so later edges are measured against
                            // the sum so far and not against the first normal.
                            groupNormal[gi] += n;
                        }
                        groupEdges[gi] |= 1u << edgeNumbers[k];
                    }
                    for (size_t gi = 0; gi < groupNormal.size(); ++gi) {
                        Float4 G = groupNormal[gi];
                        // The packed normal ends at bit 29; vertices of this kind have bits 30 and
                        // 31 set.
                        std::uint32_t normalWord = packNormal(G * rsqrtEstimate(lengthSquared(G))) | 0xC0000000u;
                        for (size_t i = 0; i < materials.size(); ++i) {
                            // One vertex for each pair of normal group and material that has an
                            // edge in common. As every edge is in one group and one mask, a cell
                            // yields at most 12 vertices, which is what the buffers below allow
                            // per cell.
                            unsigned shared = groupEdges[gi] & masks[i];
                            if (!shared) continue;
                            int n = int(mesh.vertices.size());
                            mesh.vertices.push_back({tagA, tagB, position[0], position[1], position[2], normalWord,
                                                     color | std::uint32_t(materials[i]) << 24});
                            for (int e = 0; e < 12; ++e)
                                if ((shared >> e) & 1) owner(x, y, z).vertex[e] = std::int16_t(n);
                        }
                    }
                    continue;
                }
                // All vertices of the cell share this mean of the crossing points and differ in
                // their material alone.
                Float4 position = pointSum * inv + (Float4(float(x), float(y), float(z), 0) + offset);
                std::uint32_t normalWord =
                    packNormal(normalSum * rsqrtEstimate(lengthSquared(normalSum))) | 0xC0000000u;
                for (size_t i = 0; i < materials.size(); ++i) {
                    int n = int(mesh.vertices.size());
                    mesh.vertices.push_back({tagA, tagB, position[0], position[1], position[2], normalWord,
                                             color | std::uint32_t(materials[i]) << 24});
                    for (int e = 0; e < 12; ++e)
                        if ((masks[i] >> e) & 1) owner(x, y, z).vertex[e] = std::int16_t(n);
                }
            }
        // (a) edges along x inside slice x
        for (int z = 1; z <= g.depth - 2; ++z)
            for (int y = 1; y <= g.height - 2; ++y)
                if (solid(x, y, z) != solid(x + 1, y, z))
                    quad(owner(x, y - 1, z - 1).vertex[6], owner(x, y - 1, z).vertex[4], owner(x, y, z - 1).vertex[2],
                         owner(x, y, z).vertex[0], solid(x + 1, y, z));
        // The quads below also use cells of slice x - 1, which does not exist for the first slice.
        if (x == 0) continue;
        // (b) edges along y and z in the plane x
        for (int z = 0; z <= g.depth - 2; ++z)
            for (int y = 0; y <= g.height - 2; ++y) {
                // The grid edge runs along y at depth z + 1 and is shared by cells z and z + 1, so
                // z stops at depth - 3. The four cells know that one edge under the numbers 10,
                // 11, 9 and 8.
                if (z <= g.depth - 3 && solid(x, y, z + 1) != solid(x, y + 1, z + 1))
                    quad(owner(x - 1, y, z).vertex[10], owner(x, y, z).vertex[11], owner(x - 1, y, z + 1).vertex[9],
                         owner(x, y, z + 1).vertex[8], solid(x, y + 1, z + 1));
                // The same with the roles changed: the edge runs along z at height y + 1, and cell
                // y + 1 has to exist.
                if (y <= g.height - 3 && solid(x, y + 1, z) != solid(x, y + 1, z + 1))
                    quad(owner(x - 1, y, z).vertex[5], owner(x - 1, y + 1, z).vertex[1], owner(x, y, z).vertex[7],
                         owner(x, y + 1, z).vertex[3], solid(x, y + 1, z + 1));
            }
    }
    return mesh;
}

struct Extraction {
    Mesh mesh;
    MeshExtractionResult result;
    std::int32_t returned;
};

// Meshes the grid with either method, with step size 0.25 and threshold 0 for dual contouring, and
// trims the buffers to the reported counts. The index buffer allows three quads of six indices per
// cell.
Extraction extract(TestGrid& g, bool withColors, bool dual, std::int32_t iterations = 0, float cosine = 0.5f,
                   std::uint32_t scale = 32767, Float4 offset = Float4(0, 0, 0, 0), std::uint8_t garbage = 0xA7) {
    size_t cells = size_t(g.width - 1) * (g.height - 1) * (g.depth - 1);
    size_t slice = size_t(g.depth - 1) * (g.height - 1);
    std::vector<CellEdgeVertices> a(slice), b(slice);
    // The two slices get different bytes, 0xA7 and 0xA7 ^ 0x5A = 0xFD by default, so an entry read
    // before it was written gives a wrong index instead of a plausible 0.
    std::memset(a.data(), garbage, slice * sizeof(CellEdgeVertices));
    std::memset(b.data(), garbage ^ 0x5A, slice * sizeof(CellEdgeVertices));
    Extraction r;
    r.mesh.vertices.resize(12 * cells + 1);
    r.mesh.indices.resize(6 * 3 * cells + 6);
    const DensityGrid& grid = g.view(withColors);
    r.returned = dual ? createDualContouringMesh(grid, scale, 7, -7, offset[0], offset[1], offset[2], iterations, 0.25f,
                                                 0.0f, cosine, a.data(), b.data(), r.mesh.vertices.data(),
                                                 r.mesh.indices.data(), &r.result)
                      : createSurfaceNetsMesh(grid, scale, 7, -7, offset[0], offset[1], offset[2], a.data(), b.data(),
                                              r.mesh.vertices.data(), r.mesh.indices.data(), &r.result);
    r.mesh.vertices.resize(size_t(r.returned));
    r.mesh.indices.resize(size_t(r.result.indexCount));
    r.mesh.activeCells = r.result.activeCellCount;
    return r;
}

void expectSameMesh(const Mesh& expected, const Extraction& got) {
    ASSERT_EQ(got.mesh.vertices.size(), expected.vertices.size());
    EXPECT_EQ(got.result.vertexCount0, int(expected.vertices.size()));
    EXPECT_EQ(got.mesh.activeCells, expected.activeCells);
    for (size_t i = 0; i < expected.vertices.size(); ++i) {
        const MeshVertex &e = expected.vertices[i], &v = got.mesh.vertices[i];
        // Compares tags, position, normal and material words in one go. Being a byte compare, it
        // tells -0 from 0 and accepts NaNs with the same bits.
        ASSERT_EQ(std::memcmp(&e, &v, sizeof e), 0)
            << "vertex " << i << ": " << v.x << " " << v.y << " " << v.z << " " << std::hex << v.normalWord << " "
            << v.materialWord << " expected " << e.x << " " << e.y << " " << e.z << " " << e.normalWord << " "
            << e.materialWord;
    }
    ASSERT_EQ(got.mesh.indices, expected.indices);
}

// Random fields over the int16 range (negative densities included), up to
// six materials, tall columns across the 63-cell chunks, thin grids that are
// all boundary: the vector kernel must equal the reference bit for bit.
TEST(SurfaceNetsTest, KernelMatchesScalarReference) {
    // One generator runs through all cases, so inserting or reordering a case changes the fields
    // of those after it.
    std::mt19937 rng(31337);
    const struct {
        int w, h, d;
        std::uint32_t scale;
        bool signedRange;
        int materials;
    } cases[] = {
        {3, 3, 3, 32767, false, 1},    {6, 7, 5, 32767, false, 2},
        {5, 70, 4, 32767, true, 6},    {2, 2, 9, 32767, false, 3},
        {9, 2, 2, 8, true, 1},         {4, 130, 3, 65534, true, 4},
        {7, 5, 8, 1, false, 6},        {2, 64, 2, 32767, false, 2},
        {3, 66, 520, 32767, false, 2}, // solid bits computed on demand
    };
    // Totals over all cases. Some grids, such as 2 x 2 x 9, consist of box-edge samples alone and
    // give no mesh, so the checks at the end make sure that enough quads and split cells were
    // compared.
    size_t quads = 0, splitCells = 0;
    for (const auto& c : cases) {
        for (bool colors : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.d << " colors " << colors);
            TestGrid g(c.w, c.h, c.d);
            std::uniform_int_distribution<int> any(-32768, 32767), pos(0, 32767), id(0, c.materials - 1);
            std::uniform_int_distribution<std::uint32_t> word;
            for (size_t i = 0; i < g.densities.size(); ++i) {
                g.densities[i] = std::int16_t(c.signedRange ? any(rng) : pos(rng));
                g.nx[i] = std::int16_t(any(rng));
                g.ny[i] = std::int16_t(any(rng));
                g.nz[i] = std::int16_t(any(rng));
                // Six materials give 1, 38, 75, 112, 149 and 186, on both sides of 127.
                g.ids[i] = std::uint8_t(id(rng) * 37 + 1);
                g.colors[i] = word(rng);
            }
            Float4 offset(1.5f, -2.0f, 0.25f, 0.0f);
            Mesh expected = referenceSurfaceNets(g, c.scale, offset, colors, 7, -7);
            Extraction got = extract(g, colors, false, 0, 0.5f, c.scale, offset);
            expectSameMesh(expected, got);
            quads += got.mesh.indices.size() / 6;
            // An active cell has at least one vertex; whatever exceeds the cell count comes from
            // cells with several materials.
            splitCells += got.mesh.vertices.size() - size_t(got.result.activeCellCount);
            // Indices above 32767 are negative as int16, so they are read as unsigned: -1 stands
            // for vertex 65535.
            for (std::int16_t i : got.mesh.indices) ASSERT_LT(std::uint16_t(i), got.mesh.vertices.size());
            // Dual contouring without relaxation keeps the positions and the quads.
            Extraction dual = extract(g, colors, true, 0, 0.5f, c.scale, offset);
            EXPECT_EQ(dual.result.activeCellCount, got.result.activeCellCount);
            EXPECT_EQ(dual.result.indexCount, got.result.indexCount);
            // Splitting by normal group can add vertices but not remove any, because each material
            // of a cell keeps at least one edge.
            ASSERT_GE(dual.mesh.vertices.size(), got.mesh.vertices.size());
            EXPECT_EQ(std::memcmp(dual.result.boundsMin, got.result.boundsMin, 32), 0);
            for (std::int16_t i : dual.mesh.indices) ASSERT_LT(std::uint16_t(i), dual.mesh.vertices.size());
        }
    }
    EXPECT_GT(quads, 1000u);
    EXPECT_GT(splitCells, 100u);
}

// A column of alternating solid runs keeps taking the lower face over from
// the cell below and reloading it after gaps.
TEST(SurfaceNetsTest, StructuredColumnsMatchReference) {
    TestGrid g(4, 50, 4);
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> n(-32767, 32767);
    for (int x = 0; x < 4; ++x)
        for (int z = 0; z < 4; ++z)
            for (int y = 0; y < 50; ++y) {
                size_t i = g.at(x, y, z);
                // Solid runs are rows 1 to 5, 11 to 16, 22 to 27 and so on. Cells 6 to 9 lie
                // wholly in the gap and are inactive, so cell 10 has to reload its lower face.
                bool inside = x > 0 && x < 3 && z > 0 && z < 3 && (y % 11 < 6) && y > 0;
                g.densities[i] = std::int16_t(inside ? 20000 + 37 * y : 300 * (y % 7));
                g.nx[i] = std::int16_t(n(rng));
                g.ny[i] = std::int16_t(n(rng));
                g.nz[i] = std::int16_t(n(rng));
                // The material changes every 11 rows, at the start of each later run, so a face
                // kept from the run before would show in the vertices.
                g.ids[i] = std::uint8_t(1 + (y / 11) % 3);
            }
    expectSameMesh(referenceSurfaceNets(g, 32767, Float4(0, 0, 0, 0), false, 7, -7), extract(g, false, false));
}

} // namespace

namespace {

// More than 65,536 vertices: indices keep the low 16 bits of the vertex
// number, the returned count is the true one.
TEST(SurfaceNetsTest, VertexNumbersWrapPast65535) {
    // 42 * 42 * 42 = 74088 cells, and the checkerboard leaves each one active, so there are more
    // vertices than 16 bits can number. Vertex 65536 is stored as index 0.
    TestGrid g(43, 43, 43);
    for (int x = 0; x < 43; ++x)
        for (int y = 0; y < 43; ++y)
            for (int z = 0; z < 43; ++z) g.densities[g.at(x, y, z)] = (x + y + z) & 1 ? 32767 : 0;
    Extraction got = extract(g, false, false);
    EXPECT_GT(got.returned, 65536);
    EXPECT_EQ(got.result.vertexCount0, got.returned);
    expectSameMesh(referenceSurfaceNets(g, 32767, Float4(0, 0, 0, 0), false, 7, -7), got);
}

} // namespace

namespace {

// Like extract, but passes all the relaxation parameters on and fixes the density scale at 32767,
// the scale the reference is run with.
Extraction extractDual(TestGrid& g, bool withColors, const DcParameters& dc, Float4 offset) {
    size_t cells = size_t(g.width - 1) * (g.height - 1) * (g.depth - 1);
    size_t slice = size_t(g.depth - 1) * (g.height - 1);
    std::vector<CellEdgeVertices> a(slice), b(slice);
    std::memset(a.data(), 0x6B, slice * sizeof(CellEdgeVertices));
    std::memset(b.data(), 0x2D, slice * sizeof(CellEdgeVertices));
    Extraction r;
    r.mesh.vertices.resize(12 * cells + 1);
    r.mesh.indices.resize(6 * 3 * cells + 6);
    r.returned = createDualContouringMesh(g.view(withColors), 32767, 7, -7, offset[0], offset[1], offset[2],
                                          dc.maxIterations, dc.stepSize, dc.errorThreshold, dc.normalGroupCosine,
                                          a.data(), b.data(), r.mesh.vertices.data(), r.mesh.indices.data(), &r.result);
    r.mesh.vertices.resize(size_t(r.returned));
    r.mesh.indices.resize(size_t(r.result.indexCount));
    r.mesh.activeCells = r.result.activeCellCount;
    return r;
}

// Dual contouring bit for bit against the step-by-step reference: several
// materials (interface planes), random and zero normals, thresholds that end
// the relaxation early or never, a step size that diverges, and group
// cosines from joining everything to splitting every edge.
TEST(SurfaceNetsTest, DualContouringMatchesScalarReference) {
    std::mt19937 rng(4242);
    // A step of 1e20 drives positions out of range and tests the fallback and the clamp. The
    // threshold 1e30 is meant to end the loop after its first step, and a cosine of 2 keeps unit
    // normals from ever joining a group.
    const DcParameters parameters[] = {
        {0, 0.5f, 0.0f, 0.5f},   {1, 0.3f, 0.0f, 0.9f},  {3, 0.25f, 1e-3f, 0.0f}, {8, 0.2f, 1e-6f, 0.7f},
        {32, 0.1f, 0.0f, -0.6f}, {5, 1e20f, 0.0f, 0.5f}, {4, 0.3f, 1e30f, 2.0f},
    };
    const struct {
        int w, h, d, materials;
        bool zeroNormals;
    } grids[] = {
        {5, 6, 4, 1, false}, {6, 5, 7, 3, false}, {4, 70, 3, 2, false}, {5, 5, 5, 6, false}, {6, 4, 5, 2, true},
    };
    for (const auto& c : grids)
        for (const DcParameters& dc : parameters)
            for (bool colors : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.d << " materials " << c.materials
                                                << " iterations " << dc.maxIterations << " step " << dc.stepSize
                                                << " cosine " << dc.normalGroupCosine << " colors " << colors);
                TestGrid g(c.w, c.h, c.d);
                std::uniform_int_distribution<int> any(-32767, 32767), pos(0, 32767), id(0, c.materials - 1),
                    zero(0, 9);
                std::uniform_int_distribution<std::uint32_t> word;
                for (size_t i = 0; i < g.densities.size(); ++i) {
                    g.densities[i] = std::int16_t(pos(rng));
                    // Seven of ten samples on average have no normal, so some crossed edges have a
                    // zero normal at both ends.
                    const bool noNormal = c.zeroNormals && zero(rng) < 7;
                    g.nx[i] = std::int16_t(noNormal ? 0 : any(rng));
                    g.ny[i] = std::int16_t(noNormal ? 0 : any(rng));
                    g.nz[i] = std::int16_t(noNormal ? 0 : any(rng));
                    // Ids are 2, 53, 104, 155 and 206; the sixth, 257, wraps to 1 and is still
                    // distinct from the others.
                    g.ids[i] = std::uint8_t(id(rng) * 51 + 2);
                    g.colors[i] = word(rng);
                }
                const Float4 offset(-4.0f, 0.75f, 12.5f, 0.0f);
                const Mesh expected = referenceSurfaceNets(g, 32767, offset, colors, 7, -7, &dc);
                const Extraction got = extractDual(g, colors, dc, offset);
                expectSameMesh(expected, got);
                // The byte compare would accept a NaN found on both sides, so finite positions are
                // checked separately.
                for (const MeshVertex& v : got.mesh.vertices)
                    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
            }
}

} // namespace
