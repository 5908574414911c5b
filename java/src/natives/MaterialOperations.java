package natives;

/**
 * Paints 2D material maps (one unsigned byte per sample) and colour maps (one
 * 32-bit colour word per sample) that the caller owns. Every map is a native
 * address of sample (0, 0) and a row stride in elements (bytes, words or
 * floats); sample (i, j) is element i * stride + j. All maps of a call share
 * {@code rows} x {@code width}; rows or width of 0 or less writes nothing.
 *
 * A colour word holds red in bits 24-31, green 16-23 and blue 8-15. Computed
 * colours have bits 0-7 clear; a word passed in and written unchanged keeps
 * all 32 bits. Computed channels are rounded half up and saturated to 0-255.
 *
 * Nothing is checked: required addresses must be valid for the whole shape
 * with their strides, and the maps of a call must not overlap.
 */
public final class MaterialOperations {
    private MaterialOperations() {}

    /** Every sample of the colour map becomes {@code color}. */
    public static native void writeAll2dColor(int rows, int width, long colors, int colorsRowStride, int color);

    /**
     * A checkerboard: {@code materialA} where the phases i * freqI + offsetI and
     * j * freqJ + offsetJ (modulo 2) lie in the same half, {@code materialB}
     * elsewhere. With {@code colors} not 0, the same squares in colorA and
     * colorB, box-filtered at their edges, when both frequencies lie in (0, 1];
     * otherwise every colour sample is the average of the two colours.
     */
    public static native void writeAll2dCheckerboardPattern(int rows, int width, long materials,
                                                            int materialsRowStride, long colors, int colorsRowStride,
                                                            float freqI, float freqJ, float offsetI, float offsetJ,
                                                            byte materialA, byte materialB, int colorA, int colorB);

    /** color0 to color1 by t = weightScale * v + weightOffset clamped to [0, 1] (NaN gives color0). */
    public static native void writeAll2dLerpedColor(int rows, int width, long values, int valuesRowStride,
                                                    long colors, int colorsRowStride, float weightOffset,
                                                    float weightScale, int color0, int color1);

    /**
     * The HSV colour of the hue (in turns) i * hueFreqI + j * hueFreqJ +
     * hueOffset, plus hueScale * v when {@code values} is not 0, optionally
     * averaged over four sub-samples at (i +- 0.25, j +- 0.25).
     */
    public static native void writeAll2dHsvColorHueFreq(int rows, int width, long values, int valuesRowStride,
                                                        float hueScale, long colors, int colorsRowStride,
                                                        float hueOffset, float hueFreqI, float hueFreqJ,
                                                        float saturation, float brightness, boolean supersample);

    // ---- Selection writes ----
    //
    // A sample is selected when its test passes, or with invert when it fails
    // (a NaN value, slope or bound fails every test, so invert selects it).
    // Selected samples get material and, with colors not 0, color; the others
    // elseMaterial and elseColor with writeAll, otherwise they are left as they
    // were. All comparisons are inclusive. A null value map (or derivative map
    // of the slope natives) prints an assertion report on standard error and
    // writes nothing; the process goes on.

    /** Selects rangeMin <= v <= rangeMax. Without either flag an empty or NaN range returns at once. */
    public static native void write2dInRange(int rows, int width, long values, int valuesRowStride, long materials,
                                             int materialsRowStride, long colors, int colorsRowStride, boolean invert,
                                             boolean writeAll, float rangeMin, float rangeMax, byte material,
                                             byte elseMaterial, int color, int elseColor);

    /** Selects v >= threshold. */
    public static native void write2dAboveThreshold(int rows, int width, long values, int valuesRowStride,
                                                    long materials, int materialsRowStride, long colors,
                                                    int colorsRowStride, boolean invert, boolean writeAll,
                                                    float threshold, byte material, byte elseMaterial, int color,
                                                    int elseColor);

    /**
     * Selects dx * dx + dy * dy >= slopeThreshold (a squared slope) of a
     * value-and-derivatives map whose three channels share valsRowStride;
     * pValues must be given but is not read.
     */
    public static native void write2dAboveSlope(int rows, int width, long pValues, long pValsDx, long pValsDy,
                                                int valsRowStride, long materials, int materialsRowStride,
                                                long colors, int colorsRowStride, boolean invert, boolean writeAll,
                                                float slopeThreshold, byte material, byte elseMaterial, int color,
                                                int elseColor);

    /** Selects rangeMin <= v <= rangeMax and dx * dx + dy * dy >= slopeThreshold; the threshold comes first. */
    public static native void write2dAboveSlopeInRange(int rows, int width, long pValues, long pValsDx,
                                                       long pValsDy, int valsRowStride, long materials,
                                                       int materialsRowStride, long colors, int colorsRowStride,
                                                       boolean invert, boolean writeAll, float slopeThreshold,
                                                       float rangeMin, float rangeMax, byte material,
                                                       byte elseMaterial, int color, int elseColor);

    // ---- Banded mapping: every sample gets its band's material (and colour with colors not 0) ----

    /** Band 0 when v < threshold0, otherwise band 1 (NaN too). */
    public static native void mapFloatsToMaterials2(int rows, int width, long values, int valuesRowStride,
                                                    long materials, int materialsRowStride, long colors,
                                                    int colorsRowStride, float threshold0, byte material0,
                                                    byte material1, int color0, int color1);

    /** Band 0 unless v >= threshold0 (NaN too); then band 1 when v < threshold1, otherwise band 2. */
    public static native void mapFloatsToMaterials3(int rows, int width, long values, int valuesRowStride,
                                                    long materials, int materialsRowStride, long colors,
                                                    int colorsRowStride, float threshold0, float threshold1,
                                                    byte material0, byte material1, byte material2, int color0,
                                                    int color1, int color2);

    /**
     * When v >= threshold1: band 2 if v < threshold2, otherwise 3; when not:
     * band 0 if v < threshold0, otherwise 1 (NaN too).
     */
    public static native void mapFloatsToMaterials4(int rows, int width, long values, int valuesRowStride,
                                                    long materials, int materialsRowStride, long colors,
                                                    int colorsRowStride, float threshold0, float threshold1,
                                                    float threshold2, byte material0, byte material1,
                                                    byte material2, byte material3, int color0, int color1,
                                                    int color2, int color3);
}
