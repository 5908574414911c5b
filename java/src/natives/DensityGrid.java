package natives;

/** The native record describing a block of voxel cells and the Java arrays it points at. */
public final class DensityGrid {
    private DensityGrid() {}

    public static native long mallocGrid();

    public static native void freeGrid(long grid);

    public static native void setGrid(long grid, long pDensities, long pNormalsX, long pNormalsY, long pNormalsZ,
                                      long pBlockIds, long pColors, int width, int height, int depth,
                                      int densitiesStride, int normalsStride, int blockIdsStride, int colorsStride);
}
