package zorvak.physics.physx;

/**
 * Stand-alone geometry queries on geometry objects and transform records by
 * address. Raycast and sweep hits are 64-byte records (see {@link PhysXUtil}).
 */
public final class PxnGeometryQuery {
    private PxnGeometryQuery() {}

    public static native int raycast(float ox, float oy, float oz, float dx, float dy, float dz, long geometry,
                                     long pose, float maxDist, short hitFlags, int maxHits, long hits);
    public static native boolean sweep(float dx, float dy, float dz, float maxDist, long geometry0, long pose0,
                                       long geometry1, long pose1, long hit, short hitFlags, float inflation);
    public static native boolean overlap(long geometry0, long pose0, long geometry1, long pose1);
    public static native float pointDistance(float x, float y, float z, long geometry, long pose, long closest);
    public static native boolean computePenetration(long direction, long depth, long geometry0, long pose0,
                                                    long geometry1, long pose1);
    public static native void getWorldBounds(long geometry, long pose, float inflation, long out);
}
