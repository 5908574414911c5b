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
    // ---- Surface indices, surface fields and centre of mass

    /**
     * Writes the densities of {@code valueScale * value} (value of cell (x, y, z) at
     * (x * depth + z) * valuesStride + y) and the normal (0, 32767, 0) into every cell, then lists as 16-bit
     * indices y | z << 5 | x << 10 every cell of a 2 x 2 x 2 block whose values lie on both sides of 0 (NaN is
     * outside), each once. Returns the list length, or -1 as soon as it would pass {@code capacity} (the indices
     * so far stay written). A grid wider than 64 or higher or deeper than 32 ends the process.
     */
    public static native int gatherSurfaceIndices(long grid, long values, int valuesStride, float valueScale,
                                                  long surfaceIndices, int capacity);

    /** Normal -g/|g| of each listed cell from its gradient; a zero gradient writes (0, 0, 0). Dense grid. */
    public static native void writeSurfaceIndicesGradients(long grid, long surfaceIndices, long gradientsX,
                                                           long gradientsY, long gradientsZ, int count);

    /** One block id per listed cell. Dense grid. */
    public static native void writeSurfaceIndicesBlockIds(long grid, long surfaceIndices, long blockIds, int count);

    /** One colour per listed cell; a grid without colours or a null {@code pColors} ends the process. Dense grid. */
    public static native void writeSurfaceIndicesColors(long grid, long surfaceIndices, long pColors, int count);

    /**
     * Density-weighted centroid x, y, z and the total mass as four floats at {@code out} (centroid NaN for an
     * empty grid); returns the total's low 32 bits.
     */
    public static native int computeCenterOfMass(long grid, long out);

    /**
     * Value noise at the listed cells, point (x0 + x stepX, z0 + z stepZ, y0 + y stepY), in double precision:
     * value amplitude * n + offset and its derivatives per cell step into four float arrays ({@code count}
     * each), stored or added.
     */
    public static native void surfaceSimpleNoise(long surfaceIndices, long outValues, long outDx, long outDy,
                                                 long outDz, int count, boolean accumulate, long perm, double x0,
                                                 double y0, double z0, double stepX, double stepY, double stepZ,
                                                 double offset, double amplitude);

    /** As {@link #surfaceSimpleNoise} with improved Perlin noise. */
    public static native void surfacePerlinNoise(long surfaceIndices, long outValues, long outDx, long outDy,
                                                 long outDz, int count, boolean accumulate, long perm, double x0,
                                                 double y0, double z0, double stepX, double stepY, double stepZ,
                                                 double offset, double amplitude);

    /** a x + b y + c z + d at the listed cells with derivatives (a, b, c), stored or added. */
    public static native void surfacePlaneDistance(long surfaceIndices, long outValues, long outDx, long outDy,
                                                   long outDz, int count, boolean accumulate, double planeA,
                                                   double planeB, double planeC, double planeD);

    /** a x + b y + c z + d into the float volume (cell at (x * sizeZ + z) * columnStride + y), stored or added. */
    public static native void fillPlaneDistance(long out, int sizeX, int sizeY, int sizeZ, int columnStride,
                                                boolean accumulate, double planeA, double planeB, double planeC,
                                                double planeD);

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
