package natives;

/**
 * Improved Perlin noise over a caller-owned 512-byte permutation table
 * ({@code perm}): scalar evaluation and fills of 2D maps and 3D volumes with
 * optional shaping (mode 1 billow, 2 ridged, 3 terrace, otherwise plain) and
 * analytic derivatives per sample index.
 */
public final class PerlinNoiseNative {
    private PerlinNoiseNative() {}

    public static native float noise1d(long perm, float x);

    public static native float noise2d(long perm, float x, float y);

    public static native float noise3d(long perm, float x, float y, float z);

    public static native void noise2dFill(long out, int countX, int countY, int strideX, boolean accumulate,
                                          boolean doublePrecision, int mode, double modeA, double modeB, long perm,
                                          double x0, double y0, double stepX, double stepY, double offset,
                                          double amplitude);

    public static native void noise2dGradFill(long pValues, long pValsDx, long pValsDy, int countX, int countY,
                                              int strideX, boolean accumulate, boolean doublePrecision, int mode,
                                              double modeA, double modeB, long perm, double x0, double y0,
                                              double stepX, double stepY, double offset, double amplitude);

    public static native void noise3dFill(long out, int countX, int countY, int countZ, int strideY, boolean accumulate,
                                          boolean doublePrecision, int mode, double modeA, double modeB, long perm,
                                          double x0, double y0, double z0, double stepX, double stepY, double stepZ,
                                          double offset, double amplitude);

    /** Plain noise and its derivatives per sample step; mode, modeA and modeB are not read. */
    public static native void noise3dGradFill(long outValues, long outDx, long outDy, long outDz, int countX, int countY,
                                              int countZ, int strideY, boolean accumulate, boolean doublePrecision,
                                              int mode, double modeA, double modeB, long perm, double x0, double y0,
                                              double z0, double stepX, double stepY, double stepZ, double offset,
                                              double amplitude);
}
