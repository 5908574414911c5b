package natives;

/**
 * Isosurface extraction from a dense {@link DensityGrid} (every stride equal to
 * its height). Vertices are 24-byte records: int16 tagA, int16 tagB, float x, y,
 * z, uint32 normal word, uint32 material word. The result record is 64 bytes:
 * active cells, index count, 8 zero bytes, three vertex counts, 4 zero bytes,
 * bounds minimum and maximum as four floats each.
 *
 * Nothing is checked but the grid extents: the caller sizes every buffer for
 * the worst case.
 */
public final class IsosurfaceExtractionNative {
    private IsosurfaceExtractionNative() {}

    /**
     * Marching cubes into {@code pVertices}: three records per triangle, 15 per
     * cell suffice. Returns the number of triangles; {@code reserved} is not read.
     */
    public static native int createMarchingCubesMesh(long grid, int densityScale, short tagA, short tagB,
                                                     float offsetX, float offsetY, float offsetZ, long pVertices,
                                                     long reserved, long pResult);

    /**
     * Marching cubes with one copy of each triangle per distinct material of its
     * three vertices, in order of first appearance, each copy in its own
     * material: normal word bits 30-31 hold the vertex's blend weight in thirds
     * (the copies' weights at a vertex add up to 3), the material word is the
     * interpolated grid colour (0xFFFFFF without grid colours) | material << 24.
     * With {@code pVerticesOut1} 0 (one-buffer mode, {@code pVerticesOut2} must
     * be 0 too) every copy goes to {@code pVerticesOut0}, 45 records per cell
     * suffice; otherwise ({@code pVerticesOut2} required) copy j goes to buffer
     * j, 15 records per cell and buffer suffice. A null {@code pVerticesOut0} or
     * an inconsistent pair ends the process.
     *
     * @return the number of records written to the third buffer (0 in
     *     one-buffer mode), not a total: the three counts are in the result
     */
    public static native int createMarchingCubesMeshSeparate(long grid, int densityScale, short tagA, short tagB,
                                                             float offsetX, float offsetY, float offsetZ,
                                                             long pVerticesOut0, long pVerticesOut1,
                                                             long pVerticesOut2, long pResult);

    /**
     * Surface nets: one vertex per active cell and material, a quad of six int16
     * indices per crossing interior grid edge. The two slice buffers hold
     * (depth - 1) * (height - 1) records of 24 bytes each; their contents on
     * entry do not matter. Vertex numbers wrap past 65535. Returns the number of
     * vertices written.
     */
    public static native int createSurfaceNetsMesh(long grid, int densityScale, short tagA, short tagB,
                                                   float offsetX, float offsetY, float offsetZ, long pSliceBufferA,
                                                   long pSliceBufferB, long pVertices, long pIndices, long pResult);

    /**
     * Dual contouring: surface nets' frame with each cell's vertex relaxed toward
     * the edge tangent planes by at most {@code maxIterations} gradient steps and
     * clamped into the cell, and one vertex per normal group and material.
     * Returns the number of vertices written.
     */
    public static native int createDualContouringMesh(long grid, int densityScale, short tagA, short tagB,
                                                      float offsetX, float offsetY, float offsetZ, int maxIterations,
                                                      float stepSize, float errorThreshold, float normalGroupCosine,
                                                      long pSliceBufferA, long pSliceBufferB, long pVertices,
                                                      long pIndices, long pResult);
}
