package zorvak.physics.physx;

/** The physics object: factory of actors, materials, aggregates, meshes and scenes, and the deletion listeners. */
public final class PxnPhysics {
    private PxnPhysics() {}

    public static native void release(long physics);
    public static native long getFoundation(long physics);
    public static native long getPhysicsInsertionCallback(long physics);
    public static native long createScene(long physics, long sceneDesc);
    public static native int getNbScenes(long physics);
    public static native int getNbShapes(long physics);
    public static native int getNbMaterials(long physics);
    public static native int getNbTriangleMeshes(long physics);
    public static native int getNbConvexMeshes(long physics);
    public static native int getNbHeightFields(long physics);
    public static native int getScenes(long physics, long buffer, int bufferSize, int startIndex);
    public static native int getShapes(long physics, long buffer, int bufferSize, int startIndex);
    public static native int getMaterials(long physics, long buffer, int bufferSize, int startIndex);
    public static native int getTriangleMeshes(long physics, long buffer, int bufferSize, int startIndex);
    public static native int getConvexMeshes(long physics, long buffer, int bufferSize, int startIndex);
    public static native int getHeightFields(long physics, long buffer, int bufferSize, int startIndex);
    public static native long createRigidStatic0(long physics, long pose);
    public static native long createRigidDynamic0(long physics, long pose);
    public static native long createRigidStatic1(long physics, float px, float py, float pz,
                                                 float qx, float qy, float qz, float qw);
    public static native long createRigidDynamic1(long physics, float px, float py, float pz,
                                                  float qx, float qy, float qz, float qw);
    public static native long createRigidStaticWithSettings(long physics, float px, float py, float pz,
                                                            float qx, float qy, float qz, float qw,
                                                            byte actorFlags, long userData);
    public static native long createRigidDynamicWithSettings(long physics, float px, float py, float pz,
                                                             float qx, float qy, float qz, float qw,
                                                             byte actorFlags, byte rigidBodyFlags, float mass,
                                                             float linearDamping, float angularDamping,
                                                             float maxAngularVelocity, float sleepThreshold,
                                                             float wakeCounter, long userData);
    public static native long createAggregate(long physics, int maxSize, boolean enableSelfCollision);
    public static native long createArticulation(long physics);
    public static native long createMaterial(long physics, float staticFriction, float dynamicFriction,
                                             float restitution);
    public static native long createPruningStructure(long physics, long actors, int count);
    public static native long createConstraint(long physics, long actor0, long actor1, long connector,
                                               long shaders, int dataSize);
    public static native long createTriangleMesh(long physics, long stream);
    public static native long createConvexMesh(long physics, long stream);
    public static native long createHeightField(long physics, long stream);
    public static native void registerDeletionListener(long physics, long listener, byte deletionEvents,
                                                       boolean restrictedObjectSet);
    public static native void unregisterDeletionListener(long physics, long listener);
    public static native void registerDeletionListenerObjects(long physics, long listener, long objects, int count);
    public static native void unregisterDeletionListenerObjects(long physics, long listener, long objects, int count);
    public static native void registerDeletionListenerObject(long physics, long listener, long object);
    public static native void unregisterDeletionListenerObject(long physics, long listener, long object);
}
