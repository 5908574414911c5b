package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.assertAll;
import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.Arrays;
import java.util.function.LongConsumer;
import org.junit.jupiter.api.function.Executable;

/**
 * Tables of (setter, getter, values): each value is set through the native
 * setter and must come back through the getter as Java sees the native's
 * result type. Floats come back bit for bit (-0.0 stays -0.0); 8- and 16-bit
 * sets come back zero-extended; byte enums sign-extended.
 */
final class RoundTrip {
    private RoundTrip() {}

    interface FloatSet { void set(long handle, float value); }
    interface FloatGet { float get(long handle); }
    interface IntSet { void set(long handle, int value); }
    interface IntGet { int get(long handle); }

    /** Finite values at the edges that every unbounded float property keeps. */
    static final float[] EDGES = {-0.0f, 0.0f, 1.0f, 3.4e38f, Float.MIN_VALUE};

    record Row(String name, LongConsumer check) {}

    static Row floats(String name, FloatSet set, FloatGet get, float... values) {
        return new Row(name, h -> {
            for (float v : values) {
                set.set(h, v);
                assertEquals(Float.floatToRawIntBits(v), Float.floatToRawIntBits(get.get(h)), name + " " + v);
            }
        });
    }

    /** An 8-bit set: the getter returns the low 8 bits zero-extended. */
    static Row flags8(String name, IntSet set, IntGet get, int... values) {
        return masked(name, set, get, 0xFF, values);
    }

    /** A 16-bit set: the getter returns the low 16 bits zero-extended. */
    static Row flags16(String name, IntSet set, IntGet get, int... values) {
        return masked(name, set, get, 0xFFFF, values);
    }

    /** A byte value read back as a Java byte (sign-extended). */
    static Row signed8(String name, IntSet set, IntGet get, int... values) {
        return new Row(name, h -> {
            for (int v : values) {
                set.set(h, v);
                assertEquals((byte) v, get.get(h), name + " " + v);
            }
        });
    }

    static Row ints(String name, IntSet set, IntGet get, int... values) {
        return masked(name, set, get, -1, values);
    }

    private static Row masked(String name, IntSet set, IntGet get, int mask, int... values) {
        return new Row(name, h -> {
            for (int v : values) {
                set.set(h, v);
                assertEquals(v & mask, get.get(h), name + " 0x" + Integer.toHexString(v));
            }
        });
    }

    /** Runs every row on the handle, reporting all failures together. */
    static void run(long handle, Row... rows) {
        assertAll(Arrays.stream(rows).map(r -> (Executable) () -> r.check().accept(handle)));
    }
}
