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

    // ---- Spheres: the ball of the given centre and radius (cell units). Inverted writes its complement: every
    // cell of the grid outside the ball, by the same rules.

    /** The ball, exact, with exact normals. */
    public static native void writeSphere(long grid, float centreX, float centreY, float centreZ, float radius,
                                          byte blockId, int colour, boolean inverted);

    /**
     * The ball with every sample point displaced: cell (x, y, z) is evaluated at (x + Dx(z, y), y + Dy(x, z),
     * z + Dz(x, y)). Each map (float32, dense: Dx at z * height + y, Dy at x * depth + z, Dz at x * height + y) comes
     * with its two derivative maps, along its outer then its inner index. Null maps count as 0; Dy alone shifts
     * whole columns; Dx and Dz must be given together (checked: the process ends otherwise, at the first column
     * with cells to evaluate). The bounds promise Dx within [distortXMin, distortXMax] and Dz within
     * [distortZMin, distortZMax]: cells displaced farther are not visited.
     */
    public static native void writeSphereDistorted(long grid, long pDistortX, long pDistortXDz, long pDistortXDy,
                                                   long pDistortY, long pDistortYDx, long pDistortYDz,
                                                   long pDistortZ, long pDistortZDx, long pDistortZDy,
                                                   float centreX, float centreY, float centreZ, float radius,
                                                   byte blockId, int colour, boolean inverted,
                                                   float distortXMin, float distortXMax,
                                                   float distortZMin, float distortZMax);
}
