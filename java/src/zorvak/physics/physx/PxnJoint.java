package zorvak.physics.physx;

/**
 * Joints: what every kind shares, the creation of the six kinds from two
 * actors (0 is the world) and their local frames, and the casts between them.
 */
public final class PxnJoint {
    private PxnJoint() {}

    public static native int offsetof_userData();
    public static native void release(long joint);
    public static native void setActors(long joint, long actor0, long actor1);
    public static native void getActors(long joint, long actor0Out, long actor1Out);
    public static native void setLocalPose0(long joint, int actor, long pose);
    public static native void setLocalPose1(long joint, int actor, float px, float py, float pz, float qx, float qy,
                                            float qz, float qw);
    public static native void getLocalPose(long joint, int actor, long out);
    public static native void getRelativeTransform(long joint, long out);
    public static native void getRelativeLinearVelocity(long joint, long out);
    public static native void getRelativeAngularVelocity(long joint, long out);
    public static native void setBreakForce(long joint, float force, float torque);
    public static native void getBreakForce(long joint, long forceOut, long torqueOut);
    public static native void setConstraintFlags(long joint, int flags);
    public static native void setConstraintFlag(long joint, short flag, boolean value);
    public static native int getConstraintFlags(long joint);
    public static native void setInvMassScale0(long joint, float scale);
    public static native float getInvMassScale0(long joint);
    public static native void setInvMassScale1(long joint, float scale);
    public static native float getInvMassScale1(long joint);
    public static native long getConstraint(long joint);
    public static native void setName(long joint, long name);
    public static native long getName(long joint);
    public static native long getScene(long joint);

    public static native long createDistanceJoint0(long physics, long actor0, long frame0, long actor1, long frame1);
    public static native long createDistanceJoint1(long physics, long actor0, float px0, float py0, float pz0, float qx0,
                                              float qy0, float qz0, float qw0, long actor1, float px1, float py1,
                                              float pz1, float qx1, float qy1, float qz1, float qw1);
    public static native long createFixedJoint0(long physics, long actor0, long frame0, long actor1, long frame1);
    public static native long createFixedJoint1(long physics, long actor0, float px0, float py0, float pz0, float qx0,
                                              float qy0, float qz0, float qw0, long actor1, float px1, float py1,
                                              float pz1, float qx1, float qy1, float qz1, float qw1);
    public static native long createPrismaticJoint0(long physics, long actor0, long frame0, long actor1, long frame1);
    public static native long createPrismaticJoint1(long physics, long actor0, float px0, float py0, float pz0, float qx0,
                                              float qy0, float qz0, float qw0, long actor1, float px1, float py1,
                                              float pz1, float qx1, float qy1, float qz1, float qw1);
    public static native long createRevoluteJoint0(long physics, long actor0, long frame0, long actor1, long frame1);
    public static native long createRevoluteJoint1(long physics, long actor0, float px0, float py0, float pz0, float qx0,
                                              float qy0, float qz0, float qw0, long actor1, float px1, float py1,
                                              float pz1, float qx1, float qy1, float qz1, float qw1);
    public static native long createSphericalJoint0(long physics, long actor0, long frame0, long actor1, long frame1);
    public static native long createSphericalJoint1(long physics, long actor0, float px0, float py0, float pz0, float qx0,
                                              float qy0, float qz0, float qw0, long actor1, float px1, float py1,
                                              float pz1, float qx1, float qy1, float qz1, float qw1);
    public static native long createD6Joint0(long physics, long actor0, long frame0, long actor1, long frame1);
    public static native long createD6Joint1(long physics, long actor0, float px0, float py0, float pz0, float qx0,
                                              float qy0, float qz0, float qw0, long actor1, float px1, float py1,
                                              float pz1, float qx1, float qy1, float qz1, float qw1);

    public static native long downcastJointToDistanceJoint(long joint);
    public static native long downcastJointToFixedJoint(long joint);
    public static native long downcastJointToPrismaticJoint(long joint);
    public static native long downcastJointToRevoluteJoint(long joint);
    public static native long downcastJointToSphericalJoint(long joint);
    public static native long downcastJointToD6Joint(long joint);
    public static native long upcastDistanceJointToJoint(long joint);
    public static native long upcastFixedJointToJoint(long joint);
    public static native long upcastPrismaticJointToJoint(long joint);
    public static native long upcastRevoluteJointToJoint(long joint);
    public static native long upcastSphericalJointToJoint(long joint);
    public static native long upcastD6JointToJoint(long joint);
}
