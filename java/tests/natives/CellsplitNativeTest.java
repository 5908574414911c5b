package natives;

import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Random;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class CellsplitNativeTest {
    static final int SITE = 88;

    @BeforeAll
    static void load() { Libraries.cellsplit(); }

    static long pack(long sites, long verts, long planes) { return sites | verts << 22 | planes << 43; }

    /** One computed cell as read back from the output arrays. */
    record Cell(double[] p, double[] lo, double[] hi, double[][] verts, double[][] planes,
                int vertexStart, int vertexCount, int planeStart, int planeCount) {}

    /** A container with its outputs, freed and guard-checked on close. */
    static final class Run implements AutoCloseable {
        final long container;
        final double[] box;
        final List<NativeMemory> blocks = new ArrayList<>();
        NativeMemory sites, verts, planes;
        long result;

        Run(double[] box, int nx, int ny, int nz, double[][] particles) {
            this.box = box;
            container = CellsplitNative.createContainer(box[0], box[1], box[2], box[3], box[4], box[5], nx, ny, nz, 8);
            assertNotEquals(0L, container);
            add(particles, 0);
        }

        void add(double[][] particles, int firstId) {
            if (particles.length == 0) return;
            NativeMemory in = NativeMemory.allocate(24L * particles.length);
            for (int i = 0; i < particles.length; i++) in.putDoubles(24L * i, particles[i]);
            CellsplitNative.addParticlesToContainer(container, in.address(), firstId, particles.length);
            in.close();
        }

        long extract(int maxSites, int maxVerts, int maxPlanes, boolean withVerts, boolean withPlanes) {
            closeOutputs();
            // One spare slot each, to see that nothing is written past the maxima.
            sites = NativeMemory.allocate((long) SITE * (Math.max(maxSites, 0) + 1));
            verts = withVerts ? NativeMemory.allocate(24L * (Math.max(maxVerts, 0) + 1)) : null;
            planes = withPlanes ? NativeMemory.allocate(32L * (Math.max(maxPlanes, 0) + 1)) : null;
            result = CellsplitNative.getSitesFromContainer(container, sites.address(), maxSites,
                    verts == null ? 0 : verts.address(), maxVerts, planes == null ? 0 : planes.address(), maxPlanes);
            sites.checkGuards();
            if (verts != null) verts.checkGuards();
            if (planes != null) planes.checkGuards();
            return result;
        }

        int siteCount() { return (int) (result & ((1 << 22) - 1)); }

        Cell cell(int s) {
            long o = (long) SITE * s;
            double[] d = sites.getDoubles(o, 9);
            int vs = sites.getInt(o + 72), vc = sites.getInt(o + 76), ps = sites.getInt(o + 80), pc = sites.getInt(o + 84);
            double[][] v = new double[vc][];
            for (int i = 0; i < vc; i++) v[i] = verts.getDoubles(24L * (vs + i), 3);
            double[][] pl = new double[pc][];
            for (int i = 0; i < pc; i++) pl[i] = planes.getDoubles(32L * (ps + i), 4);
            return new Cell(new double[] {d[0], d[1], d[2]}, new double[] {d[3], d[4], d[5]},
                    new double[] {d[6], d[7], d[8]}, v, pl, vs, vc, ps, pc);
        }

        void closeOutputs() {
            for (NativeMemory m : new NativeMemory[] {sites, verts, planes}) if (m != null) m.close();
            sites = verts = planes = null;
        }

        @Override
        public void close() {
            closeOutputs();
            CellsplitNative.destroyContainer(container);
        }
    }

    static double[][] randomParticles(long seed, int n, double[] box) {
        Random r = new Random(seed);
        double[][] p = new double[n][];
        for (int i = 0; i < n; i++)
            p[i] = new double[] {box[0] + (box[1] - box[0]) * r.nextDouble(), box[2] + (box[3] - box[2]) * r.nextDouble(),
                                 box[4] + (box[5] - box[4]) * r.nextDouble()};
        return p;
    }

    static double dot(double[] a, double[] b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

    /**
     * The volume of a convex cell from its vertices and face planes: each face's
     * polygon (its vertices ordered by angle around the normal) times its
     * distance from the particle, over 3.
     */
    static double volume(Cell c) {
        double vol = 0;
        for (double[] pl : c.planes()) {
            List<double[]> face = new ArrayList<>();
            for (double[] v : c.verts()) if (Math.abs(dot(pl, v) + pl[3]) < 1e-9) face.add(v);
            assertTrue(face.size() >= 3, "face with fewer than 3 vertices");
            double[] centre = new double[3];
            for (double[] v : face) for (int a = 0; a < 3; a++) centre[a] += v[a] / face.size();
            double[] e1 = sub(face.get(0), centre);
            double[] e2 = cross(pl, e1);
            face.sort((a, b) -> Double.compare(Math.atan2(dot(sub(a, centre), e2), dot(sub(a, centre), e1)),
                                               Math.atan2(dot(sub(b, centre), e2), dot(sub(b, centre), e1))));
            double[] area = new double[3];
            for (int i = 0; i < face.size(); i++) {
                double[] x = cross(sub(face.get(i), centre), sub(face.get((i + 1) % face.size()), centre));
                for (int a = 0; a < 3; a++) area[a] += 0.5 * x[a];
            }
            vol += Math.abs(dot(area, pl)) * -pl[3] / 3;
        }
        return vol;
    }

    static double[] sub(double[] a, double[] b) { return new double[] {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

    static double[] cross(double[] a, double[] b) {
        return new double[] {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    }

    @Test
    void seededParticlesTileTheBox() {
        double[] box = {-1, 2, 0, 1.5, 0.5, 2.5};
        double[][] particles = randomParticles(42, 200, box);
        Map<String, Integer> byPosition = new HashMap<>();
        for (int i = 0; i < particles.length; i++) byPosition.put(key(particles[i]), i);
        try (Run run = new Run(box, 3, 2, 2, particles)) {
            long r = run.extract(1000, 20000, 10000, true, true);
            assertEquals(200, run.siteCount());
            double total = 0;
            int walls = 0, mirrored = 0, vertexSum = 0, planeSum = 0;
            boolean[] seen = new boolean[particles.length];
            for (int s = 0; s < 200; s++) {
                Cell c = run.cell(s);
                Integer id = byPosition.get(key(c.p()));
                assertNotNull(id, "site position is not a particle");
                assertFalse(seen[id]);
                seen[id] = true;
                assertEquals(vertexSum, c.vertexStart());
                assertEquals(planeSum, c.planeStart());
                vertexSum += c.vertexCount();
                planeSum += c.planeCount();
                assertTrue(c.vertexCount() >= 4 && c.planeCount() >= 4);
                total += volume(c);
                // Bounds are those of the vertices.
                for (int a = 0; a < 3; a++) {
                    double lo = Double.POSITIVE_INFINITY, hi = Double.NEGATIVE_INFINITY;
                    for (double[] v : c.verts()) { lo = Math.min(lo, v[a]); hi = Math.max(hi, v[a]); }
                    assertEquals(lo, c.lo()[a]);
                    assertEquals(hi, c.hi()[a]);
                }
                for (double[] pl : c.planes()) {
                    assertEquals(1.0, dot(pl, pl), 1e-12);
                    for (double[] v : c.verts()) assertTrue(dot(pl, v) + pl[3] <= 1e-10, "vertex outside a face plane");
                    // Face point nearest the particle, in absolute coordinates.
                    double dist = -pl[3];
                    double[] foot = {c.p()[0] + dist * pl[0], c.p()[1] + dist * pl[1], c.p()[2] + dist * pl[2]};
                    if (onWall(foot, pl, box)) { walls++; continue; }
                    double[] image = {c.p()[0] + 2 * dist * pl[0], c.p()[1] + 2 * dist * pl[1], c.p()[2] + 2 * dist * pl[2]};
                    double best = Double.POSITIVE_INFINITY;
                    for (double[] q : particles) best = Math.min(best, dot(sub(q, image), sub(q, image)));
                    assertTrue(best < 1e-18, "face does not mirror its particle onto another: " + Math.sqrt(best));
                    mirrored++;
                }
            }
            assertEquals(pack(200, vertexSum, planeSum), r);
            double boxVolume = (box[1] - box[0]) * (box[3] - box[2]) * (box[5] - box[4]);
            assertEquals(boxVolume, total, 1e-9);
            assertTrue(walls > 0 && mirrored > walls);
        }
    }

    static String key(double[] p) { return p[0] + "," + p[1] + "," + p[2]; }

    static boolean onWall(double[] foot, double[] n, double[] box) {
        for (int a = 0; a < 3; a++)
            if (Math.abs(Math.abs(n[a]) - 1) < 1e-12 && (Math.abs(foot[a] - box[2 * a]) < 1e-12 || Math.abs(foot[a] - box[2 * a + 1]) < 1e-12))
                return true;
        return false;
    }

    @Test
    void singleParticleIsTheWholeBox() {
        double[] box = {0, 8, -1, 3, 2, 4};
        double[] p = {1.5, 0.25, 3.5};
        try (Run run = new Run(box, 4, 2, 1, new double[][] {p})) {
            assertEquals(1L | 8L << 22 | 6L << 43, run.extract(4, 100, 100, true, true));
            Cell c = run.cell(0);
            assertArrayEquals(p, c.p());
            assertArrayEquals(new double[] {box[0] - p[0], box[2] - p[1], box[4] - p[2]}, c.lo());
            assertArrayEquals(new double[] {box[1] - p[0], box[3] - p[1], box[5] - p[2]}, c.hi());
            assertEquals(0, c.vertexStart());
            assertEquals(0, c.planeStart());
            // Every corner once.
            boolean[] corner = new boolean[8];
            for (double[] v : c.verts()) {
                int k = 0;
                for (int a = 0; a < 3; a++) {
                    if (v[a] == box[2 * a + 1] - p[a]) k |= 1 << a;
                    else assertEquals(box[2 * a] - p[a], v[a]);
                }
                assertFalse(corner[k]);
                corner[k] = true;
            }
            // The six walls: axis normals, d minus the distance to the wall.
            boolean[] wall = new boolean[6];
            for (double[] pl : c.planes()) {
                int axis = -1;
                for (int a = 0; a < 3; a++) if (Math.abs(pl[a]) == 1) axis = a;
                assertTrue(axis >= 0);
                assertEquals(1.0, dot(pl, pl));
                int side = pl[axis] > 0 ? 1 : 0;
                double distance = side == 1 ? box[2 * axis + 1] - p[axis] : p[axis] - box[2 * axis];
                assertEquals(-distance, pl[3], 1e-15);
                assertFalse(wall[2 * axis + side]);
                wall[2 * axis + side] = true;
            }
        }
    }

    @Test
    void truncationKeepsCountsAndStarts() {
        double[] box = {0, 1, 0, 1, 0, 1};
        double[][] particles = randomParticles(7, 12, box);
        try (Run run = new Run(box, 2, 2, 2, particles)) {
            run.extract(100, 1000, 1000, true, true);
            assertEquals(12, run.siteCount());
            Cell[] full = new Cell[12];
            for (int s = 0; s < 12; s++) full[s] = run.cell(s);

            // maxSites 1 writes one record and stops; the next record is untouched.
            assertEquals(pack(1, full[0].vertexCount(), full[0].planeCount()), run.extract(1, 1000, 1000, true, true));
            for (int i = 0; i < SITE; i++) assertEquals(0, run.sites.getByte(SITE + i));
            assertArrayEquals(full[0].p(), run.cell(0).p());

            // No room for vertices: counts and starts 0, bounds still from the whole cell.
            run.extract(100, 0, 1000, true, true);
            for (int s = 0; s < 12; s++) {
                Cell c = run.cell(s);
                assertEquals(0, c.vertexStart());
                assertEquals(0, c.vertexCount());
                assertArrayEquals(full[s].lo(), c.lo());
                assertArrayEquals(full[s].hi(), c.hi());
                assertEquals(full[s].planeStart(), c.planeStart());
            }

            // Neither array: only the site records, upper fields 0.
            assertEquals(pack(12, 0, 0), run.extract(100, 1000, 1000, false, false));
            for (int s = 0; s < 12; s++) {
                assertEquals(0, run.sites.getInt(SITE * s + 72));
                assertEquals(0, run.sites.getInt(SITE * s + 76));
                assertEquals(0, run.sites.getInt(SITE * s + 80));
                assertEquals(0, run.sites.getInt(SITE * s + 84));
                assertArrayEquals(full[s].lo(), run.cell(s).lo());
            }

            // Room for fewer planes than the first cell has: a partial copy,
            // then the later cells start at the array's end with none.
            int room = full[0].planeCount() - 1;
            int roomVerts = full[0].vertexCount() + 2;
            long r = run.extract(100, roomVerts, room, true, true);
            assertEquals(pack(12, roomVerts, room), r);
            for (int i = 0; i < 32; i++) assertEquals(0, run.planes.getByte(32L * room + i));
            for (int i = 0; i < 24; i++) assertEquals(0, run.verts.getByte(24L * roomVerts + i));
            Cell first = run.cell(0);
            assertEquals(room, first.planeCount());
            for (int i = 0; i < room; i++) assertArrayEquals(full[0].planes()[i], first.planes()[i]);
            Cell second = run.cell(1);
            assertEquals(room, second.planeStart());
            assertEquals(0, second.planeCount());
            assertEquals(full[0].vertexCount(), second.vertexStart());
            assertEquals(2, second.vertexCount());
            assertArrayEquals(full[1].verts()[0], second.verts()[0]);
            for (int s = 2; s < 12; s++) {
                assertEquals(roomVerts, run.cell(s).vertexStart());
                assertEquals(0, run.cell(s).vertexCount());
                assertEquals(room, run.cell(s).planeStart());
            }

            // Each extraction recomputes every cell: adding a particle changes them.
            run.add(new double[][] {{0.5, 0.5, 0.5}}, 12);
            run.extract(100, 1000, 1000, true, true);
            assertEquals(13, run.siteCount());
        }
    }

    @Test
    void particlesOnTheBoxFaces() {
        double[] box = {0, 8, 0, 1, 0, 1};
        try (Run run = new Run(box, 4, 1, 1, new double[][] {{8, 0.5, 0.5}, {0, 0.5, 0.5}})) {
            run.extract(4, 100, 100, true, true);
            assertEquals(1, run.siteCount());
            Cell c = run.cell(0);
            assertArrayEquals(new double[] {0, 0.5, 0.5}, c.p());
            assertArrayEquals(new double[] {0, -0.5, -0.5}, c.lo());
            assertArrayEquals(new double[] {8, 0.5, 0.5}, c.hi());
        }
    }

    @Test
    void nothingToExtract() {
        double[] box = {0, 1, 0, 1, 0, 1};
        try (Run run = new Run(box, 1, 1, 1, new double[0][])) {
            assertEquals(0, run.extract(4, 100, 100, true, true));
            run.add(new double[][] {{2, 0.5, 0.5}, {Double.NaN, 0.5, 0.5}}, 0);
            assertEquals(0, run.extract(4, 100, 100, true, true));
            run.add(new double[][] {{0.5, 0.5, 0.5}}, 5);
            assertEquals(1L | 8L << 22 | 6L << 43, run.extract(4, 100, 100, true, true));
            // Refused limits leave the outputs untouched.
            try (NativeMemory out = NativeMemory.allocate(SITE)) {
                long a = out.address();
                assertEquals(0, CellsplitNative.getSitesFromContainer(run.container, 0, 4, a, 4, a, 4));
                assertEquals(0, CellsplitNative.getSitesFromContainer(run.container, a, 0, 0, 0, 0, 0));
                assertEquals(0, CellsplitNative.getSitesFromContainer(run.container, a, -1, 0, 0, 0, 0));
                assertEquals(0, CellsplitNative.getSitesFromContainer(run.container, a, 1, 0, -1, 0, 0));
                assertEquals(0, CellsplitNative.getSitesFromContainer(run.container, a, 1, 0, 0, 0, -1));
                assertEquals(0, CellsplitNative.getSitesFromContainer(0, a, 1, 0, 0, 0, 0));
                for (int i = 0; i < SITE; i++) assertEquals(0, out.getByte(i));
            }
        }
    }

    @Test
    void unusableContainersAreRefused() {
        double nan = Double.NaN;
        Object[][] cases = {
            {new double[] {1, 1, 0, 1, 0, 1}, new int[] {1, 1, 1, 8}},
            {new double[] {0, 1, 2, 1, 0, 1}, new int[] {1, 1, 1, 8}},
            {new double[] {0, 1, 0, 1, 0, -1}, new int[] {1, 1, 1, 8}},
            {new double[] {nan, 1, 0, 1, 0, 1}, new int[] {1, 1, 1, 8}},
            {new double[] {0, 1, 0, nan, 0, 1}, new int[] {1, 1, 1, 8}},
            {new double[] {0, 1, 0, 1, 0, 1}, new int[] {0, 1, 1, 8}},
            {new double[] {0, 1, 0, 1, 0, 1}, new int[] {1, -2, 1, 8}},
            {new double[] {0, 1, 0, 1, 0, 1}, new int[] {1, 1, 0, 8}},
            {new double[] {0, 1, 0, 1, 0, 1}, new int[] {1, 1, 1, 0}},
            {new double[] {0, 1, 0, 1, 0, 1}, new int[] {1, 1, 1, -8}},
            // Past (2^31 - 1) / 3, voro++'s per-block coordinate count wraps.
            {new double[] {0, 1, 0, 1, 0, 1}, new int[] {1, 1, 1, 715827883}},
            {new double[] {0, 1, 0, 1, 0, 1}, new int[] {1, 1, 1, 1431655766}},
            {new double[] {0, 1, 0, 1, 0, 1}, new int[] {1, 1, 1, Integer.MAX_VALUE}},
            {new double[] {0, 1, 0, 1, 0, 1}, new int[] {2048, 2048, 1024, 1}},
            {new double[] {0, 1, 0, 1, 0, 1}, new int[] {65536, 65536, 2, 1}},
            // Infinite corners, and finite ones whose extent overflows.
            {new double[] {Double.NEGATIVE_INFINITY, 1, 0, 1, 0, 1}, new int[] {1, 1, 1, 8}},
            {new double[] {0, 1, 0, Double.POSITIVE_INFINITY, 0, 1}, new int[] {1, 1, 1, 8}},
            {new double[] {0, 1, 0, 1, Double.NEGATIVE_INFINITY, Double.POSITIVE_INFINITY}, new int[] {1, 1, 1, 8}},
            {new double[] {-Double.MAX_VALUE, Double.MAX_VALUE, 0, 1, 0, 1}, new int[] {1, 1, 1, 8}},
        };
        for (Object[] c : cases) {
            double[] b = (double[]) c[0];
            int[] n = (int[]) c[1];
            assertEquals(0L, CellsplitNative.createContainer(b[0], b[1], b[2], b[3], b[4], b[5], n[0], n[1], n[2], n[3]),
                    java.util.Arrays.toString(b) + " " + java.util.Arrays.toString(n));
        }
        // The refused handle 0 is accepted everywhere as no container.
        CellsplitNative.destroyContainer(0);
        try (NativeMemory in = NativeMemory.allocate(24)) {
            CellsplitNative.addParticlesToContainer(0, in.address(), 0, 1);
        }
        // initMem 1 grows by doubling.
        long c = CellsplitNative.createContainer(0, 1, 0, 1, 0, 1, 1, 1, 1, 1);
        assertNotEquals(0L, c);
        double[][] particles = randomParticles(3, 50, new double[] {0, 1, 0, 1, 0, 1});
        try (NativeMemory in = NativeMemory.allocate(24L * 50); NativeMemory sites = NativeMemory.allocate(SITE * 50L)) {
            for (int i = 0; i < 50; i++) in.putDoubles(24L * i, particles[i]);
            CellsplitNative.addParticlesToContainer(c, in.address(), 0, 50);
            assertEquals(50, CellsplitNative.getSitesFromContainer(c, sites.address(), 50, 0, 0, 0, 0));
        }
        CellsplitNative.destroyContainer(c);
    }

    @Test
    void coincidentParticlesKeepTheFirstOne() {
        double[] box = {0, 10, 0, 10, 0, 10};
        double[][] particles = {{1, 1, 1}, {5, 5, 5}, {5, 5, 5}, {9, 9, 9}};
        try (Run run = new Run(box, 2, 2, 2, particles)) {
            // A later call's particle at a held position, and -0.0 against 0.0, go too.
            run.add(new double[][] {{9, 9, 9}, {0, 3, 3}, {-0.0, 3, 3}}, 4);
            run.extract(100, 1000, 1000, true, true);
            assertEquals(4, run.siteCount());
            double total = 0;
            Map<String, Integer> seen = new HashMap<>();
            for (int s = 0; s < 4; s++) {
                Cell c = run.cell(s);
                seen.merge(key(c.p()), 1, Integer::sum);
                total += volume(c);
            }
            assertEquals(Map.of(key(particles[0]), 1, key(particles[1]), 1, key(particles[3]), 1, key(new double[] {0, 3, 3}), 1),
                    seen);
            assertEquals(1000, total, 1e-9);
        }
    }

    @Test
    void hugeBoxesGiveUnitNormals() {
        // Edge cross products of such boxes overflow unless scaled first.
        for (double scale : new double[] {1e77, 1e150, 1e200, 1e300}) {
            double[] box = {-scale, scale, -scale, scale, -scale, scale};
            double[][] unit = randomParticles(21, 30, new double[] {-1, 1, -1, 1, -1, 1});
            double[][] particles = new double[unit.length][];
            for (int i = 0; i < unit.length; i++)
                particles[i] = new double[] {unit[i][0] * scale, unit[i][1] * scale, unit[i][2] * scale};
            try (Run run = new Run(box, 2, 2, 2, particles)) {
                run.extract(100, 5000, 5000, true, true);
                // Past about 1e154 voro++'s own squared distances overflow and
                // it computes fewer cells; those it does compute still count.
                if (scale < 1e154) assertEquals(30, run.siteCount(), "scale " + scale);
                else assertTrue(run.siteCount() >= 1, "scale " + scale);
                for (int s = 0; s < run.siteCount(); s++)
                    for (double[] pl : run.cell(s).planes()) {
                        assertEquals(1.0, dot(pl, pl), 1e-12, "scale " + scale);
                        for (double[] v : run.cell(s).verts())
                            assertTrue(dot(pl, v) + pl[3] <= 1e-9 * scale, "vertex outside a face plane");
                    }
            }
        }
    }

    @Test
    void initialRoomAboveTheGrowthLimitIsAccepted() {
        // voro++ takes more initial room per block than it would ever grow a
        // block to; only growing past 16777216 is fatal. Ids wrap like ints.
        long c = CellsplitNative.createContainer(0, 1, 0, 1, 0, 1, 1, 1, 1, 16777217);
        assertNotEquals(0L, c);
        double[][] particles = randomParticles(11, 3, new double[] {0, 1, 0, 1, 0, 1});
        try (NativeMemory in = NativeMemory.allocate(24L * 3); NativeMemory sites = NativeMemory.allocate(SITE * 3L)) {
            for (int i = 0; i < 3; i++) in.putDoubles(24L * i, particles[i]);
            CellsplitNative.addParticlesToContainer(c, in.address(), Integer.MAX_VALUE - 1, 3);
            assertEquals(3, CellsplitNative.getSitesFromContainer(c, sites.address(), 3, 0, 0, 0, 0));
            for (int s = 0; s < 3; s++) assertArrayEquals(particles[s], sites.getDoubles(SITE * s, 3));
        } finally {
            CellsplitNative.destroyContainer(c);
        }
    }
}
