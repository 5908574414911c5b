package natives;

import harness.NativeMemory;
import java.util.ArrayList;
import java.util.List;

/**
 * Builds chunk records and density grids in native memory for the block-view
 * tests, and holds a small Java model of the records with the sampling rules
 * of the views, to compare the natives against.
 */
final class ChunkRecords implements AutoCloseable {
    static final int SUB_CHUNK_BLOCKS = 32 * 32 * 32;

    /** One sub-chunk: a shared 32^3 array (x outermost, z middle, y contiguous) or a uniform id. */
    static final class Entry {
        final byte[] blocks;    // null: uniform
        final int uniformId;
        long address;           // native array, 0 when uniform

        private Entry(byte[] blocks, int uniformId) { this.blocks = blocks; this.uniformId = uniformId; }

        static Entry uniform(int id) { return new Entry(null, id); }
        static Entry array(byte[] blocks) { return new Entry(blocks, 0); }

        int block(int lx, int ly, int lz) {
            return blocks == null ? uniformId : blocks[(lx * 32 + lz) * 32 + ly] & 0xFF;
        }
    }

    static int blockIndex(int x, int y, int z) { return (x * 32 + z) * 32 + y; }

    static long header(int lod) { return ((long) lod << 50) | 0x5A5AL | (0x3L << 56); }

    private final List<NativeMemory> owned = new ArrayList<>();
    private final java.util.IdentityHashMap<byte[], Long> arrays = new java.util.IdentityHashMap<>();

    NativeMemory allocate(long size, long alignment) {
        NativeMemory m = NativeMemory.allocate(size, alignment);
        owned.add(m);
        return m;
    }

    /** Native address of a sub-chunk array, 16-byte aligned; one copy per distinct Java array. */
    long subChunk(byte[] blocks) {
        Long a = arrays.get(blocks);
        if (a != null) return a;
        NativeMemory m = allocate(SUB_CHUNK_BLOCKS, 16);
        m.putBytes(0, blocks);
        arrays.put(blocks, m.address());
        return m.address();
    }

    /** A record: header, then (when second is not null) an int32 at 8 and entries from 16, else entries from 8. */
    long record(long header, Integer second, Entry[] entries) {
        int start = second == null ? 8 : 16;
        NativeMemory m = allocate(start + 16L * entries.length, 16);
        m.putLong(0, header);
        if (second != null) m.putInt(8, second).putInt(12, 0x7777_7777);
        for (int i = 0; i < entries.length; i++) {
            if (entries[i] == null) entries[i] = Entry.uniform(0);
            Entry e = entries[i];
            e.address = e.blocks == null ? 0 : subChunk(e.blocks);
            m.putLong(start + 16L * i, e.address);
            m.putByte(start + 16L * i + 8, e.uniformId);
            for (int k = 9; k < 16; k++) m.putByte(start + 16L * i + k, 0xEE);
        }
        return m.address();
    }

    long core(int lod, Entry... entries) { return record(header(lod), null, entries); }
    long face(int lod, int direction, Entry... entries) { return record(header(lod), direction, entries); }
    long edge(int lod, int axis, Entry... entries) { return record(header(lod), axis, entries); }
    long corner(int lod, Entry... entries) { return record(header(lod), null, entries); }

    @Override
    public void close() {
        for (NativeMemory m : owned) m.close();
        owned.clear();
        arrays.clear();
    }

    // ---- grids

    /** A DensityGrid over owned density and block-id arrays with the given column strides. */
    final class Grid implements AutoCloseable {
        final int width, height, depth, densitiesStride, blockIdsStride;
        final NativeMemory densities, blockIds;
        final long handle;

        Grid(int width, int height, int depth, int densitiesStride, int blockIdsStride) {
            this.width = width; this.height = height; this.depth = depth;
            this.densitiesStride = densitiesStride; this.blockIdsStride = blockIdsStride;
            long columns = (long) width * depth;
            densities = allocate(2 * columns * densitiesStride, 16);
            blockIds = allocate(columns * blockIdsStride, 16);
            handle = DensityGrid.mallocGrid();
            DensityGrid.setGrid(handle, densities.address(), 0, 0, 0, blockIds.address(), 0, width, height, depth,
                                densitiesStride, 0, blockIdsStride, 0);
        }

        int density(int x, int y, int z) { return densities.getShort(2L * ((x * depth + z) * (long) densitiesStride + y)); }
        int blockId(int x, int y, int z) { return blockIds.getUnsignedByte((x * depth + z) * (long) blockIdsStride + y); }

        @Override
        public void close() { DensityGrid.freeGrid(handle); }
    }

    Grid grid(int width, int height, int depth) { return new Grid(width, height, depth, height, height); }

    // ---- the sampling rules

    static int faceAxes(int direction) { return direction == 3 ? 1 : direction == 4 ? 2 : direction == 5 ? 4 : 0; }
    static int edgeAxes(int axis) { return axis == 0 ? 6 : axis == 1 ? 5 : axis == 2 ? 3 : 7; }
    static final int CORNER_AXES = 7;

    /** Extents (cells) of a boundary view: 2 on straddling axes, 32 on the others. */
    static int[] extents(int straddle) {
        return new int[] {(straddle & 1) != 0 ? 2 : 32, (straddle & 2) != 0 ? 2 : 32, (straddle & 4) != 0 ? 2 : 32};
    }

    /** Entry count that the window rule can reach. */
    static int entryCount(int straddle, int lod) {
        int n = 1 << lod, count = 1;
        for (int a = 0; a < 3; a++) count *= (straddle & (1 << a)) != 0 ? 2 : n;
        return count;
    }

    /** {entry index, lx, ly, lz} of the first block of a view cell. */
    static int[] window(int straddle, int lod, int x, int y, int z) {
        int n = 1 << lod;
        int[] c = {x, y, z}, e = new int[3], s = new int[3];
        for (int a = 0; a < 3; a++) {
            boolean straddling = (straddle & (1 << a)) != 0;
            s[a] = c[a] * n + (straddling ? 32 - n : 0);
            e[a] = straddling ? 2 : n;
        }
        int index = ((s[0] >> 5) * e[1] + (s[1] >> 5)) * e[2] + (s[2] >> 5);
        return new int[] {index, s[0] & 31, s[1] & 31, s[2] & 31};
    }

    /** {block id, density} of a level-0 view cell. */
    static int[] sampleLod0(Entry[] entries, int straddle, int x, int y, int z) {
        int[] w = window(straddle, 0, x, y, z);
        int id = entries[w[0]].block(w[1], w[2], w[3]);
        return new int[] {id, id != 0 ? 1 : 0};
    }

    /** {block id, density} of a coarse view cell under the given priorities. */
    static int[] sampleCoarse(Entry[] entries, int straddle, int lod, int[] priorities, int x, int y, int z) {
        int[] w = window(straddle, lod, x, y, z);
        Entry entry = entries[w[0]];
        int n = 1 << lod;
        if (entry.blocks == null) return new int[] {entry.uniformId, entry.uniformId != 0 ? n * n * n : 0};
        int best = Integer.MIN_VALUE;
        int id = 0, count = 0;
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++)
                for (int k = 0; k < n; k++) {
                    int b = entry.block(w[1] + i, w[2] + k, w[3] + j);
                    if (b != 0) count++;
                    // Strictly greater than the best so far, the best starting at the lowest int.
                    if (priorities[b] > best) {
                        best = priorities[b];
                        id = b;
                    }
                }
        return new int[] {id, count};
    }
}
