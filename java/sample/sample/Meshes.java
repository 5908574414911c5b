package sample;

import java.nio.file.Path;
import natives.BlockViewNative;
import natives.DensityGrid;
import natives.IsosurfaceExtractionNative;

/** The three extractors over the terrain grid, and one chunk meshed through a block view. */
final class Meshes {
    static final int RESULT_BYTES = 64;
    static final byte CHUNK_SOIL = 4, CHUNK_ORE = 5;
    static final int CHUNK = 32;       // blocks per axis of a sub-chunk
    static final int CONTEXT = 0;      // the meshing context the chunk's view lives in

    /** Cells with corners on both sides of the iso level: the extractors' buffers are sized from them. */
    static long activeCells(long densities, int width, int height, int depth, int isoLevel) {
        long active = 0;
        for (int x = 0; x + 1 < width; x++)
            for (int z = 0; z + 1 < depth; z++)
                for (int y = 0; y + 1 < height; y++) {
                    int solid = 0;
                    for (int k = 0; k < 8; k++) {
                        long i = ((long) (x + (k & 1)) * depth + z + (k >> 2 & 1)) * height + y + (k >> 1 & 1);
                        if (Memory.getShort(densities, i) >= isoLevel) solid++;
                    }
                    if (solid != 0 && solid != 8) active++;
                }
        return active;
    }

    static Mesh marchingCubes(Memory memory, long grid, long densities, int w, int h, int d, int densityScale) {
        long active = activeCells(densities, w, h, d, (densityScale + 1) / 2);
        long vertices = memory.allocate(15 * Mesh.VERTEX_BYTES * active), result = memory.allocate(RESULT_BYTES);
        int triangles = IsosurfaceExtractionNative.createMarchingCubesMesh(grid, densityScale, (short) 0, (short) 0,
                                                                          0f, 0f, 0f, vertices, 0, result);
        return Mesh.fromSoup(vertices, triangles);
    }

    /** Surface nets (dual false) or dual contouring (dual true) of a dense grid. */
    static Mesh indexed(Memory memory, Terrain t, boolean dual) {
        int n = t.size;
        long active = activeCells(t.densities, n, n, n, (Terrain.FULL + 1) / 2);
        // At most one vertex per crossing edge of a cell and material, and at
        // most three interior crossing edges, six indices each, per active cell.
        long vertices = memory.allocate(12 * Mesh.VERTEX_BYTES * active), indices = memory.allocate(2 * 18 * active);
        long sliceA = memory.allocate((long) (n - 1) * (n - 1) * Mesh.VERTEX_BYTES);
        long sliceB = memory.allocate((long) (n - 1) * (n - 1) * Mesh.VERTEX_BYTES);
        long result = memory.allocate(RESULT_BYTES);
        int count = dual
                ? IsosurfaceExtractionNative.createDualContouringMesh(t.grid, Terrain.FULL, (short) 0, (short) 0, 0f,
                                                                      0f, 0f, 8, 0.25f, 1e-4f, 0.5f, sliceA, sliceB,
                                                                      vertices, indices, result)
                : IsosurfaceExtractionNative.createSurfaceNetsMesh(t.grid, Terrain.FULL, (short) 0, (short) 0, 0f, 0f,
                                                                   0f, sliceA, sliceB, vertices, indices, result);
        if (count > 65536)
            throw new IllegalStateException((dual ? "dual contouring" : "surface nets") + " made " + count
                                            + " vertices, more than 16-bit indices reach; use a smaller --size");
        return Mesh.fromIndexed(vertices, count, indices, Memory.getInt(result, 1));
    }

    /**
     * A chunk as the application stores it: one sub-chunk array of block ids
     * (x outermost, z, then y) in a core record, sampled by a level-0 view
     * into a 32^3 grid and meshed by marching cubes at the view's density scale.
     */
    static Mesh chunk(Memory memory) {
        int n = CHUNK;
        byte[] blocks = new byte[n * n * n];
        for (int x = 0; x < n; x++)
            for (int z = 0; z < n; z++) {
                int ground = 8 + (int) Math.round(3 * Math.sin(x * 0.35) + 2 * Math.cos(z * 0.3));
                for (int y = 0; y < n; y++) {
                    byte id = y < ground - 3 ? Terrain.STONE : y < ground ? CHUNK_SOIL : Terrain.AIR;
                    double dx = x - 16, dy = y - 6, dz = z - 16;
                    if (dx * dx + dy * dy + dz * dz < 9) id = CHUNK_ORE;           // a vein in the rock
                    if (x >= 20 && x < 24 && z >= 6 && z < 10 && y < ground + 10) id = Terrain.BRICK;  // a tower
                    blocks[(x * n + z) * n + y] = id;
                }
            }
        long subChunk = memory.bytes(blocks);
        long record = memory.allocate(8 + 16);
        Memory.U.putLong(record, 0L);            // header: level of detail 0
        Memory.U.putLong(record + 8, subChunk);  // entry 0: the array (no uniform id)
        long view = BlockViewNative.createCore(CONTEXT, record, 1);
        long cells = (long) n * n * n;
        long densities = memory.allocate(2 * cells), ids = memory.allocate(cells);
        long nx = memory.allocate(2 * cells), ny = memory.allocate(2 * cells), nz = memory.allocate(2 * cells);
        long grid = DensityGrid.mallocGrid();
        try {
            DensityGrid.setGrid(grid, densities, nx, ny, nz, ids, 0, n, n, n, n, n, n, n);
            BlockViewNative.writeToGrid(view, grid);
            int scale = BlockViewNative.getDensityScale(view);
            return marchingCubes(memory, grid, densities, n, n, n, scale);
        } finally {
            DensityGrid.freeGrid(grid);
            BlockViewNative.destroy(CONTEXT, view);
        }
    }

    static String run(Memory memory, Terrain terrain, Path out) throws java.io.IOException {
        Mesh.writeMaterials(out.resolve("materials.mtl"));
        StringBuilder line = new StringBuilder();
        String[][] kinds = {{"marching cubes", "marching-cubes.obj"}, {"surface nets", "surface-nets.obj"},
                            {"dual contouring", "dual-contouring.obj"}, {"block-view chunk", "chunk.obj"}};
        for (int k = 0; k < kinds.length; k++) {
            Mesh mesh = switch (k) {
                case 0 -> marchingCubes(memory, terrain.grid, terrain.densities, terrain.size, terrain.size,
                                        terrain.size, Terrain.FULL);
                case 1 -> indexed(memory, terrain, false);
                case 2 -> indexed(memory, terrain, true);
                default -> chunk(memory);
            };
            mesh.writeObj(out.resolve(kinds[k][1]), kinds[k][0]);
            if (k > 0) line.append(", ");
            line.append(String.format("%s %d vertices %d triangles %d materials -> %s", kinds[k][0],
                                      mesh.vertexCount, mesh.triangleCount, mesh.materialCount(), kinds[k][1]));
        }
        return line.toString();
    }
}
