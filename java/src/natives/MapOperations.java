package natives;

/**
 * Element-wise single-precision arithmetic on 2D float maps that the caller
 * owns. A map is a native address (of element (0, 0)) and a row stride in
 * elements; element (i, j) is at address + 4 * (i * stride + j). All maps of a
 * call share {@code rows} x {@code width}; rows or width of 0 or less writes
 * nothing. Nothing else is checked: every element of the shape must be
 * readable, and writable for outputs. Outputs may be the same memory as
 * inputs or overlap them (computed in ascending element order). With
 * {@code accumulate} the result is added to the output's previous value.
 */
public final class MapOperations {
    private MapOperations() {}

    /** Each element x becomes c + x. */
    public static native void mapFloatsAdd(int rows, int width, long map, int mapStride, float c);

    /** Each element x becomes c * x. */
    public static native void mapFloatsMul(int rows, int width, long map, int mapStride, float c);

    /** Each element x becomes (scale * x) + offset, two roundings. */
    public static native void mapFloatsMadd(int rows, int width, long map, int mapStride, float scale, float offset);

    /** Inverts the sign bit of each element; no arithmetic (NaN payloads stay). */
    public static native void mapFloatsNegate(int rows, int width, long map, int mapStride);

    /** Stores value's bit pattern at map + 4 * (i * rowStride + j * elemStride). */
    public static native void fillFloats(int rows, int width, long map, int rowStride, int elemStride, float value);

    /** dst = src + dst over element-strided maps. */
    public static native void addFloats(int rows, int width, long dst, int dstRowStride, int dstElemStride,
                                        long src, int srcRowStride, int srcElemStride);

    /** dst = dst - src over element-strided maps. */
    public static native void subFloats(int rows, int width, long dst, int dstRowStride, int dstElemStride,
                                        long src, int srcRowStride, int srcElemStride);

    /** out = a * b. */
    public static native void mulFloats(int rows, int width, long a, int aStride, long b, int bStride,
                                        long out, int outStride, boolean accumulate);

    /** out = a / b; dense runs may use a refined reciprocal estimate (last-bit differences, NaN for 0 divisors). */
    public static native void divFloats(int rows, int width, long a, int aStride, long b, int bStride,
                                        long out, int outStride, boolean accumulate);

    /** out = ((b - a) * t) + a with t from a weight map. */
    public static native void lerpFloats(int rows, int width, long a, int aStride, long b, int bStride,
                                         long t, int tStride, long out, int outStride, boolean accumulate);

    /** out = ((b - a) * t) + a with a constant t. */
    public static native void lerpFloatsConstWeight(int rows, int width, long a, int aStride, long b, int bStride,
                                                    float t, long out, int outStride, boolean accumulate);
}
