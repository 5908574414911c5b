package natives;

/** The block-priority table and the meshing contexts' invalidation flags. */
public final class MeshingCommonNative {
    private MeshingCommonNative() {}

    /** Address of 256 int32 block priorities, indexed by block id, read by the coarse views. */
    public static native long getNativeBlockProviderBlockArrayLoc();

    /** Sets the context's flag; returns its previous value. */
    public static native boolean invalidateContext(int contextIndex);

    /** Clears the context's flag; returns whether it was set. */
    public static native boolean consumeContextInvalidation(int contextIndex);
}
