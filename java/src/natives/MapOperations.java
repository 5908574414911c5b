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

    /** out = min(a, b); dense blocks and element loops order the comparison differently (NaN, signed zero). */
    public static native void minFloats(int rows, int width, long a, int aStride, long b, int bStride,
                                        long out, int outStride, boolean accumulate);

    /** out = max(a, b); dense blocks and element loops order the comparison differently (NaN, signed zero). */
    public static native void maxFloats(int rows, int width, long a, int aStride, long b, int bStride,
                                        long out, int outStride, boolean accumulate);

    /** Each element x becomes min(x, c). */
    public static native void mapFloatsMinConst(int rows, int width, long map, int mapStride, float c);

    /** Each element x becomes max(x, c). */
    public static native void mapFloatsMaxConst(int rows, int width, long map, int mapStride, float c);

    /** Each element below lo becomes lo, every other becomes min(x, hi); lo and hi are not reordered. */
    public static native void mapFloatsClampConst(int rows, int width, long map, int mapStride, float lo, float hi);

    /** Quadratic smooth minimum of a and b with blend width k. */
    public static native void sminFloats(int rows, int width, long a, int aStride, long b, int bStride, float k,
                                         long out, int outStride, boolean accumulate);

    /** Quadratic smooth maximum of a and b with blend width k. */
    public static native void smaxFloats(int rows, int width, long a, int aStride, long b, int bStride, float k,
                                         long out, int outStride, boolean accumulate);

    /** x becomes cos(inScale * x + inOffset) * outScale + outOffset + i * rowSlope + j * colSlope. */
    public static native void mapFloatsCosine(int rows, int width, long map, int mapStride, float rowSlope,
                                              float colSlope, float inScale, float inOffset, float outScale,
                                              float outOffset);

    /** As {@link #mapFloatsCosine} with the sine. */
    public static native void mapFloatsSine(int rows, int width, long map, int mapStride, float rowSlope,
                                            float colSlope, float inScale, float inOffset, float outScale,
                                            float outOffset);

    /** x becomes exp(inScale * x + inOffset) * outScale + outOffset. */
    public static native void mapFloatsExp(int rows, int width, long map, int mapStride, float inScale,
                                           float inOffset, float outScale, float outOffset);

    /**
     * out = y (assignType 0), x + y (1) or x * y (2), with x the input element and
     * y = pow(inScale * x + inOffset, power) * outScale + outOffset. Another
     * assignType is reported on standard error and nothing is written.
     */
    public static native void powFloats(int rows, int width, long in, int inStride, long out, int outStride,
                                        byte assignType, float power, float inScale, float inOffset,
                                        float outScale, float outOffset);
}
