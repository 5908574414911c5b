package zorvak.physics.physx;

/** Kinematic targets, damping, sleeping, thresholds, lock flags and solver counts of rigid dynamics. */
public final class PxnRigidDynamic {
    private PxnRigidDynamic() {}

    public static native boolean getKinematicTarget(long body, long out);
    public static native void setKinematicTarget0(long body, long pose);
    public static native void setKinematicTarget1(long body, float px, float py, float pz, float qx, float qy,
                                                  float qz, float qw);
    public static native void setKinematicTargetPosition(long body, float x, float y, float z);
    public static native void setKinematicTargetOrientationQuat(long body, float qx, float qy, float qz, float qw);
    public static native float getLinearDamping(long body);
    public static native float getAngularDamping(long body);
    public static native float getMaxAngularVelocity(long body);
    public static native float getSleepThreshold(long body);
    public static native float getStabilizationThreshold(long body);
    public static native float getWakeCounter(long body);
    public static native float getContactReportThreshold(long body);
    public static native void setLinearDamping(long body, float value);
    public static native void setAngularDamping(long body, float value);
    public static native void setMaxAngularVelocity(long body, float value);
    public static native void setSleepThreshold(long body, float value);
    public static native void setStabilizationThreshold(long body, float value);
    public static native void setWakeCounter(long body, float value);
    public static native void setContactReportThreshold(long body, float value);
    public static native boolean isSleeping(long body);
    public static native void wakeUp(long body);
    public static native void putToSleep(long body);
    public static native int getRigidDynamicLockFlags(long body);
    public static native void setRigidDynamicLockFlags(long body, short flags);
    public static native void setRigidDynamicLockFlag(long body, short flag, boolean value);
    public static native void getSolverIterationCounts(long body, long minPositionIterations,
                                                       long minVelocityIterations);
    public static native void setSolverIterationCounts(long body, int minPositionIterations, int minVelocityIterations);
    public static native long getConcreteTypeName(long body);
}
