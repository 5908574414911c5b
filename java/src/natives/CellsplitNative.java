package natives;

/**
 * Voronoi cells of a particle set in a box (CellsplitNative_x64, over voro++).
 *
 * <p>Particles are 24-byte records (double x, y, z). A site record is 88 bytes:
 * the particle's position (3 doubles), the cell's smallest and largest vertex
 * coordinates relative to the particle (6 doubles), then int vertexStart,
 * vertexCount, planeStart, planeCount. Vertices are 3 doubles relative to the
 * particle; planes are 4 doubles (unit outward normal n, offset d with
 * n.q + d = 0 on the face). A container must not be used from two threads at
 * once.
 */
public final class CellsplitNative {
    private CellsplitNative() {}

    /**
     * A container of the box [ax, bx) x [ay, by) x [az, bz) in nx x ny x nz
     * blocks with room for initMem particles per block at first; 0 when the box
     * is empty or inverted, a block count is below 1 or their product above
     * 2^31 - 1, initMem is below 1 or above 715827882, or memory runs out.
     */
    public static native long createContainer(double ax, double bx, double ay, double by, double az, double bz,
                                              int nx, int ny, int nz, int initMem);

    /** Frees the container; 0 is ignored. */
    public static native void destroyContainer(long container);

    /** Inserts count particles with ids firstId onwards; particles outside the box are dropped. */
    public static native void addParticlesToContainer(long container, long particles, int firstId, int count);

    /**
     * Computes every cell and writes its site record, vertices and planes.
     * verts and planes may be 0. Returns sites | vertices &lt;&lt; 22 | planes &lt;&lt; 43
     * (counts written); maxSites is clamped to 2^22 - 1 and maxVerts and maxPlanes
     * to 2^21 - 1.
     */
    public static native long getSitesFromContainer(long container, long sites, int maxSites, long verts,
                                                    int maxVerts, long planes, int maxPlanes);
}
