package natives;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;

/** The DensityGrid test fixture shared by the volume-editing tests, and the value encodings they check against. */
final class VoxelGridSupport {
    private VoxelGridSupport() {}

    static final byte SENTINEL = (byte) 0x5A;
    static final short SENTINEL_SHORT = 0x5A5A;

    /**
     * A DensityGrid with its six arrays, each sized exactly (width * depth - 1) * stride + height
     * elements (guarded by NativeMemory's canaries) and filled with a sentinel byte, so that
     * writes into column gaps or past the last column show.
     */
    static final class Grid implements AutoCloseable {
        final int width, height, depth, densitiesStride, normalsStride, blockIdsStride, colorsStride;
        final NativeMemory densities, normalsX, normalsY, normalsZ, blockIds, colors;
        final boolean colorsPassed;
        final long handle;

        Grid(int width, int height, int depth) { this(width, height, depth, height, height, height, height, true); }

        Grid(int width, int height, int depth, int densitiesStride, int normalsStride, int blockIdsStride,
             int colorsStride, boolean colorsPassed) {
            this.width = width;
            this.height = height;
            this.depth = depth;
            this.densitiesStride = densitiesStride;
            this.normalsStride = normalsStride;
            this.blockIdsStride = blockIdsStride;
            this.colorsStride = colorsStride;
            this.colorsPassed = colorsPassed;
            densities = array(densitiesStride, 2);
            normalsX = array(normalsStride, 2);
            normalsY = array(normalsStride, 2);
            normalsZ = array(normalsStride, 2);
            blockIds = array(blockIdsStride, 1);
            colors = array(colorsStride, 4);
            handle = DensityGrid.mallocGrid();
            DensityGrid.setGrid(handle, densities.address(), normalsX.address(), normalsY.address(),
                                normalsZ.address(), blockIds.address(), colorsPassed ? colors.address() : 0,
                                width, height, depth, densitiesStride, normalsStride, blockIdsStride, colorsStride);
        }

        /** Elements a grid guarantees; a small block for empty extents (which must stay untouched). */
        long elements(int stride) {
            long columns = (long) width * depth;
            if (width <= 0 || depth <= 0 || height <= 0) return 16;
            return (columns - 1) * stride + height;
        }

        private NativeMemory array(int stride, int bytes) {
            return NativeMemory.allocate(elements(stride) * bytes).fill(SENTINEL);
        }

        long index(int x, int y, int z, int stride) { return ((long) x * depth + z) * stride + y; }
        short density(int x, int y, int z) { return densities.getShort(2 * index(x, y, z, densitiesStride)); }
        short normalX(int x, int y, int z) { return normalsX.getShort(2 * index(x, y, z, normalsStride)); }
        short normalY(int x, int y, int z) { return normalsY.getShort(2 * index(x, y, z, normalsStride)); }
        short normalZ(int x, int y, int z) { return normalsZ.getShort(2 * index(x, y, z, normalsStride)); }
        byte blockId(int x, int y, int z) { return blockIds.getByte(index(x, y, z, blockIdsStride)); }
        int color(int x, int y, int z) { return colors.getInt(4 * index(x, y, z, colorsStride)); }
        short[] normal(int x, int y, int z) { return new short[] {normalX(x, y, z), normalY(x, y, z), normalZ(x, y, z)}; }

        /** Writes one cell of every array (the colour only when the grid was given its colour array). */
        void set(int x, int y, int z, int density, int nx, int ny, int nz, int blockId, int color) {
            densities.putShort(2 * index(x, y, z, densitiesStride), density);
            normalsX.putShort(2 * index(x, y, z, normalsStride), nx);
            normalsY.putShort(2 * index(x, y, z, normalsStride), ny);
            normalsZ.putShort(2 * index(x, y, z, normalsStride), nz);
            blockIds.putByte(index(x, y, z, blockIdsStride), blockId);
            if (colorsPassed) colors.putInt(4 * index(x, y, z, colorsStride), color);
        }

        /** Every byte of every array still holds the sentinel. */
        void assertUntouched() {
            for (NativeMemory m : new NativeMemory[] {densities, normalsX, normalsY, normalsZ, blockIds, colors})
                for (long i = 0; i < m.size(); i++) assertEquals(SENTINEL, m.getByte(i), "byte " + i + " written");
        }

        /** The elements of every column beyond height keep the sentinel (all arrays). */
        void assertGapsUntouched() {
            gaps(densities, densitiesStride, 2);
            gaps(normalsX, normalsStride, 2);
            gaps(normalsY, normalsStride, 2);
            gaps(normalsZ, normalsStride, 2);
            gaps(blockIds, blockIdsStride, 1);
            gaps(colors, colorsStride, 4);
        }

        private void gaps(NativeMemory m, int stride, int bytes) {
            for (long c = 0; c < (long) width * depth - 1; c++)
                for (long e = (c * stride + height) * bytes; e < (c + 1) * stride * bytes; e++)
                    assertEquals(SENTINEL, m.getByte(e), "gap byte " + e + " written");
        }

        /** Cells (all arrays, colours included) of two grids of the same extents agree. */
        void assertSameCells(Grid o) {
            for (int x = 0; x < width; x++)
                for (int z = 0; z < depth; z++)
                    for (int y = 0; y < height; y++) {
                        String at = "(" + x + ", " + y + ", " + z + ")";
                        assertEquals(o.density(x, y, z), density(x, y, z), "density " + at);
                        assertArrayEquals(o.normal(x, y, z), normal(x, y, z), "normal " + at);
                        assertEquals(o.blockId(x, y, z), blockId(x, y, z), "block id " + at);
                        assertEquals(o.color(x, y, z), color(x, y, z), "colour " + at);
                    }
        }

        @Override
        public void close() {
            DensityGrid.freeGrid(handle);
            for (NativeMemory m : new NativeMemory[] {densities, normalsX, normalsY, normalsZ, blockIds, colors})
                m.close();
        }
    }

    /** The density encoding, written from its formula: clamp(floor(v * 16383 + 16383.5), 0, 32767) in float. */
    static short densityFromDistance(float v) {
        float t = v * 16383f + 16383.5f;
        return (short) Math.max(0, Math.min(32767, (int) Math.floor(t)));
    }

    /** Encoding of the component -q of a normal: trunc(65536.5 - q * 32767), low 16 bits. */
    static short negatedComponent(float q) { return (short) (int) (65536.5f - q * 32767f); }
}
