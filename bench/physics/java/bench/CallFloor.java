package bench;

import zorvak.physics.physx.KinebridgeNative;

/** The Java half of the call-floor benchmark: a hot loop over one trivial native. */
public final class CallFloor {
    static {
        System.loadLibrary("KinebridgeNative_x64");
    }

    private CallFloor() {}

    public static long createGeometry() { return KinebridgeNative.createGeometryBox(1, 2, 3); }

    public static void deleteGeometry(long geometry) { KinebridgeNative.deleteGeometry(geometry); }

    /** Calls getGeometryType count times; returns the elapsed nanoseconds (the sum keeps the calls alive). */
    public static long loop(long geometry, int count) {
        long start = System.nanoTime();
        int sum = 0;
        for (int i = 0; i < count; i++) sum += KinebridgeNative.getGeometryType(geometry);
        long elapsed = System.nanoTime() - start;
        if (sum != 3 * count) throw new IllegalStateException("wrong geometry type");
        return elapsed;
    }
}
