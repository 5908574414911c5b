// Shared vocabulary of the isosurface extractors (marching cubes, surface
// nets, dual contouring): the iso level and corner classification, the cube
// corner and edge numbering, the marching-cubes edge and triangle tables, the
// edge parameter with its interpolation and clamping helpers, normal and
// colour packing, and the records written into caller memory.
//
// Marching-cubes tables: W. E. Lorensen and H. E. Cline, "Marching Cubes: A
// High Resolution 3D Surface Construction Algorithm", SIGGRAPH 1987; the rows
// are the widely published 256-case table (P. Bourke, "Polygonising a scalar
// field", 1994, table by C. G. Bloyd).
//
// Corners: k at (x, y, z) + CubeCorners[k]; 0-3 around the face y = 0
// (through +x, then +z), 4-7 above them. Edges 0-3 run around y = 0, 4-7
// around y = 1, 8-11 along y. A grid point is solid when its density is at
// least isoLevel; the case index has bit k set when corner k is solid.
#pragma once

#include "DensityGrid.h"
#include "vecmath/VecMath.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Ostrem {

// ---------------------------------------------------------------------------
// Iso level and classification

// (densityScale >> 1) + 1 read as a signed 32-bit value, narrowed to int16
// with signed saturation: 1 -> 1, 32767 -> 16384, 65533 and above -> 32767.
constexpr std::int16_t isoLevel(std::uint32_t densityScale) {
    std::int32_t level = std::int32_t((densityScale >> 1) + 1u);
    return std::int16_t(level > 32767 ? 32767 : level < -32768 ? -32768 : level);
}

// The classification works on the 16-bit difference d - isoLevel (modulo
// 2^16); a point is solid when that difference is not negative.
constexpr std::int16_t isoDifference(std::int16_t density, std::int16_t level) {
    return std::int16_t(std::uint16_t(std::uint16_t(density) - std::uint16_t(level)));
}
constexpr bool isSolid(std::int16_t density, std::int16_t level) { return isoDifference(density, level) >= 0; }

// ---------------------------------------------------------------------------
// Cube edges and the edge table

struct CubeEdge {
    std::uint8_t first; // origin of the edge parameter t
    std::uint8_t second;
};

inline constexpr CubeEdge cubeEdges[12] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
};

namespace detail {
constexpr std::array<std::int32_t, 256> buildEdgeTable() {
    std::array<std::int32_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        for (int e = 0; e < 12; ++e)
            if (((c >> cubeEdges[e].first) ^ (c >> cubeEdges[e].second)) & 1) table[c] |= 1 << e;
    return table;
}
} // namespace detail

// Bit e of entry c: the corners of edge e lie on different sides in case c.
alignas(64) inline constexpr std::array<std::int32_t, 256> edgeTable = detail::buildEdgeTable();

static_assert(edgeTable[0] == 0x0 && edgeTable[1] == 0x109 && edgeTable[2] == 0x203 && edgeTable[3] == 0x30A &&
                  edgeTable[4] == 0x406 && edgeTable[5] == 0x50F && edgeTable[254] == 0x109 && edgeTable[255] == 0x0,
              "edge table derived from cubeEdges must match the published table");

// ---------------------------------------------------------------------------
// Triangle table: row c holds up to 15 edge numbers, three per triangle,
// as nibbles from the most significant of word 2c down, then word 2c + 1;
// the list ends at the first nibble 0xF and every later nibble is 0xF.

namespace detail {
// The published rows, -1 ending each list.
inline constexpr std::int8_t publishedTriangleRows[256][16] = {
    {-1},
    {0, 8, 3, -1},
    {0, 1, 9, -1},
    {1, 8, 3, 9, 8, 1, -1},
    {1, 2, 10, -1},
    {0, 8, 3, 1, 2, 10, -1},
    {9, 2, 10, 0, 2, 9, -1},
    {2, 8, 3, 2, 10, 8, 10, 9, 8, -1},
    {3, 11, 2, -1},
    {0, 11, 2, 8, 11, 0, -1},
    {1, 9, 0, 2, 3, 11, -1},
    {1, 11, 2, 1, 9, 11, 9, 8, 11, -1},
    {3, 10, 1, 11, 10, 3, -1},
    {0, 10, 1, 0, 8, 10, 8, 11, 10, -1},
    {3, 9, 0, 3, 11, 9, 11, 10, 9, -1},
    {9, 8, 10, 10, 8, 11, -1},
    {4, 7, 8, -1},
    {4, 3, 0, 7, 3, 4, -1},
    {0, 1, 9, 8, 4, 7, -1},
    {4, 1, 9, 4, 7, 1, 7, 3, 1, -1},
    {1, 2, 10, 8, 4, 7, -1},
    {3, 4, 7, 3, 0, 4, 1, 2, 10, -1},
    {9, 2, 10, 9, 0, 2, 8, 4, 7, -1},
    {2, 10, 9, 2, 9, 7, 2, 7, 3, 7, 9, 4, -1},
    {8, 4, 7, 3, 11, 2, -1},
    {11, 4, 7, 11, 2, 4, 2, 0, 4, -1},
    {9, 0, 1, 8, 4, 7, 2, 3, 11, -1},
    {4, 7, 11, 9, 4, 11, 9, 11, 2, 9, 2, 1, -1},
    {3, 10, 1, 3, 11, 10, 7, 8, 4, -1},
    {1, 11, 10, 1, 4, 11, 1, 0, 4, 7, 11, 4, -1},
    {4, 7, 8, 9, 0, 11, 9, 11, 10, 11, 0, 3, -1},
    {4, 7, 11, 4, 11, 9, 9, 11, 10, -1},
    {9, 5, 4, -1},
    {9, 5, 4, 0, 8, 3, -1},
    {0, 5, 4, 1, 5, 0, -1},
    {8, 5, 4, 8, 3, 5, 3, 1, 5, -1},
    {1, 2, 10, 9, 5, 4, -1},
    {3, 0, 8, 1, 2, 10, 4, 9, 5, -1},
    {5, 2, 10, 5, 4, 2, 4, 0, 2, -1},
    {2, 10, 5, 3, 2, 5, 3, 5, 4, 3, 4, 8, -1},
    {9, 5, 4, 2, 3, 11, -1},
    {0, 11, 2, 0, 8, 11, 4, 9, 5, -1},
    {0, 5, 4, 0, 1, 5, 2, 3, 11, -1},
    {2, 1, 5, 2, 5, 8, 2, 8, 11, 4, 8, 5, -1},
    {10, 3, 11, 10, 1, 3, 9, 5, 4, -1},
    {4, 9, 5, 0, 8, 1, 8, 10, 1, 8, 11, 10, -1},
    {5, 4, 0, 5, 0, 11, 5, 11, 10, 11, 0, 3, -1},
    {5, 4, 8, 5, 8, 10, 10, 8, 11, -1},
    {9, 7, 8, 5, 7, 9, -1},
    {9, 3, 0, 9, 5, 3, 5, 7, 3, -1},
    {0, 7, 8, 0, 1, 7, 1, 5, 7, -1},
    {1, 5, 3, 3, 5, 7, -1},
    {9, 7, 8, 9, 5, 7, 10, 1, 2, -1},
    {10, 1, 2, 9, 5, 0, 5, 3, 0, 5, 7, 3, -1},
    {8, 0, 2, 8, 2, 5, 8, 5, 7, 10, 5, 2, -1},
    {2, 10, 5, 2, 5, 3, 3, 5, 7, -1},
    {7, 9, 5, 7, 8, 9, 3, 11, 2, -1},
    {9, 5, 7, 9, 7, 2, 9, 2, 0, 2, 7, 11, -1},
    {2, 3, 11, 0, 1, 8, 1, 7, 8, 1, 5, 7, -1},
    {11, 2, 1, 11, 1, 7, 7, 1, 5, -1},
    {9, 5, 8, 8, 5, 7, 10, 1, 3, 10, 3, 11, -1},
    {5, 7, 0, 5, 0, 9, 7, 11, 0, 1, 0, 10, 11, 10, 0, -1},
    {11, 10, 0, 11, 0, 3, 10, 5, 0, 8, 0, 7, 5, 7, 0, -1},
    {11, 10, 5, 7, 11, 5, -1},
    {10, 6, 5, -1},
    {0, 8, 3, 5, 10, 6, -1},
    {9, 0, 1, 5, 10, 6, -1},
    {1, 8, 3, 1, 9, 8, 5, 10, 6, -1},
    {1, 6, 5, 2, 6, 1, -1},
    {1, 6, 5, 1, 2, 6, 3, 0, 8, -1},
    {9, 6, 5, 9, 0, 6, 0, 2, 6, -1},
    {5, 9, 8, 5, 8, 2, 5, 2, 6, 3, 2, 8, -1},
    {2, 3, 11, 10, 6, 5, -1},
    {11, 0, 8, 11, 2, 0, 10, 6, 5, -1},
    {0, 1, 9, 2, 3, 11, 5, 10, 6, -1},
    {5, 10, 6, 1, 9, 2, 9, 11, 2, 9, 8, 11, -1},
    {6, 3, 11, 6, 5, 3, 5, 1, 3, -1},
    {0, 8, 11, 0, 11, 5, 0, 5, 1, 5, 11, 6, -1},
    {3, 11, 6, 0, 3, 6, 0, 6, 5, 0, 5, 9, -1},
    {6, 5, 9, 6, 9, 11, 11, 9, 8, -1},
    {5, 10, 6, 4, 7, 8, -1},
    {4, 3, 0, 4, 7, 3, 6, 5, 10, -1},
    {1, 9, 0, 5, 10, 6, 8, 4, 7, -1},
    {10, 6, 5, 1, 9, 7, 1, 7, 3, 7, 9, 4, -1},
    {6, 1, 2, 6, 5, 1, 4, 7, 8, -1},
    {1, 2, 5, 5, 2, 6, 3, 0, 4, 3, 4, 7, -1},
    {8, 4, 7, 9, 0, 5, 0, 6, 5, 0, 2, 6, -1},
    {7, 3, 9, 7, 9, 4, 3, 2, 9, 5, 9, 6, 2, 6, 9, -1},
    {3, 11, 2, 7, 8, 4, 10, 6, 5, -1},
    {5, 10, 6, 4, 7, 2, 4, 2, 0, 2, 7, 11, -1},
    {0, 1, 9, 4, 7, 8, 2, 3, 11, 5, 10, 6, -1},
    {9, 2, 1, 9, 11, 2, 9, 4, 11, 7, 11, 4, 5, 10, 6, -1},
    {8, 4, 7, 3, 11, 5, 3, 5, 1, 5, 11, 6, -1},
    {5, 1, 11, 5, 11, 6, 1, 0, 11, 7, 11, 4, 0, 4, 11, -1},
    {0, 5, 9, 0, 6, 5, 0, 3, 6, 11, 6, 3, 8, 4, 7, -1},
    {6, 5, 9, 6, 9, 11, 4, 7, 9, 7, 11, 9, -1},
    {10, 4, 9, 6, 4, 10, -1},
    {4, 10, 6, 4, 9, 10, 0, 8, 3, -1},
    {10, 0, 1, 10, 6, 0, 6, 4, 0, -1},
    {8, 3, 1, 8, 1, 6, 8, 6, 4, 6, 1, 10, -1},
    {1, 4, 9, 1, 2, 4, 2, 6, 4, -1},
    {3, 0, 8, 1, 2, 9, 2, 4, 9, 2, 6, 4, -1},
    {0, 2, 4, 4, 2, 6, -1},
    {8, 3, 2, 8, 2, 4, 4, 2, 6, -1},
    {10, 4, 9, 10, 6, 4, 11, 2, 3, -1},
    {0, 8, 2, 2, 8, 11, 4, 9, 10, 4, 10, 6, -1},
    {3, 11, 2, 0, 1, 6, 0, 6, 4, 6, 1, 10, -1},
    {6, 4, 1, 6, 1, 10, 4, 8, 1, 2, 1, 11, 8, 11, 1, -1},
    {9, 6, 4, 9, 3, 6, 9, 1, 3, 11, 6, 3, -1},
    {8, 11, 1, 8, 1, 0, 11, 6, 1, 9, 1, 4, 6, 4, 1, -1},
    {3, 11, 6, 3, 6, 0, 0, 6, 4, -1},
    {6, 4, 8, 11, 6, 8, -1},
    {7, 10, 6, 7, 8, 10, 8, 9, 10, -1},
    {0, 7, 3, 0, 10, 7, 0, 9, 10, 6, 7, 10, -1},
    {10, 6, 7, 1, 10, 7, 1, 7, 8, 1, 8, 0, -1},
    {10, 6, 7, 10, 7, 1, 1, 7, 3, -1},
    {1, 2, 6, 1, 6, 8, 1, 8, 9, 8, 6, 7, -1},
    {2, 6, 9, 2, 9, 1, 6, 7, 9, 0, 9, 3, 7, 3, 9, -1},
    {7, 8, 0, 7, 0, 6, 6, 0, 2, -1},
    {7, 3, 2, 6, 7, 2, -1},
    {2, 3, 11, 10, 6, 8, 10, 8, 9, 8, 6, 7, -1},
    {2, 0, 7, 2, 7, 11, 0, 9, 7, 6, 7, 10, 9, 10, 7, -1},
    {1, 8, 0, 1, 7, 8, 1, 10, 7, 6, 7, 10, 2, 3, 11, -1},
    {11, 2, 1, 11, 1, 7, 10, 6, 1, 6, 7, 1, -1},
    {8, 9, 6, 8, 6, 7, 9, 1, 6, 11, 6, 3, 1, 3, 6, -1},
    {0, 9, 1, 11, 6, 7, -1},
    {7, 8, 0, 7, 0, 6, 3, 11, 0, 11, 6, 0, -1},
    {7, 11, 6, -1},
    {7, 6, 11, -1},
    {3, 0, 8, 11, 7, 6, -1},
    {0, 1, 9, 11, 7, 6, -1},
    {8, 1, 9, 8, 3, 1, 11, 7, 6, -1},
    {10, 1, 2, 6, 11, 7, -1},
    {1, 2, 10, 3, 0, 8, 6, 11, 7, -1},
    {2, 9, 0, 2, 10, 9, 6, 11, 7, -1},
    {6, 11, 7, 2, 10, 3, 10, 8, 3, 10, 9, 8, -1},
    {7, 2, 3, 6, 2, 7, -1},
    {7, 0, 8, 7, 6, 0, 6, 2, 0, -1},
    {2, 7, 6, 2, 3, 7, 0, 1, 9, -1},
    {1, 6, 2, 1, 8, 6, 1, 9, 8, 8, 7, 6, -1},
    {10, 7, 6, 10, 1, 7, 1, 3, 7, -1},
    {10, 7, 6, 1, 7, 10, 1, 8, 7, 1, 0, 8, -1},
    {0, 3, 7, 0, 7, 10, 0, 10, 9, 6, 10, 7, -1},
    {7, 6, 10, 7, 10, 8, 8, 10, 9, -1},
    {6, 8, 4, 11, 8, 6, -1},
    {3, 6, 11, 3, 0, 6, 0, 4, 6, -1},
    {8, 6, 11, 8, 4, 6, 9, 0, 1, -1},
    {9, 4, 6, 9, 6, 3, 9, 3, 1, 11, 3, 6, -1},
    {6, 8, 4, 6, 11, 8, 2, 10, 1, -1},
    {1, 2, 10, 3, 0, 11, 0, 6, 11, 0, 4, 6, -1},
    {4, 11, 8, 4, 6, 11, 0, 2, 9, 2, 10, 9, -1},
    {10, 9, 3, 10, 3, 2, 9, 4, 3, 11, 3, 6, 4, 6, 3, -1},
    {8, 2, 3, 8, 4, 2, 4, 6, 2, -1},
    {0, 4, 2, 4, 6, 2, -1},
    {1, 9, 0, 2, 3, 4, 2, 4, 6, 4, 3, 8, -1},
    {1, 9, 4, 1, 4, 2, 2, 4, 6, -1},
    {8, 1, 3, 8, 6, 1, 8, 4, 6, 6, 10, 1, -1},
    {10, 1, 0, 10, 0, 6, 6, 0, 4, -1},
    {4, 6, 3, 4, 3, 8, 6, 10, 3, 0, 3, 9, 10, 9, 3, -1},
    {10, 9, 4, 6, 10, 4, -1},
    {4, 9, 5, 7, 6, 11, -1},
    {0, 8, 3, 4, 9, 5, 11, 7, 6, -1},
    {5, 0, 1, 5, 4, 0, 7, 6, 11, -1},
    {11, 7, 6, 8, 3, 4, 3, 5, 4, 3, 1, 5, -1},
    {9, 5, 4, 10, 1, 2, 7, 6, 11, -1},
    {6, 11, 7, 1, 2, 10, 0, 8, 3, 4, 9, 5, -1},
    {7, 6, 11, 5, 4, 10, 4, 2, 10, 4, 0, 2, -1},
    {3, 4, 8, 3, 5, 4, 3, 2, 5, 10, 5, 2, 11, 7, 6, -1},
    {7, 2, 3, 7, 6, 2, 5, 4, 9, -1},
    {9, 5, 4, 0, 8, 6, 0, 6, 2, 6, 8, 7, -1},
    {3, 6, 2, 3, 7, 6, 1, 5, 0, 5, 4, 0, -1},
    {6, 2, 8, 6, 8, 7, 2, 1, 8, 4, 8, 5, 1, 5, 8, -1},
    {9, 5, 4, 10, 1, 6, 1, 7, 6, 1, 3, 7, -1},
    {1, 6, 10, 1, 7, 6, 1, 0, 7, 8, 7, 0, 9, 5, 4, -1},
    {4, 0, 10, 4, 10, 5, 0, 3, 10, 6, 10, 7, 3, 7, 10, -1},
    {7, 6, 10, 7, 10, 8, 5, 4, 10, 4, 8, 10, -1},
    {6, 9, 5, 6, 11, 9, 11, 8, 9, -1},
    {3, 6, 11, 0, 6, 3, 0, 5, 6, 0, 9, 5, -1},
    {0, 11, 8, 0, 5, 11, 0, 1, 5, 5, 6, 11, -1},
    {6, 11, 3, 6, 3, 5, 5, 3, 1, -1},
    {1, 2, 10, 9, 5, 11, 9, 11, 8, 11, 5, 6, -1},
    {0, 11, 3, 0, 6, 11, 0, 9, 6, 5, 6, 9, 1, 2, 10, -1},
    {11, 8, 5, 11, 5, 6, 8, 0, 5, 10, 5, 2, 0, 2, 5, -1},
    {6, 11, 3, 6, 3, 5, 2, 10, 3, 10, 5, 3, -1},
    {5, 8, 9, 5, 2, 8, 5, 6, 2, 3, 8, 2, -1},
    {9, 5, 6, 9, 6, 0, 0, 6, 2, -1},
    {1, 5, 8, 1, 8, 0, 5, 6, 8, 3, 8, 2, 6, 2, 8, -1},
    {1, 5, 6, 2, 1, 6, -1},
    {1, 3, 6, 1, 6, 10, 3, 8, 6, 5, 6, 9, 8, 9, 6, -1},
    {10, 1, 0, 10, 0, 6, 9, 5, 0, 5, 6, 0, -1},
    {0, 3, 8, 5, 6, 10, -1},
    {10, 5, 6, -1},
    {11, 5, 10, 7, 5, 11, -1},
    {11, 5, 10, 11, 7, 5, 8, 3, 0, -1},
    {5, 11, 7, 5, 10, 11, 1, 9, 0, -1},
    {10, 7, 5, 10, 11, 7, 9, 8, 1, 8, 3, 1, -1},
    {11, 1, 2, 11, 7, 1, 7, 5, 1, -1},
    {0, 8, 3, 1, 2, 7, 1, 7, 5, 7, 2, 11, -1},
    {9, 7, 5, 9, 2, 7, 9, 0, 2, 2, 11, 7, -1},
    {7, 5, 2, 7, 2, 11, 5, 9, 2, 3, 2, 8, 9, 8, 2, -1},
    {2, 5, 10, 2, 3, 5, 3, 7, 5, -1},
    {8, 2, 0, 8, 5, 2, 8, 7, 5, 10, 2, 5, -1},
    {9, 0, 1, 5, 10, 3, 5, 3, 7, 3, 10, 2, -1},
    {9, 8, 2, 9, 2, 1, 8, 7, 2, 10, 2, 5, 7, 5, 2, -1},
    {1, 3, 5, 3, 7, 5, -1},
    {0, 8, 7, 0, 7, 1, 1, 7, 5, -1},
    {9, 0, 3, 9, 3, 5, 5, 3, 7, -1},
    {9, 8, 7, 5, 9, 7, -1},
    {5, 8, 4, 5, 10, 8, 10, 11, 8, -1},
    {5, 0, 4, 5, 11, 0, 5, 10, 11, 11, 3, 0, -1},
    {0, 1, 9, 8, 4, 10, 8, 10, 11, 10, 4, 5, -1},
    {10, 11, 4, 10, 4, 5, 11, 3, 4, 9, 4, 1, 3, 1, 4, -1},
    {2, 5, 1, 2, 8, 5, 2, 11, 8, 4, 5, 8, -1},
    {0, 4, 11, 0, 11, 3, 4, 5, 11, 2, 11, 1, 5, 1, 11, -1},
    {0, 2, 5, 0, 5, 9, 2, 11, 5, 4, 5, 8, 11, 8, 5, -1},
    {9, 4, 5, 2, 11, 3, -1},
    {2, 5, 10, 3, 5, 2, 3, 4, 5, 3, 8, 4, -1},
    {5, 10, 2, 5, 2, 4, 4, 2, 0, -1},
    {3, 10, 2, 3, 5, 10, 3, 8, 5, 4, 5, 8, 0, 1, 9, -1},
    {5, 10, 2, 5, 2, 4, 1, 9, 2, 9, 4, 2, -1},
    {8, 4, 5, 8, 5, 3, 3, 5, 1, -1},
    {0, 4, 5, 1, 0, 5, -1},
    {8, 4, 5, 8, 5, 3, 9, 0, 5, 0, 3, 5, -1},
    {9, 4, 5, -1},
    {4, 11, 7, 4, 9, 11, 9, 10, 11, -1},
    {0, 8, 3, 4, 9, 7, 9, 11, 7, 9, 10, 11, -1},
    {1, 10, 11, 1, 11, 4, 1, 4, 0, 7, 4, 11, -1},
    {3, 1, 4, 3, 4, 8, 1, 10, 4, 7, 4, 11, 10, 11, 4, -1},
    {4, 11, 7, 9, 11, 4, 9, 2, 11, 9, 1, 2, -1},
    {9, 7, 4, 9, 11, 7, 9, 1, 11, 2, 11, 1, 0, 8, 3, -1},
    {11, 7, 4, 11, 4, 2, 2, 4, 0, -1},
    {11, 7, 4, 11, 4, 2, 8, 3, 4, 3, 2, 4, -1},
    {2, 9, 10, 2, 7, 9, 2, 3, 7, 7, 4, 9, -1},
    {9, 10, 7, 9, 7, 4, 10, 2, 7, 8, 7, 0, 2, 0, 7, -1},
    {3, 7, 10, 3, 10, 2, 7, 4, 10, 1, 10, 0, 4, 0, 10, -1},
    {1, 10, 2, 8, 7, 4, -1},
    {4, 9, 1, 4, 1, 7, 7, 1, 3, -1},
    {4, 9, 1, 4, 1, 7, 0, 8, 1, 8, 7, 1, -1},
    {4, 0, 3, 7, 4, 3, -1},
    {4, 8, 7, -1},
    {9, 10, 8, 10, 11, 8, -1},
    {3, 0, 9, 3, 9, 11, 11, 9, 10, -1},
    {0, 1, 10, 0, 10, 8, 8, 10, 11, -1},
    {3, 1, 10, 11, 3, 10, -1},
    {1, 2, 11, 1, 11, 9, 9, 11, 8, -1},
    {3, 0, 9, 3, 9, 11, 1, 2, 9, 2, 11, 9, -1},
    {0, 2, 11, 8, 0, 11, -1},
    {3, 2, 11, -1},
    {2, 3, 8, 2, 8, 10, 10, 8, 9, -1},
    {9, 10, 2, 0, 9, 2, -1},
    {2, 3, 8, 2, 8, 10, 0, 1, 8, 1, 10, 8, -1},
    {1, 10, 2, -1},
    {1, 3, 8, 9, 1, 8, -1},
    {0, 9, 1, -1},
    {0, 3, 8, -1},
    {-1},
};

constexpr std::array<std::uint32_t, 512> packTriangleRows() {
    std::array<std::uint32_t, 512> words{};
    for (int c = 0; c < 256; ++c) {
        std::uint64_t packed = 0;
        bool ended = false;
        for (int k = 0; k < 16; ++k) {
            if (publishedTriangleRows[c][k] < 0) ended = true;
            std::uint64_t nibble = ended ? 0xF : std::uint64_t(publishedTriangleRows[c][k]);
            packed |= nibble << (60 - 4 * k);
        }
        words[2 * c] = std::uint32_t(packed >> 32);
        words[2 * c + 1] = std::uint32_t(packed);
    }
    return words;
}
} // namespace detail

alignas(64) inline constexpr std::array<std::uint32_t, 512> packedTriTable = detail::packTriangleRows();

static_assert(packedTriTable[0] == 0xFFFFFFFF && packedTriTable[1] == 0xFFFFFFFF);
static_assert(packedTriTable[2] == 0x083FFFFF && packedTriTable[3] == 0xFFFFFFFF);
static_assert(packedTriTable[6] == 0x183981FF && packedTriTable[7] == 0xFFFFFFFF);
static_assert(packedTriTable[14] == 0x2832A8A9 && packedTriTable[15] == 0x8FFFFFFF);
static_assert(packedTriTable[122] == 0x5705097B && packedTriTable[123] == 0x010ABA0F);
static_assert(packedTriTable[256] == 0x76BFFFFF && packedTriTable[257] == 0xFFFFFFFF);
static_assert(packedTriTable[508] == 0x038FFFFF && packedTriTable[509] == 0xFFFFFFFF);
static_assert(packedTriTable[510] == 0xFFFFFFFF && packedTriTable[511] == 0xFFFFFFFF);

// The whole row as one 64-bit nibble sequence, first entry in the top nibble.
inline std::uint64_t triangleRow(unsigned c) {
    return std::uint64_t(packedTriTable[2 * c]) << 32 | packedTriTable[2 * c + 1];
}

// ---------------------------------------------------------------------------
// Lane helpers

// max(0, min(1, v)) in every lane.
inline Float4 clamp01(Float4 v) { return max(Float4Lanes[0], min(Float4Lanes[15], v)); }

// (b - a) * t + a in every lane, in that order of operations.
inline Float4 lerp(Float4 a, Float4 b, Float4 t) { return (b - a) * t + a; }

// x, y, z clamped to [0, 1], lane 3 forced to 0. The bounds are the first
// operands, so a coordinate that is not a number passes through.
inline Float4 clampToUnitCell(Float4 v) {
    Float4 clamped = _mm_min_ps(Float3Lanes[7].v, _mm_max_ps(Float3Lanes[0].v, v.v));
    return clamped & Mask4Lanes[7];
}

// (c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF, 0); the low byte is unused.
inline Float4 unpackColor(std::uint32_t c) {
    Int4 bytes = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(c))); // b0, b1, b2, b3
    Float4 channels = toFloat(bytes);
    return shuffle<3, 2, 1, 0>(channels) & Mask4Lanes[7];
}

// Channels 0, 1, 2 rounded half up (floor(v + 0.5)), saturated to 0..255,
// into bits 0-7, 8-15, 16-23.
inline std::uint32_t packColor(Float4 v) {
    Float4 r = floor(v + Float4::splat(0.5f));
    r = min(max(r, Float4Lanes[0]), Float4::splat(255.0f));
    Int4 q = truncateToInt(r);
    __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(q.v, q.v), _mm_setzero_si128());
    return std::uint32_t(_mm_cvtsi128_si32(bytes)) & 0xFFFFFFu;
}

// ---------------------------------------------------------------------------
// Records in caller memory

// 24 bytes, little-endian, packed back to back; no alignment needed.
struct MeshVertex {
    std::int16_t tagA;
    std::int16_t tagB;
    float x;
    float y;
    float z;
    std::uint32_t normalWord;   // bits 0-29 packed normal, bits 30-31 blend weight in thirds
    std::uint32_t materialWord; // triangle-material form or colour form
};
static_assert(sizeof(MeshVertex) == 24);
static_assert(offsetof(MeshVertex, tagA) == 0 && offsetof(MeshVertex, tagB) == 2);
static_assert(offsetof(MeshVertex, x) == 4 && offsetof(MeshVertex, y) == 8 && offsetof(MeshVertex, z) == 12);
static_assert(offsetof(MeshVertex, normalWord) == 16 && offsetof(MeshVertex, materialWord) == 20);

inline constexpr std::uint32_t kFullBlendWeight = 0xC0000000u; // weight 3 of 3
inline constexpr std::uint32_t kNoColor = 0xFFFFFFu;

// Running totals of one kernel run.
struct ExtractionStats {
    std::int32_t triangleCount;
    std::int32_t activeCellCount;
    Float4 boundsMin;
    Float4 boundsMax;

    void reset() {
        triangleCount = 0;
        activeCellCount = 0;
        boundsMin = Float4(__builtin_inff(), __builtin_inff(), __builtin_inff(), 0.0f);
        boundsMax = Float4(-__builtin_inff(), -__builtin_inff(), -__builtin_inff(), 0.0f);
    }
};

// 64 bytes at pResult; every byte is written.
struct MeshExtractionResult {
    std::int32_t activeCellCount;
    std::int32_t indexCount;
    std::int32_t zero0[2];
    std::int32_t vertexCount0;
    std::int32_t vertexCount1;
    std::int32_t vertexCount2;
    std::int32_t zero1;
    float boundsMin[4];
    float boundsMax[4];
};
static_assert(sizeof(MeshExtractionResult) == 64);
static_assert(offsetof(MeshExtractionResult, activeCellCount) == 0 && offsetof(MeshExtractionResult, indexCount) == 4);
static_assert(offsetof(MeshExtractionResult, zero0) == 8);
static_assert(offsetof(MeshExtractionResult, vertexCount0) == 16 &&
              offsetof(MeshExtractionResult, vertexCount1) == 20 && offsetof(MeshExtractionResult, vertexCount2) == 24);
static_assert(offsetof(MeshExtractionResult, zero1) == 28);
static_assert(offsetof(MeshExtractionResult, boundsMin) == 32 && offsetof(MeshExtractionResult, boundsMax) == 48);

// Writes all 64 bytes of the result record (the address needs no alignment).
inline void writeExtractionResult(void* pResult, const ExtractionStats& stats, std::int32_t indexCount,
                                  std::int32_t vertexCount0, std::int32_t vertexCount1, std::int32_t vertexCount2) {
    MeshExtractionResult r{};
    r.activeCellCount = stats.activeCellCount;
    r.indexCount = indexCount;
    r.vertexCount0 = vertexCount0;
    r.vertexCount1 = vertexCount1;
    r.vertexCount2 = vertexCount2;
    stats.boundsMin.storeu(r.boundsMin);
    stats.boundsMax.storeu(r.boundsMax);
    std::memcpy(pResult, &r, sizeof r);
}

// Surface nets and dual contouring: the vertex that owns each edge of a cell,
// indexed by edge number. Only the entries of the cell's crossing edges are
// defined. The caller's two slice buffers hold (depth - 1) * (height - 1) of
// them each, cell (x, y, z) at entry z * (height - 1) + y of the buffer of
// slice x (the first buffer for even x, the second for odd x).
struct CellEdgeVertices {
    std::int16_t vertex[12];
};
static_assert(sizeof(CellEdgeVertices) == 24);

// Output state of the indexed extractions: vertex records and int16 indices,
// six per quad, back to back from the buffers' starts.
struct IndexedMeshOutput {
    MeshVertex* pVertices;
    std::int16_t* pIndices;
    std::int32_t vertexCount;
    std::int32_t indexCount;
    std::int16_t tagA;
    std::int16_t tagB;
};

// Dense addressing of the extractors: grid point (x, y, z) is element
// (x * depth + z) * height + y of every array; the strides are not read.
inline std::ptrdiff_t denseIndex(const DensityGrid& grid, std::int32_t x, std::int32_t y, std::int32_t z) {
    return cellIndex(x, y, z, grid.depth, grid.height);
}

} // namespace Ostrem
