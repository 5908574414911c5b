package natives;

import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class DensityGridTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    @Test
    void mallocSetFreeAndFreeZero() {
        long g = DensityGrid.mallocGrid();
        assertNotEquals(0L, g);
        DensityGrid.setGrid(g, 1, 2, 3, 4, 5, 0, 2, 3, 4, 3, 3, 3, 0);
        // A second set replaces the first.
        DensityGrid.setGrid(g, 10, 20, 30, 40, 50, 60, 8, 9, 10, 9, 9, 9, 9);
        DensityGrid.freeGrid(g);
        DensityGrid.freeGrid(0);
        long[] many = new long[64];
        for (int i = 0; i < many.length; i++) many[i] = DensityGrid.mallocGrid();
        for (long m : many) DensityGrid.freeGrid(m);
    }
}
