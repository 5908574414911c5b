package zorvak.physics.physx;

/** The SDK's constraint object, which every joint owns and PxnPhysics.createConstraint also makes. */
public final class PxnConstraint {
    private PxnConstraint() {}

    public static native int sizeof();
    public static native void release(long constraint);
    public static native void markDirty(long constraint);
    public static native long getConcreteTypeName(long constraint);
    public static native long getScene(long constraint);
    public static native void getActors(long constraint, long actor0Out, long actor1Out);
    public static native void setActors(long constraint, long actor0, long actor1);
    public static native int getFlags(long constraint);
    public static native void setFlags(long constraint, int flags);
    public static native void setFlag(long constraint, short flag, boolean value);
    public static native void getForce(long constraint, long linearOut, long angularOut);
    public static native boolean isValid(long constraint);
    public static native void setBreakForce(long constraint, float linear, float angular);
    public static native void getBreakForce(long constraint, long linearOut, long angularOut);
    public static native void setMinResponseThreshold(long constraint, float threshold);
    public static native float getMinResponseThreshold(long constraint);
    public static native long getExternalReference(long constraint, long typeIdOut);
    public static native void setConstraintFunctions(long constraint, long connector, long shaders);
}
