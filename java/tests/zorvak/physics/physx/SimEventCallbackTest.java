package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The buffered event callbacks, fed by the test library with the SDK's calls. */
class SimEventCallbackTest {
    @BeforeAll
    static void load() { SdkProbe.load(); }

    /** Byte offsets of the growable arrays in the callback objects, and of a capacity in one. */
    static final int TRIGGERS = 8, HEADERS = 104, PAIRS = 128, CONTACT_DATA = 152, CAPACITY = 16;
    static final int BP_SHAPES = 8, BP_AGGREGATES = 32;

    static int capacity(long object, int array) {
        return NativeMemory.UNSAFE.getInt(object + array + CAPACITY);
    }

    @ParameterizedTest
    @CsvSource({"1, 8", "8, 8", "9, 16", "16, 16", "17, 32", "20, 32"})
    void triggerArrayGrowsByPowersOfTwo(int n, int expected) {
        long cb = PhysXUtil.createBufferedSimEventCallback();
        try (NativeMemory d = NativeMemory.allocate(96)) {
            assertEquals(8, capacity(cb, TRIGGERS));
            SdkProbe.feedTriggers(cb, n);
            assertEquals(expected, capacity(cb, TRIGGERS));
            PhysXUtil.getBufferedSimEventCallbackBuffers(cb, d.address());
            assertEquals(n, d.getInt(80));
            assertEquals(0, d.getLong(32) & 7, "storage aligned to 8");
            for (int i = 0; i < n; i++) assertEquals(100 + i, NativeMemory.UNSAFE.getInt(d.getLong(32) + 40L * i + 32));
        } finally {
            PhysXUtil.deleteBufferedSimEventCallback(cb);
        }
    }

    @Test
    void addressChangesOnlyWithTheCapacity() {
        long cb = PhysXUtil.createBufferedSimEventCallback();
        try (NativeMemory d = NativeMemory.allocate(96)) {
            PhysXUtil.getBufferedSimEventCallbackBuffers(cb, d.address());
            long first = d.getLong(32);
            SdkProbe.feedTriggers(cb, 8);
            PhysXUtil.getBufferedSimEventCallbackBuffers(cb, d.address());
            assertEquals(first, d.getLong(32));
            SdkProbe.feedTriggers(cb, 1);
            PhysXUtil.getBufferedSimEventCallbackBuffers(cb, d.address());
            long grown = d.getLong(32);
            assertNotEquals(first, grown);
            assertEquals(9, d.getInt(80));
            // The first eight survived the move.
            for (int i = 0; i < 8; i++) assertEquals(100 + i, NativeMemory.UNSAFE.getInt(grown + 40L * i + 32));
            PhysXUtil.clearBufferedSimEventCallback(cb);
            SdkProbe.feedTriggers(cb, 16);
            PhysXUtil.getBufferedSimEventCallbackBuffers(cb, d.address());
            assertEquals(grown, d.getLong(32));
            assertEquals(16, capacity(cb, TRIGGERS));
        } finally {
            PhysXUtil.deleteBufferedSimEventCallback(cb);
        }
    }

    @Test
    void contactPairOffsetsFollowTheStreamLayout() {
        long cb = PhysXUtil.createBufferedSimEventCallback();
        try (NativeMemory d = NativeMemory.allocate(96)) {
            // 2 patches, a stream of 136 bytes and 3 impulses.
            SdkProbe.feedContact(cb, 1, 2, 136, 3, true, 0);
            PhysXUtil.getBufferedSimEventCallbackBuffers(cb, d.address());
            long header = d.getLong(0), pair = d.getLong(8), data = d.getLong(16);
            assertEquals(1, d.getInt(64));
            assertEquals(1, d.getInt(68));
            assertEquals(156, d.getInt(72), "144 + 12 bytes");
            assertEquals(0xA0, NativeMemory.UNSAFE.getLong(header));
            assertEquals(0xB0, NativeMemory.UNSAFE.getLong(header + 8));
            assertEquals(0, NativeMemory.UNSAFE.getLong(header + 16), "no extra data");
            assertEquals(0, NativeMemory.UNSAFE.getLong(header + 32), "first pair");
            assertEquals(1, NativeMemory.UNSAFE.getInt(header + 40));
            assertEquals(0x1000, NativeMemory.UNSAFE.getLong(pair));
            assertEquals(0x2000, NativeMemory.UNSAFE.getLong(pair + 8));
            assertEquals(0, NativeMemory.UNSAFE.getLong(pair + 16));
            assertEquals(96, NativeMemory.UNSAFE.getLong(pair + 24));
            assertEquals(144, NativeMemory.UNSAFE.getLong(pair + 32));
            assertEquals(3, NativeMemory.UNSAFE.getByte(pair + 44));
            assertEquals(2, NativeMemory.UNSAFE.getByte(pair + 45));
            assertEquals(136, NativeMemory.UNSAFE.getShort(pair + 46));
            assertEquals(7, NativeMemory.UNSAFE.getInt(pair + 52));
            assertEquals(9, NativeMemory.UNSAFE.getInt(pair + 56));
            for (int k = 0; k < 136; k++) assertEquals((byte) (k % 251), NativeMemory.UNSAFE.getByte(data + k));
            for (int k = 0; k < 3; k++) assertEquals(k + 1f, NativeMemory.UNSAFE.getFloat(data + 144 + 4L * k));
        } finally {
            PhysXUtil.deleteBufferedSimEventCallback(cb);
        }
    }

    @Test
    void withoutImpulsesNothingFollowsThePoints() {
        long cb = PhysXUtil.createBufferedSimEventCallback();
        try (NativeMemory d = NativeMemory.allocate(96)) {
            SdkProbe.feedContact(cb, 2, 2, 136, 3, false, 0);
            PhysXUtil.getBufferedSimEventCallbackBuffers(cb, d.address());
            long pair = d.getLong(8);
            assertEquals(272, d.getInt(72), "two streams back to back");
            assertEquals(0, NativeMemory.UNSAFE.getLong(pair + 32));
            assertEquals(136, NativeMemory.UNSAFE.getLong(pair + 64 + 16));
            assertEquals(136 + 96, NativeMemory.UNSAFE.getLong(pair + 64 + 24));
            assertEquals(0, NativeMemory.UNSAFE.getLong(pair + 64 + 32));
            assertEquals((byte) 40, NativeMemory.UNSAFE.getByte(d.getLong(16) + 136), "second pair's first byte");
        } finally {
            PhysXUtil.deleteBufferedSimEventCallback(cb);
        }
    }

    @Test
    void headersPointAtTheirPairsAndExtraData() {
        long cb = PhysXUtil.createBufferedSimEventCallback();
        try (NativeMemory d = NativeMemory.allocate(96)) {
            SdkProbe.feedContact(cb, 3, 1, 64, 1, true, 52);
            SdkProbe.feedContact(cb, 2, 1, 64, 1, true, 60);
            PhysXUtil.getBufferedSimEventCallbackBuffers(cb, d.address());
            long headers = d.getLong(0);
            assertEquals(2, d.getInt(64));
            assertEquals(5, d.getInt(68));
            assertEquals(112, d.getInt(76));
            assertEquals(0, NativeMemory.UNSAFE.getLong(headers + 32));
            assertEquals(192, NativeMemory.UNSAFE.getLong(headers + 48 + 32));
            assertEquals(2, NativeMemory.UNSAFE.getInt(headers + 48 + 40));
            assertEquals(0, NativeMemory.UNSAFE.getLong(headers + 16));
            assertEquals(52, NativeMemory.UNSAFE.getLong(headers + 48 + 16));
            assertEquals(60, NativeMemory.UNSAFE.getShort(headers + 48 + 24));
            assertEquals((byte) 0x5A, NativeMemory.UNSAFE.getByte(d.getLong(24) + 111));
            assertEquals(8, capacity(cb, HEADERS));
            assertEquals(8, capacity(cb, PAIRS));
            assertEquals(512, capacity(cb, CONTACT_DATA), "5 × 68 bytes in a power of two");
        } finally {
            PhysXUtil.deleteBufferedSimEventCallback(cb);
        }
    }

    @Test
    void clearKeepsTheStorage() {
        long cb = PhysXUtil.createBufferedSimEventCallback();
        try (NativeMemory before = NativeMemory.allocate(96); NativeMemory after = NativeMemory.allocate(96)) {
            SdkProbe.feedContact(cb, 3, 1, 64, 1, true, 52);
            SdkProbe.feedTriggers(cb, 3);
            SdkProbe.feedOthers(cb, 2);
            PhysXUtil.getBufferedSimEventCallbackBuffers(cb, before.address());
            assertArrayEquals(new int[] {1, 3, 204, 52, 3, 2, 2, 2}, before.getInts(64, 8));
            assertEquals(1, NativeMemory.UNSAFE.getLong(before.getLong(48)));
            assertEquals(2, NativeMemory.UNSAFE.getLong(before.getLong(56) + 8));
            assertEquals(1, NativeMemory.UNSAFE.getInt(before.getLong(40) + 24 + 16), "second break's type");
            PhysXUtil.clearBufferedSimEventCallback(cb);
            PhysXUtil.getBufferedSimEventCallbackBuffers(cb, after.address());
            assertArrayEquals(new int[8], after.getInts(64, 8));
            for (int i = 0; i < 8; i++) assertEquals(before.getLong(8 * i), after.getLong(8 * i));
        } finally {
            PhysXUtil.deleteBufferedSimEventCallback(cb);
        }
        PhysXUtil.deleteBufferedSimEventCallback(0);
        PhysXUtil.deleteBufferedBroadPhaseCallback(0);
    }

    @Test
    void broadPhaseListsGrowAndClear() {
        long cb = PhysXUtil.createBufferedBroadPhaseCallback();
        try (NativeMemory d = NativeMemory.allocate(24)) {
            assertEquals(8, capacity(cb, BP_SHAPES));
            SdkProbe.feedOutOfBounds(cb, 9, 1);
            PhysXUtil.getBufferedBroadPhaseCallbackBuffers(cb, d.address());
            assertEquals(9, d.getInt(16));
            assertEquals(1, d.getInt(20));
            assertEquals(16, capacity(cb, BP_SHAPES));
            assertEquals(8, capacity(cb, BP_AGGREGATES));
            assertEquals(72, NativeMemory.UNSAFE.getLong(d.getLong(0) + 16 * 8));
            assertEquals(0x140, NativeMemory.UNSAFE.getLong(d.getLong(0) + 16 * 8 + 8));
            assertEquals(0x200, NativeMemory.UNSAFE.getLong(d.getLong(8)));
            long shapes = d.getLong(0);
            PhysXUtil.clearBufferedBroadPhaseCallback(cb);
            PhysXUtil.getBufferedBroadPhaseCallbackBuffers(cb, d.address());
            assertEquals(0, d.getInt(16));
            assertEquals(0, d.getInt(20));
            assertEquals(shapes, d.getLong(0));
        } finally {
            PhysXUtil.deleteBufferedBroadPhaseCallback(cb);
        }
    }
}
