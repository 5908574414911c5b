package natives;

import static natives.VoxelGridSupport.*;
import static natives.VoxelOperationsGridFillsTest.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import natives.VoxelGridSupport.Grid;
import natives.VoxelOperationsGridFillsTest.HeightMaps;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** A height-map terrain, filled and then meshed by marching cubes, lies on its height map. */
class VoxelOperationsTerrainMeshTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static double terrain(double x, double z) { return 7.0 + 3.0 * Math.sin(0.3 * x) * Math.cos(0.25 * z); }
    static double slopeX(double x, double z) { return 0.9 * Math.cos(0.3 * x) * Math.cos(0.25 * z); }
    static double slopeZ(double x, double z) { return -0.75 * Math.sin(0.3 * x) * Math.sin(0.25 * z); }

    @Test
    void meshVerticesLieOnTheHeightMap() {
        int w = 24, h = 16, d = 20;
        try (Grid g = new Grid(w, h, d); HeightMaps m = new HeightMaps(w * d, 0)) {
            for (int x = 0; x < w; x++)
                for (int z = 0; z < d; z++)
                    m.height[x * d + z] = (float) terrain(x, z);
            for (int x = 0; x < w; x++)
                for (int z = 0; z < d; z++) {
                    m.slopeX[x * d + z] = (float) slopeX(x, z);
                    m.slopeZ[x * d + z] = (float) slopeZ(x, z);
                }
            m.store();
            m.fillSoa(g, 0f, 1f, 2f, false);
            long maxVertices = 15L * (w - 1) * (h - 1) * (d - 1);
            try (NativeMemory vertices = NativeMemory.allocate(24 * maxVertices);
                 NativeMemory result = NativeMemory.allocate(64)) {
                int triangles = IsosurfaceExtractionNative.createMarchingCubesMesh(g.handle, 32767, (short) 0,
                        (short) 0, 0f, 0f, 0f, vertices.address(), 0, result.address());
                assertTrue(triangles >= 2 * (w - 1) * (d - 1), "a sheet over the whole grid: " + triangles);
                double worst = 0;
                for (long v = 0; v < 3L * triangles; v++) {
                    float x = vertices.getFloat(24 * v + 4), y = vertices.getFloat(24 * v + 8),
                          z = vertices.getFloat(24 * v + 12);
                    double off = Math.abs(y - terrain(x, z));
                    worst = Math.max(worst, off);
                    assertTrue(off < 1.0, "vertex (" + x + ", " + y + ", " + z + ") is " + off + " off the terrain");
                }
                assertTrue(worst > 0, "vertices were read");
            }
        }
    }
}
