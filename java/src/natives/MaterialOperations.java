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
}
