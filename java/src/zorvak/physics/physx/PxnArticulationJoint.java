package zorvak.physics.physx;

/** The joint by which an articulation link hangs from its parent; the limit getters pack two floats into a long. */
public final class PxnArticulationJoint {
    private PxnArticulationJoint() {}

    public static native long getConcreteTypeName(long joint);
    public static native void getParentPose(long joint, long out);
    public static native void getChildPose(long joint, long out);
    public static native void setParentPose0(long joint, long pose);
    public static native void setChildPose0(long joint, long pose);
    public static native void setParentPose1(long joint, float px, float py, float pz, float qx, float qy, float qz, float qw);
    public static native void setChildPose1(long joint, float px, float py, float pz, float qx, float qy, float qz, float qw);
    public static native void getTargetOrientation(long joint, long out);
    public static native void setTargetOrientation0(long joint, long orientation);
    public static native void setTargetOrientation1(long joint, float qx, float qy, float qz, float qw);
    public static native void getTargetVelocity(long joint, long out);
    public static native void setTargetVelocity0(long joint, long velocity);
    public static native void setTargetVelocity1(long joint, float x, float y, float z);
    public static native int getDriveType(long joint);
    public static native void setDriveType(long joint, int type);
    public static native float getStiffness(long joint);
    public static native float getDamping(long joint);
    public static native float getInternalCompliance(long joint);
    public static native float getExternalCompliance(long joint);
    public static native float getTangentialStiffness(long joint);
    public static native float getTangentialDamping(long joint);
    public static native float getSwingLimitContactDistance(long joint);
    public static native float getTwistLimitContactDistance(long joint);
    public static native void setStiffness(long joint, float value);
    public static native void setDamping(long joint, float value);
    public static native void setInternalCompliance(long joint, float value);
    public static native void setExternalCompliance(long joint, float value);
    public static native void setTangentialStiffness(long joint, float value);
    public static native void setTangentialDamping(long joint, float value);
    public static native void setSwingLimitContactDistance(long joint, float value);
    public static native void setTwistLimitContactDistance(long joint, float value);
    public static native long getSwingLimit(long joint);
    public static native void setSwingLimit(long joint, float zLimit, float yLimit);
    public static native long getTwistLimit(long joint);
    public static native void setTwistLimit(long joint, float lower, float upper);
    public static native boolean getSwingLimitEnabled(long joint);
    public static native boolean getTwistLimitEnabled(long joint);
    public static native void setSwingLimitEnabled(long joint, boolean enabled);
    public static native void setTwistLimitEnabled(long joint, boolean enabled);
}
