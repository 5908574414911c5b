package zorvak.physics.physx;

/**
 * The callback bridge. The SDK's error and contact-modification reports reach
 * the static methods below once {@link #registerStaticJavaCallbacks} has run;
 * they pass them on to {@link #callbacks} when one is set. Also the hit
 * buffers of scene queries: one blocking hit inline, a touch array of the
 * capacity asked for, read by address (raycast and sweep hits 64 bytes,
 * overlap hits 32).
 */
public final class PhysXUtil {
    private PhysXUtil() {}

    /** Receives the static callbacks; every address is valid only during the call. */
    public interface Callbacks {
        void reportError(int code, long message, long file, int line);
        void onContactModify(long pairs, int count);
        void onCcdContactModify(long pairs, int count);
    }

    public static volatile Callbacks callbacks;

    public static native void registerStaticJavaCallbacks();
    public static native void deregisterStaticJavaCallbacks();
    public static native long getStaticJavaErrorCallback();
    public static native long getStaticJavaContactModifyCallback();
    public static native long getStaticJavaCcdContactModifyCallback();
    public static native long getBulletLikeSimulationFilterShader();
    public static native long createJavaDeletionListener(Object listener);
    public static native void deleteJavaDeletionListener(long listener);

    public static native long createRaycastBuffer(int maxTouches);
    public static native long createSweepBuffer(int maxTouches);
    public static native long createOverlapBuffer(int maxTouches);
    public static native void deleteRaycastCallback(long buffer);
    public static native void deleteSweepCallback(long buffer);
    public static native void deleteOverlapCallback(long buffer);
    public static native long getRaycastCallbackBlockHandle(long buffer);
    public static native long getSweepCallbackBlockHandle(long buffer);
    public static native long getOverlapCallbackBlockHandle(long buffer);
    public static native long getRaycastCallbackTouchesHandle(long buffer);
    public static native long getSweepCallbackTouchesHandle(long buffer);
    public static native long getOverlapCallbackTouchesHandle(long buffer);
    public static native int getRaycastCallbackTouchesCount(long buffer);
    public static native int getSweepCallbackTouchesCount(long buffer);
    public static native int getOverlapCallbackTouchesCount(long buffer);

    static void reportError(int code, long message, long file, int line) {
        Callbacks c = callbacks;
        if (c != null) c.reportError(code, message, file, line);
    }

    static void onContactModify(long pairs, int count) {
        Callbacks c = callbacks;
        if (c != null) c.onContactModify(pairs, count);
    }

    static void onCcdContactModify(long pairs, int count) {
        Callbacks c = callbacks;
        if (c != null) c.onCcdContactModify(pairs, count);
    }
}
