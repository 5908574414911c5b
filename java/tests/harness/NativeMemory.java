package harness;

import java.lang.reflect.Field;
import sun.misc.Unsafe;

/**
 * A block of native memory for calling natives: aligned, zeroed, bounded by
 * canary guards that {@link #checkGuards()} verifies, freed by {@link #close()}.
 * Offsets are bytes from {@link #address()}; every access is bounds-checked so
 * that a test fault shows as an exception instead of a corrupted heap.
 */
public final class NativeMemory implements AutoCloseable {
    public static final Unsafe UNSAFE;
    static {
        try {
            Field f = Unsafe.class.getDeclaredField("theUnsafe");
            f.setAccessible(true);
            UNSAFE = (Unsafe) f.get(null);
        } catch (ReflectiveOperationException e) {
            throw new ExceptionInInitializerError(e);
        }
    }

    public static final int GUARD_BYTES = 64;
    public static final byte GUARD_PATTERN = (byte) 0xA5;

    private final long base;
    private final long address;
    private final long size;
    private boolean freed;

    private NativeMemory(long size, long alignment) {
        if (size < 0 || alignment <= 0 || (alignment & (alignment - 1)) != 0)
            throw new IllegalArgumentException("size " + size + ", alignment " + alignment);
        this.size = size;
        long total = size + alignment + 2L * GUARD_BYTES;
        base = UNSAFE.allocateMemory(total);
        UNSAFE.setMemory(base, total, GUARD_PATTERN);
        long a = base + GUARD_BYTES;
        address = (a + alignment - 1) & -alignment;
        UNSAFE.setMemory(address, size, (byte) 0);
    }

    /** A zeroed block of {@code size} bytes aligned to 64 bytes. */
    public static NativeMemory allocate(long size) { return new NativeMemory(size, 64); }

    public static NativeMemory allocate(long size, long alignment) { return new NativeMemory(size, alignment); }

    public long address() { return address; }
    public long size() { return size; }
    public long at(long offset) { return address + offset; }

    private long check(long offset, long width) {
        if (freed) throw new IllegalStateException("block freed");
        if (offset < 0 || width < 0 || offset + width > size)
            throw new IndexOutOfBoundsException("offset " + offset + " width " + width + " size " + size);
        return address + offset;
    }

    public byte getByte(long o) { return UNSAFE.getByte(check(o, 1)); }
    public short getShort(long o) { return UNSAFE.getShort(check(o, 2)); }
    public int getInt(long o) { return UNSAFE.getInt(check(o, 4)); }
    public long getLong(long o) { return UNSAFE.getLong(check(o, 8)); }
    public float getFloat(long o) { return UNSAFE.getFloat(check(o, 4)); }
    public double getDouble(long o) { return UNSAFE.getDouble(check(o, 8)); }
    public int getUnsignedByte(long o) { return getByte(o) & 0xFF; }
    public int getUnsignedShort(long o) { return getShort(o) & 0xFFFF; }

    public NativeMemory putByte(long o, int v) { UNSAFE.putByte(check(o, 1), (byte) v); return this; }
    public NativeMemory putShort(long o, int v) { UNSAFE.putShort(check(o, 2), (short) v); return this; }
    public NativeMemory putInt(long o, int v) { UNSAFE.putInt(check(o, 4), v); return this; }
    public NativeMemory putLong(long o, long v) { UNSAFE.putLong(check(o, 8), v); return this; }
    public NativeMemory putFloat(long o, float v) { UNSAFE.putFloat(check(o, 4), v); return this; }
    public NativeMemory putDouble(long o, double v) { UNSAFE.putDouble(check(o, 8), v); return this; }

    public NativeMemory fill(byte v) { UNSAFE.setMemory(check(0, size), size, v); return this; }

    public NativeMemory putBytes(long o, byte[] v) { for (int i = 0; i < v.length; i++) putByte(o + i, v[i]); return this; }
    public NativeMemory putShorts(long o, short[] v) { for (int i = 0; i < v.length; i++) putShort(o + 2L * i, v[i]); return this; }
    public NativeMemory putInts(long o, int[] v) { for (int i = 0; i < v.length; i++) putInt(o + 4L * i, v[i]); return this; }
    public NativeMemory putFloats(long o, float[] v) { for (int i = 0; i < v.length; i++) putFloat(o + 4L * i, v[i]); return this; }
    public NativeMemory putDoubles(long o, double[] v) { for (int i = 0; i < v.length; i++) putDouble(o + 8L * i, v[i]); return this; }

    public byte[] getBytes(long o, int n) { byte[] r = new byte[n]; for (int i = 0; i < n; i++) r[i] = getByte(o + i); return r; }
    public short[] getShorts(long o, int n) { short[] r = new short[n]; for (int i = 0; i < n; i++) r[i] = getShort(o + 2L * i); return r; }
    public int[] getInts(long o, int n) { int[] r = new int[n]; for (int i = 0; i < n; i++) r[i] = getInt(o + 4L * i); return r; }
    public float[] getFloats(long o, int n) { float[] r = new float[n]; for (int i = 0; i < n; i++) r[i] = getFloat(o + 4L * i); return r; }
    public double[] getDoubles(long o, int n) { double[] r = new double[n]; for (int i = 0; i < n; i++) r[i] = getDouble(o + 8L * i); return r; }

    /** Throws when a native wrote into the guard bytes before or after the block. */
    public void checkGuards() {
        if (freed) throw new IllegalStateException("block freed");
        for (long p = base; p < address; p++)
            if (UNSAFE.getByte(p) != GUARD_PATTERN)
                throw new AssertionError("guard before the block overwritten at " + (p - address));
        long end = address + size;
        for (long p = end; p < end + GUARD_BYTES; p++)
            if (UNSAFE.getByte(p) != GUARD_PATTERN)
                throw new AssertionError("guard after the block overwritten at +" + (p - end));
    }

    /** Checks the guards, then frees the block. */
    @Override
    public void close() {
        if (freed) return;
        try {
            checkGuards();
        } finally {
            freed = true;
            UNSAFE.freeMemory(base);
        }
    }
}
