package natives;

/**
 * Volume editing over {@link DensityGrid} records. Every address is a native
 * address; the caller sizes every array (nothing is checked).
 */
public final class VoxelOperations {
    private VoxelOperations() {}

    /** Writes one density (low 16 bits), normal, block id and colour into every element of the grid's arrays. */
    public static native void fillAll(long grid, int density, float normalX, float normalY, float normalZ,
                                      byte blockId, int color);

    /** Solid ground from 12-byte (height, d/dx, d/dz) records; returns the sum of the columns' surface counts. */
    public static native int fillFromHeightMapAos(long grid, long heightMap, long blockIdMap, long colorMap,
                                                  float heightOffset, float heightScale, float layerDepth,
                                                  byte blockIdDeep, byte blockIdSurface, byte blockIdAir,
                                                  int colorDeep, int colorSurface, int colorAir);

    /** As {@link #fillFromHeightMapAos} from three float arrays. */
    public static native int fillFromHeightMapSoa(long grid, long heights, long slopesX, long slopesZ,
                                                  long blockIdMap, long colorMap,
                                                  float heightOffset, float heightScale, float layerDepth,
                                                  byte blockIdDeep, byte blockIdSurface, byte blockIdAir,
                                                  int colorDeep, int colorSurface, int colorAir);

    /** The plane y = planeY distorted by three 2D maps; returns the number of solid cells. */
    public static native int fillTriMapDistortedPlane(long grid, long mapA, long mapADz, long mapADy,
                                                      long mapB, long mapBDx, long mapBDz,
                                                      long mapC, long mapCDx, long mapCDy,
                                                      float planeY, float band,
                                                      byte blockIdDeep, byte blockIdSurface, byte blockIdAir,
                                                      int colorDeep, int colorSurface, int colorAir);

    /**
     * Sums {@code octaves} octaves of 3D Perlin noise into {@code volume} (width * depth * height floats in
     * the grid's cell order; left as the caller wrote it when octaves <= 0), then writes densities from the
     * sum minus the cell height, analytic normals within {@code band} and layered materials. Returns the
     * number of solid cells.
     */
    public static native int fillSurface3d(long volume, int octaves, float lacunarity, float gain, float shiftStep,
                                           long perm, double originX, double originY, double originZ,
                                           float scaleX, float scaleY, float scaleZ, float offset, float amplitude,
                                           long grid, float band,
                                           byte blockIdDeep, byte blockIdSurface, byte blockIdAir,
                                           int colorDeep, int colorSurface, int colorAir);

    // ---- Shape writers: cell (x, y, z) stands at the point (x, y, z). A non-zero block id adds material
    // (a cell changes only where its density rises), block id 0 removes it (only where it falls).

    /** The box [minX, maxX] x [minY, maxY] x [minZ, maxZ]; any NaN bound writes nothing. */
    public static native void writeBox(long grid, float minX, float maxX, float minY, float maxY,
                                       float minZ, float maxZ, byte blockId, int colour);

    /**
     * The vertical cylinder of the given radius around (centreX, centreZ), from centreY - halfHeight to
     * centreY + halfHeight, its rim rounded over smoothK cells; smoothK must be greater than 0 (checked: the
     * process ends otherwise).
     */
    public static native void writeCylinder(long grid, float centreX, float centreY, float centreZ, float radius,
                                            float halfHeight, float smoothK, byte blockId, int colour);

    // ---- Oriented box and convex prism: inverted writes the complement (the whole grid but the shape).

    /**
     * The box of half extents h0, h1, h2 along the axes u0, u1, u2 (used as given, expected orthonormal)
     * around the centre, its edges and corners rounded over radius cells (not checked; 0 gives sharp edges).
     */
    public static native void writeOrientedBox(long grid, float h0, float h1, float h2,
                                               float u0x, float u0y, float u0z, float u1x, float u1y, float u1z,
                                               float u2x, float u2y, float u2z,
                                               float centreX, float centreY, float centreZ, float radius,
                                               byte blockId, int colour, boolean inverted);

    /**
     * The convex solid where every plane (a, b, c, w) at {@code planes} (planeCount x 4 floats) has
     * a x + b y + c z + w >= 0, within the box from the minimum to the maximum corner. With {@code heights}
     * not 0 (then slopesX and slopesZ too: one float per column x * depth + z) each column is lowered by its
     * height. Writes nothing for planeCount < 1 or heights without both slope maps.
     */
    public static native void writeConvexPoly(long grid, float minX, float minY, float minZ,
                                              float maxX, float maxY, float maxZ, long planes, int planeCount,
                                              byte blockId, int colour, boolean inverted,
                                              long heights, long slopesX, long slopesZ);
}
