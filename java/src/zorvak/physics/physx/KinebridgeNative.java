package zorvak.physics.physx;

/** Default callbacks, dispatcher, streams, transforms, geometry objects, the physics object and the actor casts. */
public final class KinebridgeNative {
    private KinebridgeNative() {}

    public static native long getProfilerCallback();
    public static native long createDefaultAllocator();
    public static native void deleteAllocatorCallback(long allocator);
    public static native long createDefaultErrorCallback();
    public static native void deleteErrorCallback(long callback);
    public static native long createDefaultCpuDispatcher(int numThreads, long affinityMasks);
    public static native void releaseDefaultCpuDispatcher(long dispatcher);
    public static native long createPhysics(int version, long foundation, float length, float speed,
                                            boolean trackOutstandingAllocations, long pvd);
    public static native long createDefaultFileOutputStream(long name);
    public static native long createDefaultFileInputData(long name);
    public static native long createDefaultMemoryOutputStream(long allocator);
    public static native long createDefaultMemoryInputData(long data, int length);
    public static native void deleteInputStream(long stream);
    public static native void deleteOutputStream(long stream);
    public static native long createTransform();
    public static native void deleteTransform(long transform);
    public static native long createGeometrySphere(float radius);
    public static native long createGeometryPlane();
    public static native long createGeometryCapsule(float radius, float halfHeight);
    public static native long createGeometryBox(float hx, float hy, float hz);
    public static native long createGeometryConvexMesh0(long mesh, long scale, byte meshFlags);
    public static native long createGeometryConvexMesh1(long mesh, float scale, byte meshFlags);
    public static native long createGeometryTriangleMesh0(long mesh, long scale, byte meshFlags);
    public static native long createGeometryTriangleMesh1(long mesh, float scale, byte meshFlags);
    public static native long createGeometryHeightField(long heightField, byte flags, float heightScale, float rowScale,
                                                        float columnScale);
    public static native int getGeometryType(long geometry);
    public static native void deleteGeometry(long geometry);
    public static native long upcastRigidActorToActor(long object);
    public static native long upcastRigidBodyToActor(long object);
    public static native long upcastRigidBodyToRigidActor(long object);
    public static native long upcastRigidDynamicToActor(long object);
    public static native long upcastRigidDynamicToRigidActor(long object);
    public static native long upcastRigidDynamicToRigidBody(long object);
    public static native long upcastRigidStaticToActor(long object);
    public static native long upcastRigidStaticToRigidActor(long object);
    public static native long downcastActorToRigidActor(long object);
    public static native long downcastActorToRigidBody(long object);
    public static native long downcastActorToRigidDynamic(long object);
    public static native long downcastActorToRigidStatic(long object);
    public static native long downcastRigidActorToRigidBody(long object);
    public static native long downcastRigidActorToRigidDynamic(long object);
    public static native long downcastRigidActorToRigidStatic(long object);
    public static native long downcastRigidBodyToRigidDynamic(long object);
}
