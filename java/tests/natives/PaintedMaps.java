package natives;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import java.util.Random;

/**
 * Maps for the tests of {@link MaterialOperations}, and the colour-word
 * arithmetic in Java float (IEEE single precision, as the natives compute).
 *
 * A map owns rows x stride elements plus a tail of spare elements; every
 * element outside the rows x width shape is a sentinel that a call must leave
 * as it is, and NativeMemory's guards catch writes past the block.
 */
final class PaintedMaps {
    private PaintedMaps() {}

    static final int SENTINEL_WORD = 0x5EC0FFEE;
    static final byte SENTINEL_BYTE = (byte) 0xE7;
    static final int SENTINEL_FLOAT_BITS = 0x7FC0DEAD;
    static final int TAIL = 7;

    /** A map of bytes (materials) or of 32-bit elements (colour words, floats). */
    static final class Grid implements AutoCloseable {
        final int rows, width, stride, elementBytes, sentinel;
        final NativeMemory memory;

        private Grid(int rows, int width, int stride, int elementBytes, int sentinel) {
            this.rows = rows;
            this.width = width;
            this.stride = stride;
            this.elementBytes = elementBytes;
            this.sentinel = sentinel;
            long span = rows > 0 && width > 0 ? (long) (rows - 1) * stride + width : 0;
            long elements = Math.max(span, (long) Math.max(rows, 1) * Math.max(stride, 1)) + TAIL;
            memory = NativeMemory.allocate(elements * elementBytes);
            for (long k = 0; k < elements; k++) putRaw(k, sentinel);
        }

        static Grid colors(int rows, int width, int stride) { return new Grid(rows, width, stride, 4, SENTINEL_WORD); }
        static Grid materials(int rows, int width, int stride) {
            return new Grid(rows, width, stride, 1, SENTINEL_BYTE & 0xFF);
        }
        static Grid floats(int rows, int width, int stride) {
            return new Grid(rows, width, stride, 4, SENTINEL_FLOAT_BITS);
        }

        long address() { return memory.address(); }
        long elements() { return memory.size() / elementBytes; }

        private void putRaw(long k, int bits) {
            if (elementBytes == 1) memory.putByte(k, bits);
            else memory.putInt(4 * k, bits);
        }

        private int getRaw(long k) {
            return elementBytes == 1 ? memory.getUnsignedByte(k) : memory.getInt(4 * k);
        }

        long index(int i, int j) { return (long) i * stride + j; }
        int word(int i, int j) { return getRaw(index(i, j)); }
        int material(int i, int j) { return getRaw(index(i, j)); }
        float value(int i, int j) { return Float.intBitsToFloat(getRaw(index(i, j))); }
        void putWord(int i, int j, int w) { putRaw(index(i, j), w); }
        void putMaterial(int i, int j, int m) { putRaw(index(i, j), m); }
        void putValue(int i, int j, float v) { putRaw(index(i, j), Float.floatToRawIntBits(v)); }

        /** Throws unless every element outside the shape still holds the sentinel. */
        void assertGapsUntouched() {
            for (long k = 0; k < elements(); k++) {
                boolean inShape = rows > 0 && width > 0 && k < (long) rows * stride && k % stride < width;
                if (!inShape && getRaw(k) != sentinel)
                    fail("element " + k + " outside the " + rows + " x " + width + " shape (stride " + stride
                         + ") was written: " + Integer.toHexString(getRaw(k)));
            }
        }

        /** Throws unless every element, in the shape or not, holds the sentinel. */
        void assertUntouched() {
            for (long k = 0; k < elements(); k++)
                if (getRaw(k) != sentinel) fail("element " + k + " was written: " + Integer.toHexString(getRaw(k)));
        }

        @Override
        public void close() { memory.close(); }
    }

    // ---- Colour words ----

    static int red(int w) { return (w >>> 24) & 255; }
    static int green(int w) { return (w >>> 16) & 255; }
    static int blue(int w) { return (w >>> 8) & 255; }

    static int rgb(int r, int g, int b) { return ((((r << 8) | g) << 8) | b) << 8; }

    /** A computed channel from value + 0.5: saturated to 0..255 (NaN 0), truncated. */
    static int channel(float sum) {
        if (!(sum >= 0f)) sum = 0f;
        if (sum > 255f) sum = 255f;
        return (int) sum;
    }

    static float blendChannel(int x, int y, float t) { return ((float) y - (float) x) * t + (float) x + 0.5f; }

    /** blend(X, Y, t) per channel. */
    static int blend(int x, int y, float t) {
        return rgb(channel(blendChannel(red(x), red(y), t)), channel(blendChannel(green(x), green(y), t)),
                   channel(blendChannel(blue(x), blue(y), t)));
    }

    static String hex(int w) { return String.format("%08x", w); }

    /** A float that is usually ordinary and sometimes NaN, an infinity, a signed zero or huge. */
    static float awkward(Random random, float lo, float hi) {
        switch (random.nextInt(16)) {
            case 0: return Float.NaN;
            case 1: return random.nextBoolean() ? Float.POSITIVE_INFINITY : Float.NEGATIVE_INFINITY;
            case 2: return random.nextBoolean() ? 0f : -0f;
            case 3: return (random.nextBoolean() ? 1 : -1) * (float) Math.pow(10, 10 + random.nextInt(25));
            default: return lo + (hi - lo) * random.nextFloat();
        }
    }
}
