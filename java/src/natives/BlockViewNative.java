package natives;

/**
 * Block views over chunk records, placed in one of the 16 meshing contexts.
 * Views of one context are destroyed in reverse order of creation.
 */
public final class BlockViewNative {
    private BlockViewNative() {}

    /** kind 0 air, 1 level of detail 0, 2 full (condensed) core. */
    public static native long createCore(int contextIndex, long megaChunk, int kind);

    /** kind 0 air, 1 level of detail 0, 2 coarse. */
    public static native long createFace(int contextIndex, long megaChunkFace, int kind);

    public static native long createEdge(int contextIndex, long megaChunkEdge, int kind);

    public static native long createCorner(int contextIndex, long megaChunkCorner, int kind);

    public static native void destroy(int contextIndex, long view);

    public static native void writeToGrid(long view, long grid);

    public static native int getDensityScale(long view);

    public static native void computeBlockIdsAndDensitiesFromPadded(int width, int height, int depth,
                                                                    short solidDensity, long blocksPadded,
                                                                    long densitiesPadded, long blocks,
                                                                    long densities);
}
