package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class PxnSceneDescTest {
    static final int[] OFFSETS = {0, 16, 24, 32, 40, 48, 56, 64, 80, 88, 96, 132, 136, 140, 144, 152, 160, 168, 176,
                                  180, 184, 192, 200, 204, 208, 216, 220, 224, 228, 252, 284, 288};
    /** Bytes no field covers: setToDefault leaves them alone. */
    static final int[][] PADDING = {{12, 16}, {52, 56}, {84, 88}, {156, 160}};

    NativeMemory d;

    @BeforeAll
    static void load() { SdkProbe.load(); }

    @BeforeEach
    void allocate() { d = NativeMemory.allocate(304, 16).fill((byte) 0x5A); }

    @AfterEach
    void free() { d.close(); }

    @Test
    void sizeAndOffsets() {
        assertEquals(304, PxnSceneDesc.sizeof());
        assertArrayEquals(OFFSETS, PxnSceneDesc.getOffsets());
    }

    static int bits(float f) { return Float.floatToRawIntBits(f); }

    @ParameterizedTest
    @CsvSource({"1, 10", "2, 5"})
    void defaultsInBits(float length, float speed) {
        PxnSceneDesc.setToDefault(d.address(), length, speed);
        int[] expected = new int[76];  // the record as 32-bit words; -1 marks padding
        java.util.Arrays.fill(expected, 0);
        expected[72 / 4] = 3;
        expected[76 / 4] = 3;
        expected[136 / 4] = bits(0.2f * speed);
        expected[140 / 4] = bits(0.04f * length);
        expected[144 / 4] = bits(0.04f * length);
        expected[152 / 4] = 0x200;
        expected[176 / 4] = 1;
        expected[180 / 4] = 1;
        expected[184 / 4] = 100;
        expected[200 / 4] = 128;
        expected[208 / 4] = 65536;
        expected[212 / 4] = 0x7F7FFFFF;
        expected[216 / 4] = 8192;
        expected[220 / 4] = 1;
        expected[224 / 4] = 0x3ECCCCCC;
        for (int i = 0; i < 3; i++) {
            expected[228 / 4 + i] = 0xFE7FFFFF;
            expected[240 / 4 + i] = 0x7E7FFFFF;
        }
        int[] gpu = {33554432, 25165824, 16777216, 524288, 81920, 1048576, 67108864, 262144};
        System.arraycopy(gpu, 0, expected, 252 / 4, 8);
        expected[284 / 4] = 8;
        expected[292 / 4] = bits(length);
        expected[296 / 4] = bits(1000f);
        expected[300 / 4] = bits(speed);
        for (int[] p : PADDING)
            for (int o = p[0]; o < p[1]; o += 4) expected[o / 4] = 0x5A5A5A5A;
        for (int i = 0; i < 76; i++)
            assertEquals(expected[i], d.getInt(4L * i), "word at byte " + 4 * i);
        d.checkGuards();
    }

    long dispatcher;

    /** A default descriptor with a dispatcher and a shader, valid. */
    void validDesc() {
        PxnSceneDesc.setToDefault(d.address(), 1, 10);
        d.putLong(160, 0x1000).putLong(56, PhysXUtil.getBulletLikeSimulationFilterShader());
    }

    @Test
    void validOnlyWithADispatcherAndAShader() {
        PxnSceneDesc.setToDefault(d.address(), 1, 10);
        assertFalse(PxnSceneDesc.isValid(d.address()));
        d.putLong(160, 0x1000);
        assertFalse(PxnSceneDesc.isValid(d.address()));
        d.putLong(56, PhysXUtil.getBulletLikeSimulationFilterShader());
        assertTrue(PxnSceneDesc.isValid(d.address()));
        d.putLong(160, 0);
        assertFalse(PxnSceneDesc.isValid(d.address()));
    }

    /** One rule a row: the field at the byte offset gets the (int or float) value and the descriptor is invalid. */
    @ParameterizedTest(name = "{0}")
    @CsvSource({
        "gravity not finite, 4, f, NaN",
        "shader data without size, 40, l, 4096",
        "size without shader data, 48, i, 16",
        "bounce threshold 0, 136, f, 0",
        "bounce threshold infinite, 136, f, Infinity",
        "friction offset negative, 140, f, -1",
        "ccd separation NaN, 144, f, NaN",
        "solver offset slop negative, 148, f, -0.5",
        "friction type out of range, 132, i, 3",
        "broad phase out of range, 80, i, 3",
        "gpu broad phase without gpu, 80, i, 2",
        "gpu dynamics without gpu, 152, i, 16896",
        "static structure out of range, 176, i, 3",
        "dynamic structure static tree, 180, i, 2",
        "kinematic pair mode out of range, 72, i, 4",
        "static kinematic mode out of range, 76, i, 7",
        "solver batch 0, 200, i, 0",
        "ccd passes 0, 220, i, 0",
        "more blocks than the maximum, 204, i, 70000",
        "wake counter reset 0, 224, f, 0",
        "sanity minimum above maximum, 228, f, 1e38",
        "sanity bound infinite, 240, f, Infinity",
        "tolerance length 0, 292, f, 0",
        "tolerance speed negative, 300, f, -10",
        "maximum bias negative, 212, f, -1",
    })
    void eachRuleMakesItInvalid(String rule, int offset, String type, String value) {
        validDesc();
        switch (type) {
            case "f" -> d.putFloat(offset, Float.parseFloat(value));
            case "i" -> d.putInt(offset, Integer.parseInt(value));
            default -> d.putLong(offset, Long.parseLong(value));
        }
        assertFalse(PxnSceneDesc.isValid(d.address()), rule);
    }

    @Test
    void bothStructuresNoneIsInvalid() {
        validDesc();
        d.putInt(176, 0);
        assertTrue(PxnSceneDesc.isValid(d.address()));
        d.putInt(180, 0);
        assertFalse(PxnSceneDesc.isValid(d.address()));
    }
}
