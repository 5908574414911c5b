package natives;

import static org.junit.jupiter.api.Assertions.*;
import static natives.ChunkRecords.Entry;

import harness.Libraries;
import harness.NativeMemory;
import java.util.Arrays;
import java.util.Random;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** Block views sampled through writeToGrid: the window rule, coarse sampling, priorities, grid layout. */
class BlockViewNativeTest {
    static final int CONTEXT = 4;

    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static byte[] randomBlocks(Random rnd, double airFraction, int maxId) {
        byte[] b = new byte[ChunkRecords.SUB_CHUNK_BLOCKS];
        for (int i = 0; i < b.length; i++) b[i] = rnd.nextDouble() < airFraction ? 0 : (byte) (1 + rnd.nextInt(maxId));
        return b;
    }

    static void setPriorities(int[] p) {
        long a = MeshingCommonNative.getNativeBlockProviderBlockArrayLoc();
        for (int i = 0; i < 256; i++) NativeMemory.UNSAFE.putInt(a + 4L * i, p[i]);
    }

    interface Creator { long create(int context, long record, int kind); }

    /** Creates a view, writes it into a fresh grid of the given extents, destroys it and returns the grid. */
    static ChunkRecords.Grid written(ChunkRecords r, Creator c, long record, int kind, int[] extents) {
        long view = c.create(CONTEXT, record, kind);
        ChunkRecords.Grid g = r.grid(extents[0], extents[1], extents[2]);
        BlockViewNative.writeToGrid(view, g.handle);
        BlockViewNative.destroy(CONTEXT, view);
        return g;
    }

    @Test
    void level0CoreIntoWideStridesLeavesEveryGapUntouched() {
        try (ChunkRecords r = new ChunkRecords()) {
            byte[] blocks = randomBlocks(new Random(1), 0.4, 255);
            long core = r.core(3, Entry.array(blocks), Entry.uniform(77));  // L is ignored: entry 0 only
            ChunkRecords.Grid g = r.new Grid(32, 32, 32, 40, 33);
            g.densities.fill((byte) 0x5C);
            g.blockIds.fill((byte) 0xC5);
            long view = BlockViewNative.createCore(CONTEXT, core, 1);
            assertEquals(1, BlockViewNative.getDensityScale(view));
            BlockViewNative.writeToGrid(view, g.handle);
            BlockViewNative.destroy(CONTEXT, view);
            for (int c = 0; c < 32 * 32; c++) {
                int x = c / 32, z = c % 32;
                for (int y = 0; y < 40; y++) {
                    short d = g.densities.getShort(2L * (c * 40 + y));
                    if (y < 32) {
                        int id = blocks[ChunkRecords.blockIndex(x, y, z)] & 0xFF;
                        assertEquals(id != 0 ? 1 : 0, d, "density at " + x + "," + y + "," + z);
                    } else {
                        assertEquals((short) 0x5C5C, d, "density gap of column " + c);
                    }
                }
                for (int y = 0; y < 33; y++) {
                    int b = g.blockIds.getUnsignedByte(c * 33L + y);
                    assertEquals(y < 32 ? blocks[ChunkRecords.blockIndex(x, y, z)] & 0xFF : 0xC5, b);
                }
            }
        }
    }

    @Test
    void densitiesKeepTheirLow16Bits() {
        try (ChunkRecords r = new ChunkRecords()) {
            // A level-5 coarse face over solid uniform entries counts 32768 blocks per cell.
            Entry[] entries = new Entry[2 * 32 * 32];
            Arrays.fill(entries, Entry.uniform(4));
            ChunkRecords.Grid g = written(r, BlockViewNative::createFace, r.face(5, 3, entries), 2, new int[] {2, 32, 32});
            for (int x = 0; x < 2; x++)
                for (int z = 0; z < 32; z++)
                    for (int y = 0; y < 32; y++) {
                        assertEquals(-32768, g.density(x, y, z));
                        assertEquals(4, g.blockId(x, y, z));
                    }
        }
    }

    /**
     * Block ids written over the same bytes as densities show the order of
     * the writes: per column, densities first, then block ids, column after
     * column.
     */
    @Test
    void eachColumnWritesDensitiesThenBlockIds() {
        try (ChunkRecords r = new ChunkRecords()) {
            byte[] blocks = new byte[ChunkRecords.SUB_CHUNK_BLOCKS];
            Arrays.fill(blocks, (byte) 7);
            long view = BlockViewNative.createCore(CONTEXT, r.core(0, Entry.array(blocks)), 1);
            // Four columns (width 1, depth 4) of height 32; 80 bytes between columns.
            NativeMemory m = r.allocate(80 * 6, 16);
            long grid = DensityGrid.mallocGrid();
            for (int shift : new int[] {0, 80}) {
                m.fill((byte) 0);
                DensityGrid.setGrid(grid, m.address(), 0, 0, 0, m.address() + shift, 0, 1, 32, 4, 40, 0, 80, 0);
                BlockViewNative.writeToGrid(view, grid);
                for (int c = 0; c < 4; c++)
                    for (int i = 0; i < 64; i++) {
                        int b = m.getUnsignedByte(80L * c + i);
                        // shift 0: a column's ids land on its own densities and come after them;
                        // shift 80: they land on the next column's, which come after them.
                        boolean id = shift == 0 && i < 32;
                        assertEquals(id ? 7 : (i % 2 == 0 ? 1 : 0), b, "shift " + shift + " column " + c + " byte " + i);
                    }
                if (shift == 80)
                    for (int i = 0; i < 32; i++) assertEquals(7, m.getUnsignedByte(320 + i), "last column's ids");
            }
            DensityGrid.freeGrid(grid);
            BlockViewNative.destroy(CONTEXT, view);
        }
    }

    @Test
    void workedWindowExamples() {
        try (ChunkRecords r = new ChunkRecords()) {
            // face across y: cell (5,0,7) -> entry 0 block (5,31,7); cell (5,1,7) -> entry 1 block (5,0,7)
            byte[] e0 = new byte[32768], e1 = new byte[32768];
            e0[ChunkRecords.blockIndex(5, 31, 7)] = 11;
            e1[ChunkRecords.blockIndex(5, 0, 7)] = 12;
            ChunkRecords.Grid g = written(r, BlockViewNative::createFace, r.face(0, 4, Entry.array(e0), Entry.array(e1)),
                                          1, new int[] {32, 2, 32});
            assertOnly(g, new int[][] {{5, 0, 7, 11}, {5, 1, 7, 12}});
            // edge along x: cell (9,1,0) -> entry (Ey, Ez) = (1, 0), index 2, block (9,0,31)
            byte[] e2 = new byte[32768];
            e2[ChunkRecords.blockIndex(9, 0, 31)] = 13;
            g = written(r, BlockViewNative::createEdge,
                        r.edge(0, 0, Entry.uniform(0), Entry.uniform(0), Entry.array(e2), Entry.uniform(0)), 1,
                        new int[] {32, 2, 2});
            assertOnly(g, new int[][] {{9, 1, 0, 13}});
            // corner: cell (1,0,1) -> entry 5, block (0,31,0)
            byte[] e5 = new byte[32768];
            e5[ChunkRecords.blockIndex(0, 31, 0)] = 14;
            Entry[] corner = new Entry[8];
            Arrays.fill(corner, Entry.uniform(0));
            corner[5] = Entry.array(e5);
            g = written(r, BlockViewNative::createCorner, r.corner(0, corner), 1, new int[] {2, 2, 2});
            assertOnly(g, new int[][] {{1, 0, 1, 14}});
            assertArrayEquals(new int[] {5, 0, 31, 0}, ChunkRecords.window(7, 0, 1, 0, 1));
        }
    }

    private static void assertOnly(ChunkRecords.Grid g, int[][] set) {
        for (int x = 0; x < g.width; x++)
            for (int y = 0; y < g.height; y++)
                for (int z = 0; z < g.depth; z++) {
                    int want = 0;
                    for (int[] s : set) if (s[0] == x && s[1] == y && s[2] == z) want = s[3];
                    assertEquals(want, g.blockId(x, y, z), "id at " + x + "," + y + "," + z);
                    assertEquals(want != 0 ? 1 : 0, g.density(x, y, z));
                }
    }

    enum Family { FACE, EDGE, CORNER }

    /** Random records of every direction and axis against the Java model, level-0 and coarse at L = 0, 1, 2, 4. */
    @Test
    void randomRecordsMatchTheModel() {
        Random rnd = new Random(105);
        int[] priorities = new int[256];
        int[] choices = {Integer.MIN_VALUE, -1, 0, 0, 1, 2, Integer.MAX_VALUE};
        for (int i = 0; i < 256; i++) priorities[i] = choices[rnd.nextInt(choices.length)];
        setPriorities(priorities);
        try (ChunkRecords r = new ChunkRecords()) {
            byte[][] pool = {randomBlocks(rnd, 0.5, 8), randomBlocks(rnd, 0.95, 255), randomBlocks(rnd, 0.05, 3),
                             randomBlocks(rnd, 0.5, 255)};
            for (int lod : new int[] {-1, 0, 1, 2, 4}) {  // -1: the level-0 view (kind 1)
                for (Family f : Family.values()) {
                    int[] codes = f == Family.FACE ? new int[] {3, 4, 5, 0} : f == Family.EDGE ? new int[] {0, 1, 2, 3}
                                                                                              : new int[] {0};
                    for (int code : codes) {
                        int straddle = f == Family.FACE ? ChunkRecords.faceAxes(code)
                                     : f == Family.EDGE ? ChunkRecords.edgeAxes(code) : ChunkRecords.CORNER_AXES;
                        boolean unusual = (f == Family.FACE && code == 0) || (f == Family.EDGE && code == 3);
                        if (unusual && lod > 1) continue;  // whole 32^3 regions at n^3 blocks per cell: slow, same rule
                        int n = lod < 0 ? 0 : lod;
                        Entry[] entries = new Entry[ChunkRecords.entryCount(straddle, n)];
                        for (int e = 0; e < entries.length; e++)
                            entries[e] = rnd.nextInt(4) == 0 ? Entry.uniform(rnd.nextInt(2) * (1 + rnd.nextInt(255)))
                                                             : Entry.array(pool[rnd.nextInt(pool.length)]);
                        // The level-0 views ignore the header's level; give them a non-zero one.
                        long header = ChunkRecords.header(lod < 0 ? 3 : lod);
                        long rec = r.record(header, f == Family.CORNER ? null : code, entries);
                        Creator c = f == Family.FACE ? BlockViewNative::createFace
                                  : f == Family.EDGE ? BlockViewNative::createEdge : BlockViewNative::createCorner;
                        int[] ext = ChunkRecords.extents(straddle);
                        long view = c.create(CONTEXT, rec, lod < 0 ? 1 : 2);
                        assertEquals(lod < 0 ? 1 : 1 << (3 * lod), BlockViewNative.getDensityScale(view));
                        try (ChunkRecords.Grid g = r.grid(ext[0], ext[1], ext[2])) {
                            BlockViewNative.writeToGrid(view, g.handle);
                            BlockViewNative.destroy(CONTEXT, view);
                            for (int x = 0; x < ext[0]; x++)
                                for (int y = 0; y < ext[1]; y++)
                                    for (int z = 0; z < ext[2]; z++) {
                                        int[] want = lod < 0 ? ChunkRecords.sampleLod0(entries, straddle, x, y, z)
                                                   : ChunkRecords.sampleCoarse(entries, straddle, lod, priorities, x, y, z);
                                        String where = f + " " + code + " L " + lod + " at " + x + "," + y + "," + z;
                                        assertEquals(want[0], g.blockId(x, y, z), "id, " + where);
                                        assertEquals(want[1], g.density(x, y, z), "density, " + where);
                                    }
                        }
                    }
                }
            }
        } finally {
            setPriorities(new int[256]);
        }
    }

    @Test
    void prioritiesTiesAndTheLowestPriority() {
        try (ChunkRecords r = new ChunkRecords()) {
            // Coarse face across x at L = 1: cell (0, 0, 0) covers blocks x 30..31, y 0..1, z 0..1 of entry 0.
            byte[] blocks = new byte[32768];
            // visiting order: x outermost, then z, then y; the first block (30, 0, 0) is air
            blocks[ChunkRecords.blockIndex(30, 1, 0)] = 5;
            blocks[ChunkRecords.blockIndex(30, 0, 1)] = 7;
            blocks[ChunkRecords.blockIndex(31, 1, 1)] = 6;
            Entry[] entries = new Entry[8];
            Arrays.fill(entries, Entry.array(blocks));
            long face = r.face(1, 3, entries);
            int[] p = new int[256];
            setPriorities(p);
            ChunkRecords.Grid g = written(r, BlockViewNative::createFace, face, 2, new int[] {2, 32, 32});
            assertEquals(0, g.blockId(0, 0, 0), "all ties: the first visited block, air");
            assertEquals(3, g.density(0, 0, 0));
            p[7] = 1;
            setPriorities(p);
            g = written(r, BlockViewNative::createFace, face, 2, new int[] {2, 32, 32});
            assertEquals(7, g.blockId(0, 0, 0));
            p[7] = 0;
            p[0] = -1;
            setPriorities(p);
            g = written(r, BlockViewNative::createFace, face, 2, new int[] {2, 32, 32});
            assertEquals(5, g.blockId(0, 0, 0), "ties among 5, 7, 6: 5 comes first (y innermost)");
            Arrays.fill(p, Integer.MIN_VALUE);
            setPriorities(p);
            g = written(r, BlockViewNative::createFace, face, 2, new int[] {2, 32, 32});
            assertEquals(0, g.blockId(0, 0, 0), "the lowest priority never wins");
            assertEquals(3, g.density(0, 0, 0));
            // ... even when the whole cell is solid
            byte[] full = new byte[32768];
            Arrays.fill(full, (byte) 9);
            Entry[] solid = new Entry[8];
            Arrays.fill(solid, Entry.array(full));
            g = written(r, BlockViewNative::createFace, r.face(1, 3, solid), 2, new int[] {2, 32, 32});
            assertEquals(0, g.blockId(1, 4, 4));
            assertEquals(8, g.density(1, 4, 4));
            setPriorities(new int[256]);
        }
    }

    @Test
    void uniformEntriesAnswerWithoutBlockData() {
        try (ChunkRecords r = new ChunkRecords()) {
            for (int lod = 1; lod <= 4; lod++) {
                int n = 1 << lod;
                Entry[] faceEntries = new Entry[2 * n * n];
                Arrays.fill(faceEntries, Entry.uniform(200));
                faceEntries[0] = Entry.array(new byte[32768]);  // all air
                ChunkRecords.Grid g = written(r, BlockViewNative::createFace, r.face(lod, 5, faceEntries), 2,
                                              new int[] {32, 32, 2});
                for (int x = 0; x < 32; x++)
                    for (int y = 0; y < 32; y++)
                        for (int z = 0; z < 2; z++) {
                            boolean air = z == 0 && x * n < 32 && y * n < 32;
                            assertEquals(air ? 0 : 200, g.blockId(x, y, z));
                            assertEquals(air ? 0 : 1 << (3 * lod), g.density(x, y, z));
                        }
            }
        }
    }

    @Test
    void densityScalesAndAirViews() {
        try (ChunkRecords r = new ChunkRecords()) {
            long face = r.face(2, 3, new Entry[32]);
            long air = BlockViewNative.createFace(CONTEXT, face, 0);
            long coarse = BlockViewNative.createFace(CONTEXT, face, 2);
            assertEquals(1, BlockViewNative.getDensityScale(air));
            assertEquals(64, BlockViewNative.getDensityScale(coarse));
            // The coarse views read the level from the record on every call.
            NativeMemory.UNSAFE.putLong(face, ChunkRecords.header(3));
            assertEquals(512, BlockViewNative.getDensityScale(coarse));
            BlockViewNative.destroy(CONTEXT, coarse);
            BlockViewNative.destroy(CONTEXT, air);
            // Air views of every table: id 0, density 0 over any extent.
            Creator[] creators = {BlockViewNative::createCore, BlockViewNative::createFace, BlockViewNative::createEdge,
                                  BlockViewNative::createCorner};
            for (Creator c : creators) {
                ChunkRecords.Grid g = r.grid(33, 35, 34);
                g.densities.fill((byte) 3);
                g.blockIds.fill((byte) 3);
                long v = c.create(CONTEXT, 0, 0);
                assertEquals(1, BlockViewNative.getDensityScale(v));
                BlockViewNative.writeToGrid(v, g.handle);
                BlockViewNative.destroy(CONTEXT, v);
                for (long i = 0; i < g.blockIds.size(); i++) assertEquals(0, g.blockIds.getByte(i));
                for (long i = 0; i < g.densities.size(); i++) assertEquals(0, g.densities.getByte(i));
            }
        }
    }

    /**
     * A chunk with a solid sphere of blocks, viewed at level of detail 0,
     * written into a grid and meshed by marching cubes with the view's
     * density scale: every directed edge of the triangle soup is matched by
     * its reverse, so the surface is closed (degenerate triangles, which the
     * 0/1 densities make, cancel out on their own).
     */
    @Test
    void solidSphereMeshesIntoAClosedSurface() {
        try (ChunkRecords r = new ChunkRecords()) {
            byte[] blocks = new byte[32768];
            int solid = 0;
            for (int x = 0; x < 32; x++)
                for (int y = 0; y < 32; y++)
                    for (int z = 0; z < 32; z++) {
                        double dx = x - 15.5, dy = y - 14.5, dz = z - 16.0;
                        if (dx * dx + dy * dy + dz * dz <= 10.3 * 10.3) {
                            blocks[ChunkRecords.blockIndex(x, y, z)] = 6;
                            solid++;
                        }
                    }
            long view = BlockViewNative.createCore(CONTEXT, r.core(0, Entry.array(blocks)), 1);
            int scale = BlockViewNative.getDensityScale(view);
            int cells = 32 * 32 * 32;
            NativeMemory densities = r.allocate(2L * cells, 16), ids = r.allocate(cells, 16);
            NativeMemory nx = r.allocate(2L * cells, 16), ny = r.allocate(2L * cells, 16), nz = r.allocate(2L * cells, 16);
            for (int i = 0; i < cells; i++) ny.putShort(2L * i, 32767);
            long grid = DensityGrid.mallocGrid();
            DensityGrid.setGrid(grid, densities.address(), nx.address(), ny.address(), nz.address(), ids.address(), 0,
                                32, 32, 32, 32, 32, 32, 0);
            BlockViewNative.writeToGrid(view, grid);
            BlockViewNative.destroy(CONTEXT, view);
            int counted = 0;
            for (int i = 0; i < cells; i++) counted += densities.getShort(2L * i);
            assertEquals(solid, counted);

            NativeMemory vertices = r.allocate(31L * 31 * 31 * 15 * 24, 16), result = r.allocate(64, 16);
            int triangles = IsosurfaceExtractionNative.createMarchingCubesMesh(grid, scale, (short) 1, (short) 2, 0, 0, 0,
                                                                               vertices.address(), 0, result.address());
            DensityGrid.freeGrid(grid);
            assertTrue(triangles > 500, "triangles " + triangles);
            java.util.Map<String, Integer> balance = new java.util.HashMap<>();
            for (int t = 0; t < triangles; t++) {
                String[] v = new String[3];
                for (int k = 0; k < 3; k++) {
                    long o = 24L * (3L * t + k);
                    float x = vertices.getFloat(o + 4), y = vertices.getFloat(o + 8), z = vertices.getFloat(o + 12);
                    assertTrue(Math.abs(x - 15.5) <= 12 && Math.abs(y - 14.5) <= 12 && Math.abs(z - 16.0) <= 12);
                    v[k] = x + "," + y + "," + z;
                }
                for (int k = 0; k < 3; k++) {
                    String a = v[k], b = v[(k + 1) % 3];
                    if (a.equals(b)) continue;
                    balance.merge(a + ">" + b, 1, Integer::sum);
                    balance.merge(b + ">" + a, -1, Integer::sum);
                }
            }
            int open = 0;
            for (int c : balance.values()) if (c != 0) open++;
            assertEquals(0, open, "directed edges without their reverse");
            assertFalse(balance.isEmpty());
        }
    }
}
