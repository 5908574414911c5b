package zorvak.physics.physx;

/** The native scene descriptor: its size, field offsets, defaults and validity. */
public final class PxnSceneDesc {
    private PxnSceneDesc() {}

    public static native int sizeof();
    public static native int[] getOffsets();
    public static native void setToDefault(long desc, float length, float speed);
    public static native boolean isValid(long desc);
}
