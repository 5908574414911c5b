package zorvak.physics.physx;

/** The SDK foundation: allocator and error reporting. */
public final class PxnFoundation {
    private PxnFoundation() {}

    public static native long createFoundation(int version, long allocator, long errorCallback);
    public static native void release(long foundation);
    public static native long getErrorCallback(long foundation);
    public static native long getAllocatorCallback(long foundation);
    public static native void setErrorLevel(long foundation, int mask);
    public static native int getErrorLevel(long foundation);
    public static native boolean getReportAllocationNames(long foundation);
    public static native void setReportAllocationNames(long foundation, boolean value);
}
