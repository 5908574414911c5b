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

    // The kinds' own natives; each takes a joint of its kind. Limit records
    // begin with restitution, bounce threshold, stiffness, damping and contact
    // distance (bytes 0 to 16), then the value (20), upper and lower, or the y
    // and z angles (20, 24). A D6 drive is stiffness, damping, force limit and
    // the flag word (16 bytes).
    public static native long distance_getConcreteTypeName(long joint);
    public static native float distance_getDistance(long joint);
    public static native void distance_setMinDistance(long joint, float distance);
    public static native float distance_getMinDistance(long joint);
    public static native void distance_setMaxDistance(long joint, float distance);
    public static native float distance_getMaxDistance(long joint);
    public static native void distance_setTolerance(long joint, float tolerance);
    public static native float distance_getTolerance(long joint);
    public static native void distance_setStiffness(long joint, float stiffness);
    public static native float distance_getStiffness(long joint);
    public static native void distance_setDamping(long joint, float damping);
    public static native float distance_getDamping(long joint);
    public static native void distance_setDistanceJointFlags(long joint, int flags);
    public static native void distance_setDistanceJointFlag(long joint, short flag, boolean value);
    public static native int distance_getDistanceJointFlags(long joint);

    public static native long fixed_getConcreteTypeName(long joint);
    public static native void fixed_setProjectionLinearTolerance(long joint, float tolerance);
    public static native float fixed_getProjectionLinearTolerance(long joint);
    public static native void fixed_setProjectionAngularTolerance(long joint, float tolerance);
    public static native float fixed_getProjectionAngularTolerance(long joint);

    public static native long prismatic_getConcreteTypeName(long joint);
    public static native float prismatic_getPosition(long joint);
    public static native float prismatic_getVelocity(long joint);
    public static native void prismatic_setLimit(long joint, long limit);
    public static native void prismatic_getLimit(long joint, long out);
    public static native void prismatic_setPrismaticJointFlags(long joint, int flags);
    public static native void prismatic_setPrismaticJointFlag(long joint, short flag, boolean value);
    public static native int prismatic_getPrismaticJointFlags(long joint);
    public static native void prismatic_setProjectionLinearTolerance(long joint, float tolerance);
    public static native float prismatic_getProjectionLinearTolerance(long joint);
    public static native void prismatic_setProjectionAngularTolerance(long joint, float tolerance);
    public static native float prismatic_getProjectionAngularTolerance(long joint);

    public static native long revolute_getConcreteTypeName(long joint);
    public static native float revolute_getAngle(long joint);
    public static native float revolute_getVelocity(long joint);
    public static native void revolute_setLimit(long joint, long limit);
    public static native void revolute_getLimit(long joint, long out);
    public static native void revolute_setDriveVelocity(long joint, float velocity);
    public static native float revolute_getDriveVelocity(long joint);
    public static native void revolute_setDriveForceLimit(long joint, float limit);
    public static native float revolute_getDriveForceLimit(long joint);
    public static native void revolute_setDriveGearRatio(long joint, float ratio);
    public static native float revolute_getDriveGearRatio(long joint);
    public static native void revolute_setRevoluteJointFlags(long joint, int flags);
    public static native void revolute_setRevoluteJointFlag(long joint, short flag, boolean value);
    public static native int revolute_getRevoluteJointFlags(long joint);
    public static native void revolute_setProjectionLinearTolerance(long joint, float tolerance);
    public static native float revolute_getProjectionLinearTolerance(long joint);
    public static native void revolute_setProjectionAngularTolerance(long joint, float tolerance);
    public static native float revolute_getProjectionAngularTolerance(long joint);

    public static native long spherical_getConcreteTypeName(long joint);
    public static native void spherical_getLimitCone(long joint, long out);
    public static native void spherical_setLimitCone(long joint, long limit);
    public static native void spherical_setSphericalJointFlags(long joint, int flags);
    public static native void spherical_setSphericalJointFlag(long joint, short flag, boolean value);
    public static native int spherical_getSphericalJointFlags(long joint);
    public static native void spherical_setProjectionLinearTolerance(long joint, float tolerance);
    public static native float spherical_getProjectionLinearTolerance(long joint);

    public static native long d6_getConcreteTypeName(long joint);
    public static native void d6_setMotion(long joint, int axis, int motion);
    public static native int d6_getMotion(long joint, int axis);
    public static native float d6_getTwist(long joint);
    public static native float d6_getSwingYAngle(long joint);
    public static native float d6_getSwingZAngle(long joint);
    public static native void d6_setLinearLimit0(long joint, long limit);
    public static native void d6_setLinearLimit1(long joint, float value, float contactDistance, float bounceThreshold,
                                                 float restitution, float stiffness, float damping);
    public static native void d6_getLinearLimit(long joint, long out);
    public static native void d6_setTwistLimit0(long joint, long limit);
    public static native void d6_setTwistLimit1(long joint, float lower, float upper, float contactDistance,
                                                float bounceThreshold, float restitution, float stiffness,
                                                float damping);
    public static native void d6_getTwistLimit(long joint, long out);
    public static native void d6_setSwingLimit0(long joint, long limit);
    public static native void d6_setSwingLimit1(long joint, float yAngle, float zAngle, float contactDistance,
                                                float bounceThreshold, float restitution, float stiffness,
                                                float damping);
    public static native void d6_getSwingLimit(long joint, long out);
    public static native void d6_setDrive0(long joint, int index, long drive);
    public static native void d6_setDrive1(long joint, int index, float stiffness, float damping, float forceLimit,
                                           boolean isAcceleration);
    public static native void d6_getDrive(long joint, int index, long out);
    public static native void d6_setDrivePosition(long joint, long pose);
    public static native void d6_getDrivePosition(long joint, long out);
    public static native void d6_setDriveVelocity0(long joint, long linear, long angular);
    public static native void d6_setDriveVelocity1(long joint, float lx, float ly, float lz, float ax, float ay,
                                                   float az);
    public static native void d6_getDriveVelocity(long joint, long linearOut, long angularOut);
    public static native void d6_setProjectionLinearTolerance(long joint, float tolerance);
    public static native float d6_getProjectionLinearTolerance(long joint);
    public static native void d6_setProjectionAngularTolerance(long joint, float tolerance);
    public static native float d6_getProjectionAngularTolerance(long joint);
}
