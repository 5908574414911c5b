package zorvak.physics.physx;

/** A tree of links simulated as one body: links, solver settings, sleeping, drive caches and impulses. */
public final class PxnArticulation {
    private PxnArticulation() {}

    public static native int offsetof_userData();
    public static native void release(long articulation);
    public static native void wakeUp(long articulation);
    public static native void putToSleep(long articulation);
    public static native long getConcreteTypeName(long articulation);
    public static native long getScene(long articulation);
    public static native long getAggregate(long articulation);
    public static native long getName(long articulation);
    public static native void setName(long articulation, long name);
    public static native int getMaxProjectionIterations(long articulation);
    public static native int getInternalDriveIterations(long articulation);
    public static native int getExternalDriveIterations(long articulation);
    public static native int getNbLinks(long articulation);
    public static native void setMaxProjectionIterations(long articulation, int count);
    public static native void setInternalDriveIterations(long articulation, int count);
    public static native void setExternalDriveIterations(long articulation, int count);
    public static native float getSeparationTolerance(long articulation);
    public static native float getSleepThreshold(long articulation);
    public static native float getStabilizationThreshold(long articulation);
    public static native float getWakeCounter(long articulation);
    public static native void setSeparationTolerance(long articulation, float value);
    public static native void setSleepThreshold(long articulation, float value);
    public static native void setStabilizationThreshold(long articulation, float value);
    public static native void setWakeCounter(long articulation, float value);
    public static native void getSolverIterationCounts(long articulation, long positionOut, long velocityOut);
    public static native void setSolverIterationCounts(long articulation, int position, int velocity);
    public static native boolean isSleeping(long articulation);
    public static native long createLink0(long articulation, long parent, long pose);
    public static native long createLink1(long articulation, long parent, float px, float py, float pz, float qx, float qy, float qz, float qw);
    public static native int getLinks(long articulation, long buffer, int bufferSize, int startIndex);
    public static native void getWorldBounds(long articulation, float inflation, long out);
    public static native long createDriveCache(long articulation, float compliance, int driveIterations);
    public static native void updateDriveCache(long articulation, long cache, float compliance, int driveIterations);
    public static native void releaseDriveCache(long articulation, long cache);
    public static native void applyImpulse0(long articulation, long link, long cache, long linear, long angular);
    public static native void applyImpulse1(long articulation, long link, long cache, float lx, float ly, float lz, float ax, float ay, float az);
    public static native void computeImpulseResponse0(long articulation, long link, long linearOut, long angularOut, long cache, long linear, long angular);
    public static native void computeImpulseResponse1(long articulation, long link, long linearOut, long angularOut, long cache, float lx, float ly, float lz, float ax, float ay, float az);
}
