package natives;

import static org.junit.jupiter.api.Assertions.*;
import static natives.ChunkRecords.Entry;

import harness.DeathTest;
import harness.Libraries;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** The 16 meshing contexts: arena placement, view lifetimes, invalidation and the checks. */
class MeshingContextTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static long roundUp(long v, long a) { return (v + a - 1) & -a; }

    /**
     * The arena top of a context, seen through the addresses of eight probe air
     * views (8-byte alignment, 15-byte bumps): for k = 0..7 the k-th lands at
     * roundUp(base + top + 15k, 8), which pins the top down exactly. The probes
     * are destroyed again.
     */
    static long top(int context, long base) {
        long[] a = new long[8];
        for (int k = 0; k < 8; k++) a[k] = BlockViewNative.createCore(context, 0, 0);
        for (int k = 7; k >= 0; k--) BlockViewNative.destroy(context, a[k]);
        long found = -1;
        for (long t = a[0] - base - 7; t <= a[0] - base; t++) {
            boolean all = true;
            for (int k = 0; k < 8; k++) all &= a[k] == base + roundUp(t + 15L * k, 8);
            if (all) {
                assertEquals(-1, found, "ambiguous probe");
                found = t;
            }
        }
        assertNotEquals(-1, found, "probe addresses fit no top");
        return found;
    }

    /** The start of a context's arena: the address of an air view in it while it is empty. */
    static long base(int context) {
        long air = BlockViewNative.createCore(context, 0, 0);
        BlockViewNative.destroy(context, air);
        assertEquals(0, air % 8);
        return air;
    }

    @Test
    void bumpsReserveSizePlusAlignmentMinusOne() {
        try (ChunkRecords r = new ChunkRecords()) {
            long face = r.face(1, 4, new Entry[8]);
            long edge = r.edge(0, 2, Entry.uniform(1), Entry.uniform(1), Entry.uniform(1), Entry.uniform(1));
            int c = 2;
            long base = base(c);
            assertEquals(0, top(c, base));
            long air = BlockViewNative.createCore(c, 0, 0);
            assertEquals(base, air);
            assertEquals(15, top(c, base));
            long coarseFace = BlockViewNative.createFace(c, face, 2);
            assertEquals(base + 16, coarseFace);
            assertEquals(46, top(c, base));
            long lod0Edge = BlockViewNative.createEdge(c, edge, 1);
            assertEquals(base + 48, lod0Edge);
            assertEquals(69, top(c, base));
            BlockViewNative.destroy(c, lod0Edge);
            assertEquals(46, top(c, base));
            BlockViewNative.destroy(c, coarseFace);
            assertEquals(15, top(c, base));
            BlockViewNative.destroy(c, air);
            assertEquals(0, top(c, base));
        }
    }

    @Test
    void destroyThenRecreateReusesTheAddressAndCyclesNeverExhaust() {
        try (ChunkRecords r = new ChunkRecords()) {
            long core = r.core(0, Entry.uniform(3));
            long face = r.face(2, 5, new Entry[32]);
            long corner = r.corner(1, new Entry[8]);
            int c = 7;
            long base = base(c);
            long keep = BlockViewNative.createCorner(c, corner, 2);
            long first = BlockViewNative.createCore(c, core, 1);
            BlockViewNative.destroy(c, first);
            for (int i = 0; i < 10_000; i++) {
                long a = BlockViewNative.createCore(c, core, 1);
                long b = BlockViewNative.createFace(c, face, i % 3);
                assertEquals(first, a);
                assertEquals(roundUp(a - base + 23, 8) + base, b);
                BlockViewNative.destroy(c, b);
                BlockViewNative.destroy(c, a);
            }
            assertEquals(31, top(c, base));
            BlockViewNative.destroy(c, keep);
            assertEquals(0, top(c, base));
        }
    }

    /** A core with the 6 faces, 12 edges and 8 corners around it, all alive at once and all sampled. */
    @Test
    void aChunksFullSetOfBoundaryViewsLivesAtOnce() {
        try (ChunkRecords r = new ChunkRecords()) {
            int lod = 1, n = 2;
            Entry solid = Entry.uniform(9);
            Entry[] faceEntries = new Entry[2 * n * n], edgeEntries = new Entry[4 * n], cornerEntries = new Entry[8];
            java.util.Arrays.fill(faceEntries, solid);
            java.util.Arrays.fill(edgeEntries, solid);
            java.util.Arrays.fill(cornerEntries, solid);
            int c = 11;
            long base = base(c);
            List<Long> views = new ArrayList<>();
            List<int[]> shapes = new ArrayList<>();
            views.add(BlockViewNative.createCore(c, r.core(0, solid), 1));
            shapes.add(new int[] {32, 32, 32, 1});
            for (int dir = 3; dir <= 5; dir++)
                for (int side = 0; side < 2; side++) {
                    views.add(BlockViewNative.createFace(c, r.face(lod, dir, faceEntries), 2));
                    shapes.add(append(ChunkRecords.extents(ChunkRecords.faceAxes(dir)), 8));
                }
            for (int axis = 0; axis < 3; axis++)
                for (int k = 0; k < 4; k++) {
                    views.add(BlockViewNative.createEdge(c, r.edge(lod, axis, edgeEntries), 2));
                    shapes.add(append(ChunkRecords.extents(ChunkRecords.edgeAxes(axis)), 8));
                }
            for (int k = 0; k < 8; k++) {
                views.add(BlockViewNative.createCorner(c, r.corner(lod, cornerEntries), 2));
                shapes.add(new int[] {2, 2, 2, 8});
            }
            assertEquals(27, views.size());
            // The level-0 core takes 23 bytes, then each coarse view 31.
            assertEquals(base, (long) views.get(0));
            for (int i = 1; i < views.size(); i++)
                assertEquals(base + roundUp(23 + 31L * (i - 1), 8), (long) views.get(i));
            assertEquals(23 + 26 * 31, top(c, base));
            for (int i = 0; i < views.size(); i++) {
                int[] s = shapes.get(i);
                assertEquals(s[3], BlockViewNative.getDensityScale(views.get(i)));
                try (ChunkRecords.Grid g = r.grid(s[0], s[1], s[2])) {
                    BlockViewNative.writeToGrid(views.get(i), g.handle);
                    for (int x = 0; x < s[0]; x++)
                        for (int z = 0; z < s[2]; z++)
                            for (int y = 0; y < s[1]; y++) {
                                assertEquals(9, g.blockId(x, y, z));
                                assertEquals(s[3], g.density(x, y, z));
                            }
                }
            }
            for (int i = views.size() - 1; i >= 0; i--) BlockViewNative.destroy(c, views.get(i));
            assertEquals(0, top(c, base));
        }
    }

    private static int[] append(int[] a, int v) {
        int[] r = java.util.Arrays.copyOf(a, a.length + 1);
        r[a.length] = v;
        return r;
    }

    @Test
    void invalidationTruthTable() {
        for (int c = 0; c < 16; c++) {
            assertFalse(MeshingCommonNative.consumeContextInvalidation(c));
            assertFalse(MeshingCommonNative.invalidateContext(c));
            assertTrue(MeshingCommonNative.invalidateContext(c));
            if (c < 15) assertFalse(MeshingCommonNative.consumeContextInvalidation(c + 1), "contexts are independent");
            assertTrue(MeshingCommonNative.consumeContextInvalidation(c));
            assertFalse(MeshingCommonNative.consumeContextInvalidation(c));
            assertFalse(MeshingCommonNative.invalidateContext(c));
            assertTrue(MeshingCommonNative.consumeContextInvalidation(c));
        }
    }

    @Test
    void sixteenThreadsWithTheirOwnContextsMatchOneThread() throws Exception {
        try (ChunkRecords r = new ChunkRecords()) {
            Random rnd = new Random(16);
            long priorities = MeshingCommonNative.getNativeBlockProviderBlockArrayLoc();
            for (int id = 0; id < 256; id++) harness.NativeMemory.UNSAFE.putInt(priorities + 4L * id, (id * 37) % 11);
            int chunks = 16;
            long[] cores = new long[chunks], faces = new long[chunks];
            for (int i = 0; i < chunks; i++) {
                byte[] blocks = BlockViewNativeTest.randomBlocks(rnd, 0.5, 6);
                cores[i] = r.core(0, Entry.array(blocks));
                Entry[] fe = new Entry[2 * 4 * 4];
                for (int e = 0; e < fe.length; e++)
                    fe[e] = rnd.nextInt(3) == 0 ? Entry.uniform(rnd.nextInt(3)) : Entry.array(blocks);
                faces[i] = r.face(2, 3 + i % 3, fe);
            }
            // Reference: every chunk meshed in context 0 by this thread.
            short[][] reference = new short[chunks][];
            for (int i = 0; i < chunks; i++) reference[i] = sample(r, 0, cores[i], faces[i], i);
            ExecutorService pool = Executors.newFixedThreadPool(16);
            try {
                List<Future<short[][]>> results = new ArrayList<>();
                for (int t = 0; t < 16; t++) {
                    final int context = t;
                    results.add(pool.submit(() -> {
                        short[][] out = new short[chunks][];
                        for (int round = 0; round < 2; round++)
                            for (int i = 0; i < chunks; i++) out[i] = sample(r, context, cores[i], faces[i], i);
                        return out;
                    }));
                }
                for (Future<short[][]> f : results) {
                    short[][] out = f.get();
                    for (int i = 0; i < chunks; i++) assertArrayEquals(reference[i], out[i]);
                }
            } finally {
                pool.shutdown();
            }
        }
    }

    /** Densities and block ids of a level-0 core and a coarse face, written in the given context. */
    private static short[] sample(ChunkRecords r, int context, long core, long face, int i) {
        long coreView = BlockViewNative.createCore(context, core, 1);
        long faceView = BlockViewNative.createFace(context, face, 2);
        int dir = 3 + i % 3;
        int[] fs = ChunkRecords.extents(ChunkRecords.faceAxes(dir));
        short[] out = new short[2 * 32768 + 2 * fs[0] * fs[1] * fs[2]];
        int o = 0;
        ChunkRecords.Grid g1, g2;
        synchronized (r) {
            g1 = r.grid(32, 32, 32);
            g2 = r.grid(fs[0], fs[1], fs[2]);
        }
        BlockViewNative.writeToGrid(coreView, g1.handle);
        BlockViewNative.writeToGrid(faceView, g2.handle);
        BlockViewNative.destroy(context, faceView);
        BlockViewNative.destroy(context, coreView);
        for (ChunkRecords.Grid g : new ChunkRecords.Grid[] {g1, g2}) {
            for (int x = 0; x < g.width; x++)
                for (int z = 0; z < g.depth; z++)
                    for (int y = 0; y < g.height; y++) {
                        out[o++] = (short) g.density(x, y, z);
                        out[o++] = (short) g.blockId(x, y, z);
                    }
            g.close();
        }
        return out;
    }

    // ---- the checks, each in a child JVM

    static void die(String[] args) {
        Libraries.ostremar();
        int c = Integer.parseInt(args[1]);
        try (ChunkRecords r = new ChunkRecords()) {
            long core = r.core(0, Entry.uniform(1));
            long face = r.face(0, 3, Entry.uniform(1), Entry.uniform(1));
            long edge = r.edge(0, 0, Entry.uniform(1), Entry.uniform(1), Entry.uniform(1), Entry.uniform(1));
            long corner = r.corner(0, new Entry[] {Entry.uniform(1), Entry.uniform(1), Entry.uniform(1),
                Entry.uniform(1), Entry.uniform(1), Entry.uniform(1), Entry.uniform(1), Entry.uniform(1)});
            switch (args[0]) {
            case "createCore": BlockViewNative.createCore(c, core, 1); break;
            case "createFace": BlockViewNative.createFace(c, face, 1); break;
            case "createEdge": BlockViewNative.createEdge(c, edge, 1); break;
            case "createCorner": BlockViewNative.createCorner(c, corner, 1); break;
            case "destroy": BlockViewNative.destroy(c, BlockViewNative.createCore(0, core, 1)); break;
            case "invalidateContext": MeshingCommonNative.invalidateContext(c); break;
            case "consumeContextInvalidation": MeshingCommonNative.consumeContextInvalidation(c); break;
            case "coreKind": BlockViewNative.createCore(0, core, c); break;
            case "faceKind": BlockViewNative.createFace(0, face, c); break;
            case "edgeKind": BlockViewNative.createEdge(0, edge, c); break;
            case "cornerKind": BlockViewNative.createCorner(0, corner, c); break;
            case "outOfOrder": {
                long a = BlockViewNative.createCore(0, core, 0);
                long b = BlockViewNative.createCore(0, core, 1);
                System.out.println("created " + a + " " + b);
                BlockViewNative.destroy(0, a);
                break;
            }
            case "exhaust":
                for (int i = 0; i < 1 << 20; i++) BlockViewNative.createFace(0, face, 2);
                break;
            default: throw new IllegalArgumentException(args[0]);
            }
        }
        System.out.println("survived " + args[0] + " " + c);
    }

    @Test
    void contractViolationsEndTheProcessThroughTheInHouseCheck() throws Exception {
        List<String[]> cases = new ArrayList<>();
        for (String n : new String[] {"createCore", "createFace", "createEdge", "createCorner", "destroy",
                                      "invalidateContext", "consumeContextInvalidation"}) {
            cases.add(new String[] {n, "16"});
            cases.add(new String[] {n, "-1"});
        }
        for (String n : new String[] {"coreKind", "faceKind", "edgeKind", "cornerKind"}) cases.add(new String[] {n, "3"});
        cases.add(new String[] {"coreKind", "-1"});
        cases.add(new String[] {"outOfOrder", "0"});
        cases.add(new String[] {"exhaust", "0"});
        ExecutorService pool = Executors.newFixedThreadPool(4);
        try {
            List<Future<DeathTest.Result>> results = new ArrayList<>();
            for (String[] c : cases) results.add(pool.submit(() -> DeathTest.run(MeshingContextTest.class, "die", c)));
            for (int i = 0; i < cases.size(); i++) {
                DeathTest.Result res = results.get(i).get();
                try {
                    DeathTest.assertBrenlo(res);
                } catch (AssertionError e) {
                    throw new AssertionError(String.join(" ", cases.get(i)) + ": " + e.getMessage(), e);
                }
            }
        } finally {
            pool.shutdown();
        }
    }
}
