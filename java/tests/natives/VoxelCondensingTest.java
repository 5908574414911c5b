package natives;

import static org.junit.jupiter.api.Assertions.*;
import static natives.ChunkRecords.Entry;

import harness.DeathTest;
import harness.Libraries;
import java.util.Arrays;
import java.util.Random;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** The full (condensed) core view, read through writeToGrid. */
class VoxelCondensingTest {
    static final int CONTEXT = 9;

    @BeforeAll
    static void load() { Libraries.ostremar(); }

    /** A full core over the record, written into a 32^3 grid, then destroyed. */
    static ChunkRecords.Grid condensed(ChunkRecords r, long record, int expectedScale) {
        long view = BlockViewNative.createCore(CONTEXT, record, 2);
        assertEquals(expectedScale, BlockViewNative.getDensityScale(view));
        ChunkRecords.Grid g = r.grid(32, 32, 32);
        BlockViewNative.writeToGrid(view, g.handle);
        BlockViewNative.destroy(CONTEXT, view);
        return g;
    }

    /** The model: a core cell holds the largest id and the count of non-air blocks of its (2^L)^3 blocks. */
    static void assertMatchesModel(ChunkRecords.Grid g, Entry[] entries, int lod) {
        int n = 1 << lod;
        for (int x = 0; x < 32; x++)
            for (int z = 0; z < 32; z++)
                for (int y = 0; y < 32; y++) {
                    int max = 0, count = 0;
                    for (int i = 0; i < n; i++)
                        for (int j = 0; j < n; j++)
                            for (int k = 0; k < n; k++) {
                                int bx = x * n + i, by = y * n + j, bz = z * n + k;
                                Entry e = entries[((bx >> 5) * n + (by >> 5)) * n + (bz >> 5)];
                                int id = e.block(bx & 31, by & 31, bz & 31);
                                max = Math.max(max, id);
                                if (id != 0) count++;
                            }
                    assertEquals(max, g.blockId(x, y, z), "id at " + x + "," + y + "," + z);
                    assertEquals((short) count, (short) g.density(x, y, z), "density at " + x + "," + y + "," + z);
                }
    }

    @Test
    void uniformOctantsAtLevel1() {
        try (ChunkRecords r = new ChunkRecords()) {
            int[] ids = {0, 3, 0, 0, 0, 0, 0, 7};
            Entry[] entries = new Entry[8];
            for (int e = 0; e < 8; e++) entries[e] = Entry.uniform(ids[e]);
            ChunkRecords.Grid g = condensed(r, r.core(1, entries), 8);
            for (int x = 0; x < 32; x++)
                for (int y = 0; y < 32; y++)
                    for (int z = 0; z < 32; z++) {
                        // entry 1 is the octant with z >= 16, entry 7 the one with x, y, z >= 16
                        int id = ids[(x >> 4) * 4 + (y >> 4) * 2 + (z >> 4)];
                        assertEquals(id, g.blockId(x, y, z));
                        assertEquals(id != 0 ? 8 : 0, g.density(x, y, z));
                    }
        }
    }

    @Test
    void allSolidArrayCondensesLikeAUniformSolidEntry() {
        try (ChunkRecords r = new ChunkRecords()) {
            byte[] solid = new byte[32768];
            Arrays.fill(solid, (byte) 4);
            Entry[] asArray = new Entry[8], asUniform = new Entry[8];
            Arrays.fill(asArray, Entry.uniform(0));
            Arrays.fill(asUniform, Entry.uniform(0));
            asArray[6] = Entry.array(solid);
            asUniform[6] = Entry.uniform(4);
            ChunkRecords.Grid a = condensed(r, r.core(1, asArray), 8);
            ChunkRecords.Grid u = condensed(r, r.core(1, asUniform), 8);
            assertArrayEquals(u.densities.getShorts(0, 32768), a.densities.getShorts(0, 32768));
            assertArrayEquals(u.blockIds.getBytes(0, 32768), a.blockIds.getBytes(0, 32768));
            assertEquals(8, a.density(20, 20, 5));  // entry 6: x and y upper
        }
    }

    @Test
    void oneBlockAtLevel1() {
        try (ChunkRecords r = new ChunkRecords()) {
            byte[] blocks = new byte[32768];
            blocks[ChunkRecords.blockIndex(0, 0, 1)] = (byte) 200;
            Entry[] entries = new Entry[8];
            Arrays.fill(entries, Entry.uniform(0));
            entries[0] = Entry.array(blocks);
            ChunkRecords.Grid g = condensed(r, r.core(1, entries), 8);
            for (int x = 0; x < 32; x++)
                for (int y = 0; y < 32; y++)
                    for (int z = 0; z < 32; z++) {
                        boolean hit = x == 0 && y == 0 && z == 0;
                        assertEquals(hit ? 200 : 0, g.blockId(x, y, z));
                        assertEquals(hit ? 1 : 0, g.density(x, y, z));
                    }
        }
    }

    @Test
    void level2SolidCellsReach64() {
        try (ChunkRecords r = new ChunkRecords()) {
            byte[] full = new byte[32768];
            Arrays.fill(full, (byte) 1);
            full[ChunkRecords.blockIndex(7, 6, 5)] = (byte) 250;
            Entry[] entries = new Entry[64];
            for (int e = 0; e < 64; e++) entries[e] = e % 2 == 0 ? Entry.uniform(2) : Entry.array(full);
            ChunkRecords.Grid g = condensed(r, r.core(2, entries), 64);
            assertMatchesModel(g, entries, 2);
            assertEquals(64, g.density(0, 0, 0));
            assertEquals(250, g.blockId(1, 1, 9));  // entry 1 (z upper), local block (7, 6, 5)
        }
    }

    @Test
    void randomRecordsAtLevels2And3MatchTheModel() {
        Random rnd = new Random(106);
        try (ChunkRecords r = new ChunkRecords()) {
            byte[][] pool = {BlockViewNativeTest.randomBlocks(rnd, 0.5, 255), BlockViewNativeTest.randomBlocks(rnd, 0.97, 40),
                             BlockViewNativeTest.randomBlocks(rnd, 0.02, 3), new byte[32768]};
            for (int lod = 2; lod <= 3; lod++) {
                Entry[] entries = new Entry[1 << (3 * lod)];
                for (int e = 0; e < entries.length; e++)
                    entries[e] = rnd.nextInt(3) == 0 ? Entry.uniform(rnd.nextInt(2) * rnd.nextInt(256))
                                                     : Entry.array(pool[rnd.nextInt(pool.length)]);
                assertMatchesModel(condensed(r, r.core(lod, entries), 1 << (3 * lod)), entries, lod);
            }
        }
    }

    @Test
    void arenaTopAfterAnAirViewAndACore() {
        try (ChunkRecords r = new ChunkRecords()) {
            Entry[] entries = new Entry[64];
            Arrays.fill(entries, Entry.array(BlockViewNativeTest.randomBlocks(new Random(2), 0.5, 9)));
            long record = r.core(2, entries);
            long base = MeshingContextTest.base(CONTEXT);
            long air = BlockViewNative.createCore(CONTEXT, record, 0);
            long core = BlockViewNative.createCore(CONTEXT, record, 2);
            assertEquals(base, air);
            assertEquals(base + 16, core, "the first 16-byte boundary at or after the arena start + 15");
            assertEquals(98382, MeshingContextTest.top(CONTEXT, base));
            BlockViewNative.destroy(CONTEXT, core);
            assertEquals(15, MeshingContextTest.top(CONTEXT, base));
            BlockViewNative.destroy(CONTEXT, air);
            assertEquals(0, MeshingContextTest.top(CONTEXT, base));
        }
    }

    static void die(String[] args) {
        Libraries.ostremar();
        try (ChunkRecords r = new ChunkRecords()) {
            Entry[] entries = new Entry[8];
            Arrays.fill(entries, Entry.uniform(1));
            long record;
            switch (args[0]) {
            case "level0": record = r.core(0, entries); break;
            case "level6": record = r.core(6, entries); break;
            case "misaligned": {
                entries[3] = Entry.array(new byte[32768]);
                record = r.core(1, entries);
                // the entry's array address moved off its 16-byte boundary
                long slot = record + 8 + 16 * 3;
                harness.NativeMemory.UNSAFE.putLong(slot, harness.NativeMemory.UNSAFE.getLong(slot) + 8);
                break;
            }
            default: throw new IllegalArgumentException(args[0]);
            }
            BlockViewNative.createCore(0, record, 2);
        }
        System.out.println("survived " + args[0]);
    }

    @Test
    void levelsOutsideOneToFiveAndMisalignedArraysEndTheProcess() {
        for (String c : new String[] {"level0", "level6", "misaligned"}) {
            DeathTest.Result res = DeathTest.run(VoxelCondensingTest.class, "die", c);
            try {
                DeathTest.assertBrenlo(res);
            } catch (AssertionError e) {
                throw new AssertionError(c + ": " + e.getMessage(), e);
            }
        }
    }
}
