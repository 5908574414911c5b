package zorvak.physics.physx;

/**
 * Cooking: the parameters (68 bytes) and the convex mesh (80), height field
 * (48) and triangle mesh (72) descriptors laid out in native memory, cooked
 * into streams or directly into meshes. Descriptors keep the data addresses:
 * the arrays must live until cooking has finished.
 */
public final class PxnCooking {
    private PxnCooking() {}

    public static native int[] getStaticVars();
    public static native int[] getParamsOffsets();
    public static native void setParamsToDefaults(long params, float length, float speed);
    public static native long createCooking(int version, long foundation, long params);
    public static native void release(long cooking);
    public static native long getParams(long cooking);
    public static native void setParams(long cooking, long params);
    public static native boolean platformMismatch(long cooking);
    public static native void setConvexMeshDesc(long desc, long points, int pointsStride, int pointsCount,
                                                long polygons, int polygonsStride, int polygonsCount, long indices,
                                                int indicesStride, int indicesCount, short flags, short vertexLimit,
                                                short quantizedCount);
    public static native void setHeightFieldDesc(long desc, byte format, long samples, int samplesStride,
                                                 int nbColumns, int nbRows, float thickness,
                                                 float convexEdgeThreshold, short flags);
    public static native void setTriangleMeshDesc(long desc, long points, int pointsStride, int pointsCount,
                                                  long triangles, int trianglesStride, int trianglesCount,
                                                  long materialIndices, int materialIndicesStride, short flags);
    public static native boolean validateConvexMesh(long cooking, long desc);
    public static native boolean validateTriangleMesh(long cooking, long desc);
    public static native boolean cookConvexMesh(long cooking, long desc, long outputStream);
    public static native boolean cookTriangleMesh(long cooking, long desc, long outputStream);
    public static native boolean cookHeightField(long cooking, long desc, long outputStream);
    public static native long createConvexMesh(long cooking, long desc, long insertionCallback);
    public static native long createTriangleMesh(long cooking, long desc, long insertionCallback);
    public static native long createHeightField(long cooking, long desc, long insertionCallback);
}
