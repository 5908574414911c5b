package harness;

import static org.junit.jupiter.api.Assertions.*;

import org.junit.jupiter.api.Test;

class NativeMemoryTest {
    @Test
    void alignedZeroedRoundTripsEveryWidth() {
        try (NativeMemory m = NativeMemory.allocate(64, 32)) {
            assertEquals(0, m.address() % 32);
            for (int i = 0; i < 64; i++) assertEquals(0, m.getByte(i));
            m.putByte(0, 0x81).putShort(2, 0xBEEF).putInt(4, -7).putLong(8, Long.MIN_VALUE)
             .putFloat(16, -0.0f).putDouble(24, Math.PI);
            assertEquals((byte) 0x81, m.getByte(0));
            assertEquals(0xBEEF, m.getUnsignedShort(2));
            assertEquals(-7, m.getInt(4));
            assertEquals(Long.MIN_VALUE, m.getLong(8));
            assertEquals(Float.floatToRawIntBits(-0.0f), Float.floatToRawIntBits(m.getFloat(16)));
            assertEquals(Math.PI, m.getDouble(24));
        }
    }

    @Test
    void guardsCatchWritesPastTheEnds() {
        NativeMemory m = NativeMemory.allocate(16);
        NativeMemory.UNSAFE.putByte(m.address() + 16, (byte) 1);
        assertThrows(AssertionError.class, m::close);
        NativeMemory b = NativeMemory.allocate(16);
        NativeMemory.UNSAFE.putByte(b.address() - 1, (byte) 1);
        assertThrows(AssertionError.class, b::checkGuards);
        NativeMemory.UNSAFE.putByte(b.address() - 1, NativeMemory.GUARD_PATTERN);
        b.close();
        assertThrows(IndexOutOfBoundsException.class, () -> {
            try (NativeMemory c = NativeMemory.allocate(8)) { c.getLong(4); }
        });
    }

    @Test
    void deathTestSeesTheChildEnd() {
        DeathTest.Result r = DeathTest.run(NativeMemoryTest.class, "exitsSeven");
        assertEquals(7, r.exitCode, r.toString());
    }

    static void exitsSeven() { System.exit(7); }
}
