package natives;

import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import harness.NativeMemory;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Random;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The binding's cells against those of the voro++ command-line program for the same particles and grid. */
class CellsplitVoroCliTest {
    @BeforeAll
    static void load() { Libraries.cellsplit(); }

    static final Pattern TRIPLE = Pattern.compile("\\(([^,()]+),([^,()]+),([^,()]+)\\)");

    static double[][] triples(String text) {
        Matcher m = TRIPLE.matcher(text);
        List<double[]> out = new java.util.ArrayList<>();
        while (m.find())
            out.add(new double[] {Double.parseDouble(m.group(1)), Double.parseDouble(m.group(2)), Double.parseDouble(m.group(3))});
        return out.toArray(new double[0][]);
    }

    static void assertTriplesNear(double[] expected, double[] actual, String what) {
        for (int a = 0; a < 3; a++)
            assertEquals(expected[a], actual[a], 1e-5 * Math.max(1, Math.abs(expected[a])), what);
    }

    @Test
    void cellsMatchTheVoroProgram(@TempDir Path dir) throws IOException, InterruptedException {
        double[] box = {0, 2, -1, 0.5, 1, 2};
        int[] grid = {3, 2, 2};
        int n = 150;
        Random r = new Random(2024);
        double[][] p = new double[n][];
        StringBuilder input = new StringBuilder();
        for (int i = 0; i < n; i++) {
            p[i] = new double[] {box[0] + (box[1] - box[0]) * r.nextDouble(), box[2] + (box[3] - box[2]) * r.nextDouble(),
                                 box[4] + (box[5] - box[4]) * r.nextDouble()};
            input.append(String.format(Locale.ROOT, "%d %.17g %.17g %.17g%n", i, p[i][0], p[i][1], p[i][2]));
        }
        Path file = dir.resolve("particles");
        Files.writeString(file, input);
        ProcessBuilder pb = new ProcessBuilder("voro++", "-c", "%i|%w|%s|%v|%p|%l", "-n", "" + grid[0], "" + grid[1],
                "" + grid[2], "-m", "8", "" + box[0], "" + box[1], "" + box[2], "" + box[3], "" + box[4], "" + box[5],
                file.toString());
        pb.redirectErrorStream(true);
        Process proc = pb.start();
        String log = new String(proc.getInputStream().readAllBytes());
        assertEquals(0, proc.waitFor(), log);
        Map<Integer, String[]> expected = new HashMap<>();
        for (String line : Files.readAllLines(dir.resolve("particles.vol"))) {
            String[] f = line.split("\\|");
            expected.put(Integer.parseInt(f[0].trim()), f);
        }
        assertEquals(n, expected.size());

        Map<String, Integer> ids = new HashMap<>();
        for (int i = 0; i < n; i++) ids.put(p[i][0] + "," + p[i][1] + "," + p[i][2], i);

        long container = CellsplitNative.createContainer(box[0], box[1], box[2], box[3], box[4], box[5], grid[0], grid[1], grid[2], 8);
        try (NativeMemory in = NativeMemory.allocate(24L * n); NativeMemory sites = NativeMemory.allocate(88L * n);
             NativeMemory verts = NativeMemory.allocate(24L * 100 * n); NativeMemory planes = NativeMemory.allocate(32L * 50 * n)) {
            for (int i = 0; i < n; i++) in.putDoubles(24L * i, p[i]);
            CellsplitNative.addParticlesToContainer(container, in.address(), 0, n);
            long res = CellsplitNative.getSitesFromContainer(container, sites.address(), n, verts.address(), 100 * n, planes.address(), 50 * n);
            assertEquals(n, res & ((1 << 22) - 1));
            for (int s = 0; s < n; s++) {
                double[] pos = sites.getDoubles(88L * s, 3);
                Integer id = ids.get(pos[0] + "," + pos[1] + "," + pos[2]);
                assertNotNull(id);
                String[] f = expected.get(id);
                int vs = sites.getInt(88L * s + 72), vc = sites.getInt(88L * s + 76);
                int ps = sites.getInt(88L * s + 80), pc = sites.getInt(88L * s + 84);
                assertEquals(Integer.parseInt(f[1].trim()), vc, "vertex count of " + id);
                assertEquals(Integer.parseInt(f[2].trim()), pc, "face count of " + id);
                double[][] ev = triples(f[4]);
                double[][] en = triples(f[5]);
                assertEquals(vc, ev.length);
                assertEquals(pc, en.length);
                // Same vertex order and face order as voro++ itself.
                double[][] cellVerts = new double[vc][];
                for (int v = 0; v < vc; v++) {
                    cellVerts[v] = verts.getDoubles(24L * (vs + v), 3);
                    assertTriplesNear(ev[v], cellVerts[v], "vertex " + v + " of " + id);
                }
                double[][] cellPlanes = new double[pc][];
                for (int k = 0; k < pc; k++) {
                    cellPlanes[k] = planes.getDoubles(32L * (ps + k), 4);
                    assertTriplesNear(en[k], cellPlanes[k], "normal " + k + " of " + id);
                }
                double vol = CellsplitNativeTest.volume(new CellsplitNativeTest.Cell(pos, null, null, cellVerts, cellPlanes, vs, vc, ps, pc));
                double ev0 = Double.parseDouble(f[3].trim());
                assertEquals(ev0, vol, 1e-5 * ev0, "volume of " + id);
            }
        } finally {
            CellsplitNative.destroyContainer(container);
        }
    }
}
