package natives;

import static natives.IsosurfaceExtractionTestSupport.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * Vertex records need no alignment: every extractor writes the same bytes into
 * a vertex buffer at an address of 1, 2 or 3 mod 4 as into an aligned one.
 * (In the sanitized build a store through a misaligned record pointer ends the
 * run.)
 */
class IsosurfaceExtractionRecordAlignmentTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    enum Mesher { MARCHING_CUBES, SURFACE_NETS, DUAL_CONTOURING }

    /** A sphere of two materials, split at x = 6, so that cells carry one or two materials. */
    static Grid twoMaterialSphere() {
        Grid g = sphere(13, 6.3, 5.8, 6.1, 4.4);
        for (int x = 0; x < 13; x++)
            for (int y = 0; y < 13; y++)
                for (int z = 0; z < 13; z++)
                    if (g.blockIds.getByte(g.index(x, y, z)) != 0 && x > 6) g.blockId(x, y, z, 2);
        return g;
    }

    /** The vertex count and the vertex bytes written at {@code offset} bytes past a 64-byte boundary. */
    static byte[] mesh(Grid g, Mesher mesher, int offset) {
        long cells = (long) (g.width - 1) * (g.height - 1) * (g.depth - 1);
        long slice = 24L * (g.depth - 1) * (g.height - 1);
        try (NativeMemory vertices = NativeMemory.allocate(15 * cells * VERTEX_BYTES + 8);
             NativeMemory sliceA = NativeMemory.allocate(slice);
             NativeMemory sliceB = NativeMemory.allocate(slice);
             NativeMemory indices = NativeMemory.allocate(18 * cells * 2 + 2);
             NativeMemory result = NativeMemory.allocate(RESULT_BYTES)) {
            long at = vertices.at(offset);
            int count = switch (mesher) {
                case MARCHING_CUBES -> 3 * IsosurfaceExtractionNative.createMarchingCubesMesh(
                    g.record, 32767, (short) 3, (short) -4, 0.5f, 0, -2, at, 0, result.address());
                case SURFACE_NETS -> IsosurfaceExtractionNative.createSurfaceNetsMesh(
                    g.record, 32767, (short) 3, (short) -4, 0.5f, 0, -2, sliceA.address(), sliceB.address(), at,
                    indices.address(), result.address());
                case DUAL_CONTOURING -> IsosurfaceExtractionNative.createDualContouringMesh(
                    g.record, 32767, (short) 3, (short) -4, 0.5f, 0, -2, 4, 0.5f, 0, 0.5f, sliceA.address(),
                    sliceB.address(), at, indices.address(), result.address());
            };
            for (NativeMemory m : new NativeMemory[] {vertices, sliceA, sliceB, indices, result}) m.checkGuards();
            // Nothing before the buffer's address is touched.
            for (int i = 0; i < offset; i++) assertEquals(0, vertices.getByte(i), "byte before the records");
            assertTrue(count > 0);
            return vertices.getBytes(offset, VERTEX_BYTES * count);
        }
    }

    @Test
    void everyMesherWritesTheSameRecordsAtAnyAddress() {
        try (Grid g = twoMaterialSphere()) {
            for (boolean colors : new boolean[] {false, true}) {
                g.withColors(colors);
                for (Mesher mesher : Mesher.values()) {
                    byte[] aligned = mesh(g, mesher, 0);
                    for (int offset = 1; offset <= 3; offset++)
                        assertArrayEquals(aligned, mesh(g, mesher, offset),
                                          mesher + (colors ? " with colours" : "") + " at " + offset + " mod 4");
                }
            }
        }
    }
}
