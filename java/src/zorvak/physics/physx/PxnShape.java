package zorvak.physics.physx;

/** Geometry, local pose, filter data, materials, offsets, flags and name of a shape. */
public final class PxnShape {
    private PxnShape() {}

    public static native int sizeof();
    public static native int offsetof_userData();
    public static native void release(long shape);
    public static native void acquireReference(long shape);
    public static native long getConcreteTypeName(long shape);
    public static native int getGeometryType(long shape);
    public static native void setGeometry(long shape, long geometry);
    public static native void getGeometry(long shape, long out);
    public static native boolean getBoxGeometry(long shape, long out);
    public static native boolean getSphereGeometry(long shape, long out);
    public static native boolean getCapsuleGeometry(long shape, long out);
    public static native boolean getPlaneGeometry(long shape, long out);
    public static native boolean getConvexMeshGeometry(long shape, long out);
    public static native boolean getTriangleMeshGeometry(long shape, long out);
    public static native boolean getHeightFieldGeometry(long shape, long out);
    public static native long getActor(long shape);
    public static native void getLocalPose(long shape, long out);
    public static native void setLocalPose0(long shape, long pose);
    public static native void setLocalPose1(long shape, float px, float py, float pz, float qx, float qy, float qz,
                                            float qw);
    public static native void setLocalPosePosition(long shape, float x, float y, float z);
    public static native void setLocalPoseOrientationQuat(long shape, float qx, float qy, float qz, float qw);
    public static native void getSimulationFilterData(long shape, long out);
    public static native void setSimulationFilterData0(long shape, long data);
    public static native void setQueryFilterData0(long shape, long data);
    public static native void setSimulationFilterData1(long shape, int word0, int word1, int word2, int word3);
    public static native void setQueryFilterData1(long shape, int word0, int word1, int word2, int word3);
    public static native int getNbMaterials(long shape);
    public static native int getMaterials(long shape, long buffer, int bufferSize, int startIndex);
    public static native void setMaterials(long shape, long materials, int count);
    public static native void setMaterial(long shape, long material);
    public static native float getContactOffset(long shape);
    public static native float getRestOffset(long shape);
    public static native void setContactOffset(long shape, float value);
    public static native void setRestOffset(long shape, float value);
    public static native int getFlags(long shape);
    public static native void setFlags(long shape, byte flags);
    public static native void setFlag(long shape, byte flag, boolean value);
    public static native boolean isExclusive(long shape);
    public static native long getName(long shape);
    public static native void setName(long shape, long name);

    // The shape placed in the world by the given actor (its global pose composed with the shape's local pose).
    public static native void getGlobalPose(long shape, long actor, long out);
    public static native int raycast(long shape, long actor, float ox, float oy, float oz, float dx, float dy,
                                     float dz, float maxDist, short hitFlags, int maxHits, long hits);
    public static native boolean overlap0(long shape, long actor, long other, long otherPose);
    public static native boolean overlap1(long shape, long actor, long other, float px, float py, float pz, float qx,
                                          float qy, float qz, float qw);
    public static native boolean sweep(long shape, long actor, float dx, float dy, float dz, float maxDist,
                                       long swept, long sweptPose, long hit, short hitFlags);
    public static native void getWorldBounds(long shape, long actor, float inflation, long out);
}
