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
}
