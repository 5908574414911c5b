package sample;

import java.lang.reflect.Field;
import java.util.ArrayList;
import java.util.List;
import sun.misc.Unsafe;

/**
 * Native memory for the natives' buffers: every block taken from an arena is
 * zeroed, 64-byte aligned and freed when the arena closes, so a step that
 * fails half way leaks nothing.
 */
final class Memory implements AutoCloseable {
    static final Unsafe U;
    static {
        try {
            Field f = Unsafe.class.getDeclaredField("theUnsafe");
            f.setAccessible(true);
            U = (Unsafe) f.get(null);
        } catch (ReflectiveOperationException e) {
            throw new ExceptionInInitializerError(e);
        }
    }

    private final List<Long> blocks = new ArrayList<>();

    /** A zeroed block of at least {@code bytes} bytes (never empty), aligned to 64. */
    long allocate(long bytes) {
        long size = Math.max(bytes, 1) + 64;
        long base = U.allocateMemory(size);
        blocks.add(base);
        U.setMemory(base, size, (byte) 0);
        return (base + 63) & -64L;
    }

    long floats(long count) { return allocate(4 * count); }

    /** Copies the bytes into a new block. */
    long bytes(byte[] data) {
        long a = allocate(data.length);
        for (int i = 0; i < data.length; i++) U.putByte(a + i, data[i]);
        return a;
    }

    static float getFloat(long address, long index) { return U.getFloat(address + 4 * index); }
    static void putFloat(long address, long index, float v) { U.putFloat(address + 4 * index, v); }
    static int getInt(long address, long index) { return U.getInt(address + 4 * index); }
    static void putInt(long address, long index, int v) { U.putInt(address + 4 * index, v); }
    static short getShort(long address, long index) { return U.getShort(address + 2 * index); }
    static double getDouble(long address, long index) { return U.getDouble(address + 8 * index); }
    static void putDouble(long address, long index, double v) { U.putDouble(address + 8 * index, v); }
    static int getUnsignedByte(long address, long index) { return U.getByte(address + index) & 0xFF; }
    static void putByte(long address, long index, int v) { U.putByte(address + index, (byte) v); }

    @Override
    public void close() {
        for (long b : blocks) U.freeMemory(b);
        blocks.clear();
    }
}
