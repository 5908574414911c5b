package zorvak.physics.physx;

/** Friction, restitution, combine modes and flags of a material. */
public final class PxnMaterial {
    private PxnMaterial() {}

    public static native int offsetof_userData();
    public static native void release(long material);
    public static native void acquireReference(long material);
    public static native int getReferenceCount(long material);
    public static native long getConcreteTypeName(long material);
    public static native float getStaticFriction(long material);
    public static native float getDynamicFriction(long material);
    public static native float getRestitution(long material);
    public static native void setStaticFriction(long material, float value);
    public static native void setDynamicFriction(long material, float value);
    public static native void setRestitution(long material, float value);
    public static native int getFlags(long material);
    public static native void setFlags(long material, short flags);
    public static native void setFlag(long material, short flag, boolean value);
    public static native int getFrictionCombineMode(long material);
    public static native int getRestitutionCombineMode(long material);
    public static native void setFrictionCombineMode(long material, byte mode);
    public static native void setRestitutionCombineMode(long material, byte mode);
}
