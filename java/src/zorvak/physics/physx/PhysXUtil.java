package zorvak.physics.physx;

/**
 * The callback bridge. The SDK's error and contact-modification reports reach
 * the static methods below once {@link #registerStaticJavaCallbacks} has run;
 * they pass them on to {@link #callbacks} when one is set.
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
