// Surface nets and dual contouring over a dense DensityGrid.
//
// Surface nets (S. F. F. Gibson, "Constrained Elastic Surface Nets", 1998):
// every active cell gets a vertex at the average of the points where the
// surface crosses its edges, one vertex per material of its crossing edges,
// and every interior grid edge with one solid and one empty end becomes a
// quad over the vertices of its four cells. Dual contouring (T. Ju et al.,
// "Dual Contouring of Hermite Data", SIGGRAPH 2002) keeps that frame, moves
// the vertex toward the tangent planes of the crossings (and the plane
// between two materials) by a few gradient steps, and splits a cell's
// vertices by groups of similar edge normals.
//
// The sweep runs over slices x (outermost), z, then y (contiguous). A cell is
// active when, among its corners off the twelve edges of the grid's bounding
// box, at least one is solid and one empty. Quads of slice x are emitted once
// its cells are done: edges along x inside the slice, then the edges along y
// and z in the plane between slices x - 1 and x. Each quad is six int16
// indices A, X, D, D, Y, A wound from the solid side to the empty side.
//
// Contract (nothing of it is checked but the extents, which are asserted):
// the grid is dense; the two slice buffers hold (depth - 1) * (height - 1)
// CellEdgeVertices each (their contents on entry do not matter); the vertex
// buffer holds a record per (active cell, material) - per (cell, normal group,
// material) for dual contouring - and the index buffer six indices per
// crossing interior edge. Vertex numbers are stored in 16 bits and wrap past
// 65535; the returned count is the true one. A cell holds at most four
// materials: the edges of a fifth and later one join the fourth.
#pragma once

#include "Meshing/IsoExCore.h"

#include <cstdint>

namespace Ostrem {

// The four kernels share one parameter list; the surface-nets kernels do not
// read the four dual-contouring parameters.
void extractSurfaceNets(const DensityGrid& grid, std::uint32_t densityScale, const Float4* offset,
                        std::int32_t maxIterations, float stepSize, float errorThreshold, float normalGroupCosine,
                        CellEdgeVertices* pSliceBufferA, CellEdgeVertices* pSliceBufferB, IndexedMeshOutput& output,
                        ExtractionStats& stats);
void extractSurfaceNetsColored(const DensityGrid& grid, std::uint32_t densityScale, const Float4* offset,
                               std::int32_t maxIterations, float stepSize, float errorThreshold,
                               float normalGroupCosine, CellEdgeVertices* pSliceBufferA,
                               CellEdgeVertices* pSliceBufferB, IndexedMeshOutput& output, ExtractionStats& stats);
void extractDualContouring(const DensityGrid& grid, std::uint32_t densityScale, const Float4* offset,
                           std::int32_t maxIterations, float stepSize, float errorThreshold, float normalGroupCosine,
                           CellEdgeVertices* pSliceBufferA, CellEdgeVertices* pSliceBufferB, IndexedMeshOutput& output,
                           ExtractionStats& stats);
void extractDualContouringColored(const DensityGrid& grid, std::uint32_t densityScale, const Float4* offset,
                                  std::int32_t maxIterations, float stepSize, float errorThreshold,
                                  float normalGroupCosine, CellEdgeVertices* pSliceBufferA,
                                  CellEdgeVertices* pSliceBufferB, IndexedMeshOutput& output, ExtractionStats& stats);

// One extraction each, the coloured kernel when the grid has colours; writes
// the 64-byte result and returns the number of vertices.
std::int32_t createSurfaceNetsMesh(const DensityGrid& grid, std::uint32_t densityScale, std::int16_t tagA,
                                   std::int16_t tagB, float offsetX, float offsetY, float offsetZ,
                                   CellEdgeVertices* pSliceBufferA, CellEdgeVertices* pSliceBufferB,
                                   MeshVertex* pVertices, std::int16_t* pIndices, void* pResult);
std::int32_t createDualContouringMesh(const DensityGrid& grid, std::uint32_t densityScale, std::int16_t tagA,
                                      std::int16_t tagB, float offsetX, float offsetY, float offsetZ,
                                      std::int32_t maxIterations, float stepSize, float errorThreshold,
                                      float normalGroupCosine, CellEdgeVertices* pSliceBufferA,
                                      CellEdgeVertices* pSliceBufferB, MeshVertex* pVertices, std::int16_t* pIndices,
                                      void* pResult);

} // namespace Ostrem
