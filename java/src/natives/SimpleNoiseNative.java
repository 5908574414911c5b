package natives;

/**
 * Value noise over bytes 0..255 of a caller-owned permutation table
 * ({@code perm}): lattice values P[h] * (2/255) - 1 blended with the quintic
 * fade. Scalars in [-1, 1]; fills write amplitude * noise + offset, and the
 * gradient fills the derivatives per sample index. The int after the count of
 * the 1D fills is not read.
 */
public final class SimpleNoiseNative {
    private SimpleNoiseNative() {}

    public static native float noise1d(long perm, float x);

    public static native float noise2d(long perm, float x, float y);

    public static native float noise3d(long perm, float x, float y, float z);

    public static native void noise1dFill(long out, int count, int reserved, boolean accumulate, boolean doublePrecision,
                                          long perm, double x0, double step, double offset, double amplitude);

    public static native void noise1dGradFill(long outValues, long outDerivatives, int count, int reserved,
                                              boolean accumulate, boolean doublePrecision, long perm, double x0,
                                              double step, double offset, double amplitude);

    public static native void noise2dFill(long out, int countX, int countY, int strideX, boolean accumulate,
                                          boolean doublePrecision, long perm, double x0, double y0, double stepX,
                                          double stepY, double offset, double amplitude);

    public static native void noise2dGradFill(long pValues, long pValsDx, long pValsDy, int countX, int countY,
                                              int strideX, boolean accumulate, boolean doublePrecision, long perm,
                                              double x0, double y0, double stepX, double stepY, double offset,
                                              double amplitude);

    public static native void noise3dFill(long out, int countX, int countY, int countZ, int strideY, boolean accumulate,
                                          boolean doublePrecision, long perm, double x0, double y0, double z0,
                                          double stepX, double stepY, double stepZ, double offset, double amplitude);
}
