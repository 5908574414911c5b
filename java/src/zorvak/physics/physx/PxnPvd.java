package zorvak.physics.physx;

/** The visual-debugger connection and its socket transport. */
public final class PxnPvd {
    private PxnPvd() {}

    public static native long createPvd(long foundation);
    public static native long createDefaultPvdTransport(long host, int port, int timeoutMilliseconds);
    public static native boolean connect(long pvd, long transport, byte instrumentationFlags);
    public static native boolean isConnected(long pvd, boolean useCachedStatus);
    public static native void disconnect(long pvd);
    public static native long getTransport(long pvd);
    public static native int getInstrumentationFlags(long pvd);
    public static native void release(long pvd);
    public static native void releasePvdTransport(long transport);
}
