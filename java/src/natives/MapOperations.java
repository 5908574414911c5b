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

    // ---- derivative twins: each triple is a value map and its derivatives along i (dx) and j (dy), one stride ----

    /** out = a * b with the product rule on the derivatives. */
    public static native void mulFloatsD(int rows, int width, long aV, long aDx, long aDy, int aStride, long bV, long bDx, long bDy, int bStride,
                                         long outV, long outDx, long outDy, int outStride, boolean accumulate);

    /** out = a / b with the quotient rule; dense runs may use refined reciprocal estimates (NaN for 0 divisors). */
    public static native void divFloatsD(int rows, int width, long aV, long aDx, long aDy, int aStride, long bV, long bDx, long bDy, int bStride,
                                         long outV, long outDx, long outDy, int outStride, boolean accumulate);

    /** out = ((b - a) * t) + a with a weight triple; the weight's derivatives carry the slope b - a. */
    public static native void lerpFloatsD(int rows, int width, long aV, long aDx, long aDy, int aStride, long bV, long bDx, long bDy, int bStride,
                                          long tV, long tDx, long tDy, int tStride, long outV, long outDx, long outDy, int outStride, boolean accumulate);

    /** out = ((b - a) * t) + a with a constant t. */
    public static native void lerpFloatsConstWeightD(int rows, int width, long aV, long aDx, long aDy, int aStride,
                                                     long bV, long bDx, long bDy, int bStride, float t, long outV, long outDx, long outDy, int outStride,
                                                     boolean accumulate);

    /** out = the smaller operand's value and derivatives (NaN and ties as documented at the kernels). */
    public static native void minFloatsD(int rows, int width, long aV, long aDx, long aDy, int aStride, long bV, long bDx, long bDy, int bStride,
                                         long outV, long outDx, long outDy, int outStride, boolean accumulate);

    /** out = the larger operand's value and derivatives (NaN and ties as documented at the kernels). */
    public static native void maxFloatsD(int rows, int width, long aV, long aDx, long aDy, int aStride, long bV, long bDx, long bDy, int bStride,
                                         long outV, long outDx, long outDy, int outStride, boolean accumulate);

    /** In place: v = min(v, c); the derivatives become 0 where c supplied the value. */
    public static native void mapFloatsMinConstD(int rows, int width, long mapV, long mapDx, long mapDy, int mapStride, float c);

    /** In place: v = max(v, c); the derivatives become 0 where c supplied the value. */
    public static native void mapFloatsMaxConstD(int rows, int width, long mapV, long mapDx, long mapDy, int mapStride, float c);

    /** In place: v clamped as mapFloatsClampConst; the derivatives are kept where lo <= v <= hi, else 0. */
    public static native void mapFloatsClampConstD(int rows, int width, long mapV, long mapDx, long mapDy, int mapStride, float lo, float hi);

    /** Quadratic smooth minimum of two triples with blend width k, derivatives by the chain rule. */
    public static native void sminFloatsD(int rows, int width, long aV, long aDx, long aDy, int aStride, long bV, long bDx, long bDy, int bStride, float k,
                                          long outV, long outDx, long outDy, int outStride, boolean accumulate);

    /** Quadratic smooth maximum of two triples with blend width k, derivatives by the chain rule. */
    public static native void smaxFloatsD(int rows, int width, long aV, long aDx, long aDy, int aStride, long bV, long bDx, long bDy, int bStride, float k,
                                          long outV, long outDx, long outDy, int outStride, boolean accumulate);

    /**
     * In place: v becomes cos(u) * outScale + outOffset with u = inScale * v + inOffset, and each derivative
     * -sin(u) * inScale * outScale * d. With a ramp (a slope neither 0 nor NaN) the argument is
     * (i * rowSlope + v) + j * colSlope and dx (dy) takes rowSlope (colSlope) before the chain rule.
     */
    public static native void mapFloatsCosineD(int rows, int width, long mapV, long mapDx, long mapDy, int mapStride, float rowSlope, float colSlope,
                                               float inScale, float inOffset, float outScale, float outOffset);

    /** As {@link #mapFloatsCosineD} with the sine. */
    public static native void mapFloatsSineD(int rows, int width, long mapV, long mapDx, long mapDy, int mapStride, float rowSlope, float colSlope,
                                             float inScale, float inOffset, float outScale, float outOffset);

    /** In place: v becomes exp(u) * outScale + outOffset, each derivative exp(u) * d * inScale * outScale. */
    public static native void mapValsGrads2dExp(int rows, int width, long mapV, long mapDx, long mapDy, int mapStride, float inScale, float inOffset,
                                                float outScale, float outOffset);

    /** In place: v becomes |u| * outScale + outOffset, each derivative s * inScale * outScale * d (s = -1 for u < 0 or NaN). */
    public static native void mapValsGrads2dAbs(int rows, int width, long mapV, long mapDx, long mapDy, int mapStride, float inScale, float inOffset,
                                                float outScale, float outOffset);

    /**
     * The derivative twin of {@link #powFloats}: out = (y, gx, gy), (x + y, gx + dx, gy + dy) or
     * (x * y, x * gx + dx * y, x * gy + dy * y) for assignType 0, 1, 2, with g the chain-rule derivative of y.
     * Another assignType is reported on standard error and nothing is written.
     */
    public static native void powFloatsD(int rows, int width, long inV, long inDx, long inDy, int inStride, long outV, long outDx, long outDy, int outStride, byte assignType,
                                         float power, float inScale, float inOffset, float outScale, float outOffset);
}
