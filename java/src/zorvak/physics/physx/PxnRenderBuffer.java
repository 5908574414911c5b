package zorvak.physics.physx;

/** The debug visualisation buffer of a scene (PxnScene.getRenderBuffer). */
public final class PxnRenderBuffer {
    private PxnRenderBuffer() {}

    public static native int getNbPoints(long buffer);
    public static native long getPoints(long buffer);
    public static native int getNbLines(long buffer);
    public static native long getLines(long buffer);
    public static native int getNbTriangles(long buffer);
    public static native long getTriangles(long buffer);
    public static native int getNbTexts(long buffer);
    public static native long getTexts(long buffer);
    public static native void append(long buffer, long other);
    public static native void clear(long buffer);
}
