package sample;

import natives.DensityGrid;
import natives.PerlinNoiseNative;
import natives.VoxelOperations;

/**
 * The terrain: a height map of a few octaves of 2D Perlin noise with its
 * slopes, turned into solid ground in a dense size^3 DensityGrid, then edited
 * with the shape writers.
 */
final class Terrain {
    static final int OCTAVES = 3;
    static final int FULL = 32767;     // the density of solid ground; the iso level is its half
    static final byte AIR = 0, STONE = 1, GRASS = 2, BRICK = 3;
    static final int COLOR_STONE = 0x80808000, COLOR_GRASS = 0x4C9A3C00, COLOR_BRICK = 0xB0503000;

    final int size;
    final long seed;
    final long perm;                   // 512-byte permutation table shared by every noise call
    final long heights, slopesX, slopesZ;  // one float per column x * size + z
    final long densities, normalsX, normalsY, normalsZ, blockIds, colors;
    final long grid;
    float minHeight, maxHeight;

    // The edits, kept for the lines that describe them and for the checks of later steps.
    float ballX, ballY, ballZ, ballRadius;

    Terrain(Memory memory, int size, long seed) {
        this.size = size;
        this.seed = seed;
        perm = memory.bytes(permutation(seed));
        long columns = (long) size * size, cells = columns * size;
        heights = memory.floats(columns);
        slopesX = memory.floats(columns);
        slopesZ = memory.floats(columns);
        densities = memory.allocate(2 * cells);
        normalsX = memory.allocate(2 * cells);
        normalsY = memory.allocate(2 * cells);
        normalsZ = memory.allocate(2 * cells);
        blockIds = memory.allocate(cells);
        colors = memory.allocate(4 * cells);
        grid = DensityGrid.mallocGrid();
        if (grid == 0) throw new IllegalStateException("no DensityGrid record could be allocated");
        DensityGrid.setGrid(grid, densities, normalsX, normalsY, normalsZ, blockIds, colors, size, size, size,
                            size, size, size, size);
    }

    void free() { DensityGrid.freeGrid(grid); }

    /** The improved-noise table of the seed: a shuffle of 0..255, written twice. */
    static byte[] permutation(long seed) {
        java.util.Random random = new java.util.Random(seed);
        int[] p = new int[256];
        for (int i = 0; i < 256; i++) p[i] = i;
        for (int i = 255; i > 0; i--) {
            int j = random.nextInt(i + 1), t = p[i];
            p[i] = p[j];
            p[j] = t;
        }
        byte[] table = new byte[512];
        for (int i = 0; i < 512; i++) table[i] = (byte) p[i & 255];
        return table;
    }

    /**
     * Octaves of 2D noise summed into the height map; the fill's derivatives
     * are per sample, which is per cell here, so they are the slopes that the
     * ground fill takes directly.
     */
    void fillHeights() {
        double frequency = 2.5 / size, amplitude = 0.08 * size;
        for (int octave = 0; octave < OCTAVES; octave++) {
            double shift = 31.7 * octave;  // decorrelates the octaves at the origin
            PerlinNoiseNative.noise2dGradFill(heights, slopesX, slopesZ, size, size, size, octave > 0, true, 0, 0, 0,
                                              perm, shift, shift, frequency, frequency,
                                              octave == 0 ? 0.42 * size : 0, amplitude);
            frequency *= 2;
            amplitude *= 0.4;  // each octave a little less steep than the one before
        }
        minHeight = Float.POSITIVE_INFINITY;
        maxHeight = Float.NEGATIVE_INFINITY;
        for (long c = 0; c < (long) size * size; c++) {
            float h = Memory.getFloat(heights, c);
            minHeight = Math.min(minHeight, h);
            maxHeight = Math.max(maxHeight, h);
        }
        VoxelOperations.fillFromHeightMapSoa(grid, heights, slopesX, slopesZ, 0, 0, 0f, 1f, 3f,
                                             STONE, GRASS, AIR, COLOR_STONE, COLOR_GRASS, 0);
    }

    float height(int x, int z) {
        x = Math.max(0, Math.min(size - 1, x));
        z = Math.max(0, Math.min(size - 1, z));
        return Memory.getFloat(heights, (long) x * size + z);
    }

    float lowestHeight(float x0, float x1, float z0, float z1) {
        float low = Float.POSITIVE_INFINITY;
        for (int x = (int) Math.floor(x0); x <= (int) Math.ceil(x1); x++)
            for (int z = (int) Math.floor(z0); z <= (int) Math.ceil(z1); z++) low = Math.min(low, height(x, z));
        return low;
    }

    float highestHeight(float x0, float x1, float z0, float z1) {
        float high = Float.NEGATIVE_INFINITY;
        for (int x = (int) Math.floor(x0); x <= (int) Math.ceil(x1); x++)
            for (int z = (int) Math.floor(z0); z <= (int) Math.ceil(z1); z++) high = Math.max(high, height(x, z));
        return high;
    }

    /** Cells at or above the iso level. */
    long solidCells() {
        long solid = 0, cells = (long) size * size * size;
        for (long i = 0; i < cells; i++) if (Memory.getShort(densities, i) >= (FULL + 1) / 2) solid++;
        return solid;
    }

    String edit() {
        // The cavity: a ball in the middle, two cells of rock above and below it
        // (the ground fill's density ramp reaches about a cell past the height).
        float cx = size / 2f, cz = size / 2f;
        float radius = size / 10f;
        float floor = 2f, roof;
        while (true) {
            roof = lowestHeight(cx - radius, cx + radius, cz - radius, cz + radius) - 3f;
            if (roof - floor >= 2 * radius || radius <= 1.5f) break;
            radius -= 0.25f;
        }
        if (roof - floor < 2 * radius)
            throw new IllegalStateException("the ground in the middle is too thin for a cavity (size " + size + ")");
        ballX = cx;
        ballY = (floor + roof) / 2;
        ballZ = cz;
        ballRadius = radius;
        VoxelOperations.writeSphere(grid, ballX, ballY, ballZ, ballRadius, AIR, 0, false);

        // A box cut through the surface in one quarter of the terrain...
        float b0 = 0.14f * size, b1 = 0.34f * size;
        float boxBottom = lowestHeight(b0, b1, b0, b1) - 0.1f * size;
        VoxelOperations.writeBox(grid, b0, b1, boxBottom, size, b0, b1, AIR, 0);

        // ...and a brick cylinder standing on the ground of the opposite one.
        float px = 0.72f * size, pz = 0.72f * size, pr = Math.max(2f, 0.07f * size);
        float base = lowestHeight(px - pr, px + pr, pz - pr, pz + pr) - 1f;
        float top = Math.min(size - 2f, highestHeight(px - pr, px + pr, pz - pr, pz + pr) + 0.15f * size);
        VoxelOperations.writeCylinder(grid, px, (base + top) / 2, pz, pr, (top - base) / 2, 1.5f, BRICK, COLOR_BRICK);
        return String.format("ball cavity r %.2f at (%.2f, %.2f, %.2f), box carved at x, z %.1f to %.1f from y %.1f up,"
                             + " cylinder r %.1f from y %.1f to %.1f at (%.1f, %.1f)",
                             ballRadius, ballX, ballY, ballZ, b0, b1, boxBottom, pr, base, top, px, pz);
    }
}
