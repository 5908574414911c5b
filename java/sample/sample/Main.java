package sample;

import natives.DensityGrid;

/** A small application: loads the voxel library, creates a grid record and frees it. */
public final class Main {
    public static void main(String[] args) {
        System.loadLibrary("OstremarNative_x64");
        System.out.println("loaded OstremarNative_x64");
        long grid = DensityGrid.mallocGrid();
        System.out.printf("created DensityGrid record at 0x%x%n", grid);
        DensityGrid.setGrid(grid, 0, 0, 0, 0, 0, 0, 32, 32, 32, 32, 32, 32, 0);
        System.out.println("set it to 32 x 32 x 32 cells");
        DensityGrid.freeGrid(grid);
        System.out.println("freed it");
    }
}
