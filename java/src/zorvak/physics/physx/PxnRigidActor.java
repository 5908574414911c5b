package zorvak.physics.physx;

/** Actors that carry shapes and a global pose: pose, shapes, constraints and exclusive shapes. */
public final class PxnRigidActor {
    private PxnRigidActor() {}

    public static native void release(long actor);
    public static native void getGlobalPose(long actor, long out);
    public static native void setGlobalPose0(long actor, long pose, boolean autowake);
    public static native void setGlobalPose1(long actor, float px, float py, float pz, float qx, float qy, float qz,
                                             float qw, boolean autowake);
    public static native void setGlobalPosePosition(long actor, float x, float y, float z, boolean autowake);
    public static native void setGlobalPoseOrientationQuat(long actor, float qx, float qy, float qz, float qw,
                                                           boolean autowake);
    public static native boolean attachShape(long actor, long shape);
    public static native void detachShape(long actor, long shape, boolean wakeOnLostTouch);
    public static native int getNbShapes(long actor);
    public static native int getShapes(long actor, long buffer, int bufferSize, int startIndex);
    public static native int getNbConstraints(long actor);
    public static native int getConstraints(long actor, long buffer, int bufferSize, int startIndex);
    public static native long createExclusiveShape0(long actor, long geometry, long material, byte flags);
    public static native long createExclusiveShape1(long actor, long geometry, long materials, int count, byte flags);
    public static native long createExclusiveShapeWithSettings0(long actor, long geometry, float scale, long material,
                                                                byte flags, float contactOffset, float restOffset,
                                                                long userData);
    public static native long createExclusiveShapeWithSettings1(long actor, long geometry, float scale,
                                                                long materials, int count, byte flags,
                                                                float contactOffset, float restOffset, long userData);
}
