package sample;

import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import natives.CellsplitNative;

/** A 4 x 2 x 1 box fractured into Voronoi cells around random sites. */
final class Voronoi {
    static final int CELLS = 32;
    static final int SITE_BYTES = 88;
    static final double BX = 4, BY = 2, BZ = 1;

    /** Sum of the cells' volumes and the cell count, as {volume, cells}. */
    static double[] fracture(Memory memory, long seed) {
        Random random = new Random(seed);
        long particles = memory.allocate(24L * CELLS);
        for (int i = 0; i < CELLS; i++) {
            Memory.putDouble(particles, 3L * i, random.nextDouble() * BX);
            Memory.putDouble(particles, 3L * i + 1, random.nextDouble() * BY);
            Memory.putDouble(particles, 3L * i + 2, random.nextDouble() * BZ);
        }
        long container = CellsplitNative.createContainer(0, BX, 0, BY, 0, BZ, 4, 2, 1, 8);
        if (container == 0) throw new IllegalStateException("no Voronoi container for the box");
        try {
            CellsplitNative.addParticlesToContainer(container, particles, 0, CELLS);
            int maxVerts = 256 * CELLS, maxPlanes = 128 * CELLS;
            long sites = memory.allocate((long) SITE_BYTES * CELLS), verts = memory.allocate(24L * maxVerts),
                 planes = memory.allocate(32L * maxPlanes);
            long packed = CellsplitNative.getSitesFromContainer(container, sites, CELLS, verts, maxVerts, planes,
                                                                maxPlanes);
            int siteCount = (int) (packed & ((1 << 22) - 1));
            double total = 0;
            for (int s = 0; s < siteCount; s++) {
                long record = sites + (long) SITE_BYTES * s;
                int vertexStart = Memory.U.getInt(record + 72), vertexCount = Memory.U.getInt(record + 76);
                int planeStart = Memory.U.getInt(record + 80), planeCount = Memory.U.getInt(record + 84);
                double[][] v = new double[vertexCount][];
                for (int i = 0; i < vertexCount; i++)
                    v[i] = new double[] {Memory.getDouble(verts, 3L * (vertexStart + i)),
                                         Memory.getDouble(verts, 3L * (vertexStart + i) + 1),
                                         Memory.getDouble(verts, 3L * (vertexStart + i) + 2)};
                for (int p = 0; p < planeCount; p++) {
                    long at = 4L * (planeStart + p);
                    double[] plane = {Memory.getDouble(planes, at), Memory.getDouble(planes, at + 1),
                                      Memory.getDouble(planes, at + 2), Memory.getDouble(planes, at + 3)};
                    total += pyramid(plane, v);
                }
            }
            return new double[] {total, siteCount};
        } finally {
            CellsplitNative.destroyContainer(container);
        }
    }

    /**
     * The volume of the pyramid from the site (the origin of the vertices) over
     * one face: the face's vertices, ordered by angle around its normal, give
     * its area, the plane's offset its height.
     */
    static double pyramid(double[] plane, double[][] vertices) {
        List<double[]> face = new ArrayList<>();
        for (double[] v : vertices)
            if (Math.abs(plane[0] * v[0] + plane[1] * v[1] + plane[2] * v[2] + plane[3]) < 1e-9) face.add(v);
        if (face.size() < 3) return 0;
        double[] centre = new double[3];
        for (double[] v : face) for (int a = 0; a < 3; a++) centre[a] += v[a] / face.size();
        double[] e1 = sub(face.get(0), centre), e2 = cross(plane, e1);
        face.sort((a, b) -> Double.compare(Math.atan2(dot(sub(a, centre), e2), dot(sub(a, centre), e1)),
                                           Math.atan2(dot(sub(b, centre), e2), dot(sub(b, centre), e1))));
        double[] area = new double[3];
        for (int i = 0; i < face.size(); i++) {
            double[] c = cross(sub(face.get(i), centre), sub(face.get((i + 1) % face.size()), centre));
            for (int a = 0; a < 3; a++) area[a] += 0.5 * c[a];
        }
        return Math.abs(dot(area, plane)) * -plane[3] / 3;
    }

    static double[] sub(double[] a, double[] b) { return new double[] {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
    static double dot(double[] a, double[] b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
    static double[] cross(double[] a, double[] b) {
        return new double[] {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    }

    static String run(Memory memory, long seed) {
        double[] r = fracture(memory, seed);
        double box = BX * BY * BZ;
        return String.format("%d cells of the 4 x 2 x 1 box around random sites, volumes sum to %.12f"
                             + " (box %.1f, relative error %.1e)", (int) r[1], r[0], box, Math.abs(r[0] - box) / box);
    }
}
