package natives;

import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import java.util.HashMap;
import java.util.Map;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.EnumSource;
import org.junit.jupiter.params.provider.ValueSource;
import sun.misc.Unsafe;

class MeshGenerationNativeTest {
    private static final Unsafe U = NativeMemory.UNSAFE;
    private static final float SIZE = 0.05f;
    private static final int BOUNDS = 100;
    private static final float[] IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    @BeforeAll
    static void load() { Libraries.ostremar(); }

    enum Shape {
        CAPSULE(5.445), HALF(5.864);

        final double volume;

        Shape(double volume) { this.volume = volume; }

        long generate(float cubeSize, int bounds, long transform) {
            return this == CAPSULE ? MeshGenerationNative.generateCapsule(cubeSize, bounds, transform)
                                   : MeshGenerationNative.generateCapsuleHalf(cubeSize, bounds, transform);
        }
    }

    /** A copy of the library's mesh record and buffers. */
    static final class Mesh {
        int indexCapacity, vertexCapacity;
        int[] indices;
        float[] vertices;  // x, y, z, nx, ny, nz per vertex

        int vertexCount() { return vertices.length / 6; }
        float at(int vertex, int component) { return vertices[6 * vertex + component]; }
    }

    static Mesh read(long record) {
        assertNotEquals(0L, record);
        Mesh m = new Mesh();
        int indexCount = U.getInt(record);
        m.indexCapacity = U.getInt(record + 4);
        int vertexCount = U.getInt(record + 8);
        m.vertexCapacity = U.getInt(record + 12);
        long pIndices = U.getLong(record + 16), pVertices = U.getLong(record + 24);
        m.indices = new int[indexCount];
        for (int i = 0; i < indexCount; i++) m.indices[i] = U.getInt(pIndices + 4L * i);
        m.vertices = new float[6 * vertexCount];
        for (int i = 0; i < m.vertices.length; i++) m.vertices[i] = U.getFloat(pVertices + 4L * i);
        return m;
    }

    static long generate(Shape shape, float cubeSize, int bounds, float[] transform) {
        try (NativeMemory matrix = NativeMemory.allocate(64)) {
            matrix.putFloats(0, transform);
            return shape.generate(cubeSize, bounds, matrix.address());
        }
    }

    static Mesh mesh(Shape shape, float[] transform) { return read(generate(shape, SIZE, BOUNDS, transform)); }

    /** Directed edges without their reverse; fails on a directed edge used twice. */
    static int openEdges(Mesh m) {
        Map<Long, Integer> directed = new HashMap<>();
        for (int t = 0; t < m.indices.length; t += 3)
            for (int e = 0; e < 3; e++) {
                long key = (long) m.indices[t + e] << 32 | m.indices[t + (e + 1) % 3];
                assertNull(directed.put(key, t), "directed edge used twice");
            }
        int open = 0;
        for (long key : directed.keySet())
            if (!directed.containsKey((key << 32) | (key >>> 32))) open++;
        return open;
    }

    static double signedVolume(Mesh m) {
        double v = 0;
        for (int t = 0; t < m.indices.length; t += 3) {
            int a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            double ax = m.at(a, 0), ay = m.at(a, 1), az = m.at(a, 2);
            double bx = m.at(b, 0), by = m.at(b, 1), bz = m.at(b, 2);
            double cx = m.at(c, 0), cy = m.at(c, 1), cz = m.at(c, 2);
            v += (ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx)) / 6;
        }
        return v;
    }

    static double[][] inverse3(double[][] a) {
        double[][] r = new double[3][3];
        double det = 0;
        for (int c = 0; c < 3; c++) det += a[0][c] * (a[1][(c + 1) % 3] * a[2][(c + 2) % 3] - a[1][(c + 2) % 3] * a[2][(c + 1) % 3]);
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                r[j][i] = (a[(i + 1) % 3][(j + 1) % 3] * a[(i + 2) % 3][(j + 2) % 3]
                           - a[(i + 1) % 3][(j + 2) % 3] * a[(i + 2) % 3][(j + 1) % 3]) / det;
        return r;
    }

    @ParameterizedTest
    @EnumSource(Shape.class)
    void identityMeshIsClosedOutwardAndHasTheShapesVolume(Shape shape) {
        Mesh m = mesh(shape, IDENTITY);
        assertEquals(262144, m.indexCapacity);
        assertEquals(262144, m.vertexCapacity);
        assertTrue(m.indices.length > 3000 && m.indices.length % 3 == 0, "indices " + m.indices.length);
        boolean[] used = new boolean[m.vertexCount()];
        for (int id : m.indices) {
            assertTrue(id >= 0 && id < m.vertexCount(), "id " + id);
            used[id] = true;
        }
        for (boolean u : used) assertTrue(u);
        assertEquals(0, openEdges(m));
        // Closed and manifold: Euler characteristic 2 (each undirected edge is two directed ones).
        assertEquals(2, m.vertexCount() - m.indices.length / 2 + m.indices.length / 3);

        // Vertices lie on the surface to the bisection's precision, so inside the box up to it.
        float slack = SIZE / 1024;
        float lowest = Float.MAX_VALUE;
        for (int v = 0; v < m.vertexCount(); v++) {
            float x = m.at(v, 0), y = m.at(v, 1), z = m.at(v, 2);
            assertTrue(x >= -slack && x <= 1 + slack && y >= -slack && y <= 8 + slack && z >= -slack && z <= 1 + slack,
                       "vertex " + v + " at " + x + ", " + y + ", " + z);
            lowest = Math.min(lowest, y);
            float nx = m.at(v, 3), ny = m.at(v, 4), nz = m.at(v, 5);
            assertEquals(1.0, Math.sqrt(nx * nx + ny * ny + nz * nz), 1e-3, "normal length at " + v);
            assertTrue(nx * (x - 0.5f) + ny * (y - 4) + nz * (z - 0.5f) > 0, "inward normal at " + v);
        }
        assertEquals(shape.volume, signedVolume(m), 0.01 * shape.volume);

        if (shape == Shape.HALF) {
            assertEquals(0, lowest, slack);
            int bottom = 0;
            for (int v = 0; v < m.vertexCount(); v++) {
                float x = m.at(v, 0) - 0.5f, y = m.at(v, 1), z = m.at(v, 2) - 0.5f;
                if (y > slack || x * x + z * z > 0.45f * 0.45f) continue;
                bottom++;
                assertTrue(m.at(v, 4) < -0.999f, "bottom normal y " + m.at(v, 4));
            }
            assertTrue(bottom > 100, "bottom vertices " + bottom);
        } else {
            assertTrue(lowest > 0 && lowest < 0.05f, "lowest " + lowest);
        }
    }

    @ParameterizedTest
    @EnumSource(Shape.class)
    void transformsMovePositionsAndNormalsButNotTheMesh(Shape shape) {
        Mesh identity = mesh(shape, IDENTITY);

        float tx = 3.25f, ty = -7.5f, tz = 100.125f;
        Mesh moved = mesh(shape, new float[] {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1});
        assertArrayEquals(identity.indices, moved.indices);
        float[] t = {tx, ty, tz};
        for (int v = 0; v < identity.vertexCount(); v++)
            for (int a = 0; a < 3; a++) {
                assertEquals(identity.at(v, a) + t[a], moved.at(v, a), 0.0f, "position " + v);
                assertEquals(identity.at(v, 3 + a), moved.at(v, 3 + a), 0x1p-10f, "normal " + v);
            }

        // Linear parts (row vectors: p' = p A): positions follow A, normals A^-T.
        double[][][] linearParts = {
            {{2, 0, 0}, {0, 0.5, 0}, {0, 0, 3}},       // non-uniform scale
            {{1, 0, 0}, {0.5, 1, 0}, {0, -0.25, 1.5}},  // shear: A^-T is not A^-1
        };
        for (double[][] a : linearParts) {
            float[] m = new float[16];
            for (int r = 0; r < 3; r++)
                for (int c = 0; c < 3; c++) m[4 * r + c] = (float) a[r][c];
            m[15] = 1;
            Mesh linear = mesh(shape, m);
            assertArrayEquals(identity.indices, linear.indices);
            double[][] inverse = inverse3(a);
            for (int v = 0; v < identity.vertexCount(); v++) {
                double[] n = new double[3];
                double length = 0;
                for (int c = 0; c < 3; c++) {
                    double p = 0;
                    for (int r = 0; r < 3; r++) {
                        p += identity.at(v, r) * a[r][c];
                        n[c] += identity.at(v, 3 + r) * inverse[c][r];
                    }
                    assertEquals(p, linear.at(v, c), 1e-5, "position " + v);
                    length += n[c] * n[c];
                }
                length = Math.sqrt(length);
                for (int c = 0; c < 3; c++) assertEquals(n[c] / length, linear.at(v, 3 + c), 0x1p-10, "normal " + v);
            }
        }

        // A fourth column other than (0, 0, 0, 1): w = y / 8 + 1 divides the positions.
        Mesh projected = mesh(shape, new float[] {1, 0, 0, 0, 0, 1, 0, 0.125f, 0, 0, 1, 0, 0, 0, 0, 1});
        assertArrayEquals(identity.indices, projected.indices);
        for (int v = 0; v < identity.vertexCount(); v++) {
            float w = identity.at(v, 1) * 0.125f + 1;
            float r = 1 / w;
            for (int a = 0; a < 3; a++)
                assertEquals(identity.at(v, a) * r, projected.at(v, a), 1e-6f, "position " + v);
        }
    }

    @ParameterizedTest
    @EnumSource(Shape.class)
    void smallBoundsGiveAnOpenMeshAndStillSucceed(Shape shape) {
        Mesh m = read(generate(shape, SIZE, 10, IDENTITY));
        assertTrue(m.indices.length > 0);
        assertTrue(openEdges(m) > 0);
        // At most 21 cubes along each axis around the start cube.
        float low = Float.MAX_VALUE, high = -Float.MAX_VALUE;
        for (int v = 0; v < m.vertexCount(); v++) {
            low = Math.min(low, m.at(v, 1));
            high = Math.max(high, m.at(v, 1));
        }
        assertTrue(high - low <= 21 * SIZE * 1.0001f, "height " + (high - low));
    }

    @ParameterizedTest
    @ValueSource(floats = {0.02f, 0.0f, Float.NaN, -0.05f, -0.0f})
    void cubeSizesThatMakeNoUsableMeshReturnZero(float cubeSize) {
        // Bounds wide enough for the whole capsule at 0.02, whose mesh needs more than 87381 triangles.
        for (Shape shape : Shape.values()) assertEquals(0L, generate(shape, cubeSize, 1000, IDENTITY), shape.name());
        // Nothing of the failed call reaches the next one.
        assertEquals(0, openEdges(mesh(Shape.CAPSULE, IDENTITY)));
    }

    @Test
    void twoCallsInARowGiveIdenticalBuffers() {
        for (Shape shape : Shape.values()) {
            Mesh first = mesh(shape, IDENTITY);
            Mesh second = mesh(shape, IDENTITY);
            assertArrayEquals(first.indices, second.indices);
            assertArrayEquals(first.vertices, second.vertices);
        }
    }
}
