package zorvak.physics.physx;

/** Mass, inertia, velocities, forces and body flags of every moving rigid actor. */
public final class PxnRigidBody {
    private PxnRigidBody() {}

    public static native float getMass(long body);
    public static native float getInvMass(long body);
    public static native float getMinCCDAdvanceCoefficient(long body);
    public static native float getMaxDepenetrationVelocity(long body);
    public static native float getMaxContactImpulse(long body);
    public static native void setMass(long body, float value);
    public static native void setMinCCDAdvanceCoefficient(long body, float value);
    public static native void setMaxDepenetrationVelocity(long body, float value);
    public static native void setMaxContactImpulse(long body, float value);
    public static native void getCMassLocalPose(long body, long out);
    public static native void setCMassLocalPose0(long body, long pose);
    public static native void setCMassLocalPose1(long body, float px, float py, float pz, float qx, float qy,
                                                 float qz, float qw);
    public static native void getMassSpaceInertiaTensor(long body, long out);
    public static native void getMassSpaceInvInertiaTensor(long body, long out);
    public static native void setMassSpaceInertiaTensor0(long body, long inertia);
    public static native void setMassSpaceInertiaTensor1(long body, float x, float y, float z);
    public static native void getLinearVelocity(long body, long out);
    public static native void getAngularVelocity(long body, long out);
    public static native void setLinearVelocity(long body, float x, float y, float z, boolean autowake);
    public static native void setAngularVelocity(long body, float x, float y, float z, boolean autowake);
    public static native void addForce(long body, float x, float y, float z, int mode, boolean autowake);
    public static native void addTorque(long body, float x, float y, float z, int mode, boolean autowake);
    public static native void clearForce(long body, int mode);
    public static native void clearTorque(long body, int mode);
    public static native int getRigidBodyFlags(long body);
    public static native void setRigidBodyFlags(long body, byte flags);
    public static native void setRigidBodyFlag(long body, byte flag, boolean value);
    public static native boolean updateMassAndInertia0(long body, float density, long centre,
                                                       boolean includeNonSimShapes);
    public static native boolean updateMassAndInertia1(long body, float density, float cx, float cy, float cz,
                                                       boolean includeNonSimShapes);
    public static native boolean updateMassAndInertia2(long body, long densities, int count, long centre,
                                                       boolean includeNonSimShapes);
    public static native boolean updateMassAndInertia3(long body, long densities, int count, float cx, float cy,
                                                       float cz, boolean includeNonSimShapes);
    public static native boolean setMassAndUpdateInertia0(long body, float mass, long centre,
                                                          boolean includeNonSimShapes);
    public static native boolean setMassAndUpdateInertia1(long body, float mass, float cx, float cy, float cz,
                                                          boolean includeNonSimShapes);
    public static native boolean setMassAndUpdateInertia2(long body, long masses, int count, long centre,
                                                          boolean includeNonSimShapes);
    public static native boolean setMassAndUpdateInertia3(long body, long masses, int count, float cx, float cy,
                                                          float cz, boolean includeNonSimShapes);
    public static native void addForceAtPos(long body, float fx, float fy, float fz, float px, float py, float pz,
                                            int mode, boolean wakeup);
    public static native void addForceAtLocalPos(long body, float fx, float fy, float fz, float px, float py,
                                                 float pz, int mode, boolean wakeup);
    public static native void addLocalForceAtPos(long body, float fx, float fy, float fz, float px, float py,
                                                 float pz, int mode, boolean wakeup);
    public static native void addLocalForceAtLocalPos(long body, float fx, float fy, float fz, float px, float py,
                                                      float pz, int mode, boolean wakeup);
}
