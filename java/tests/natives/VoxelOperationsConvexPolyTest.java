package natives;

import org.junit.jupiter.api.Test;

class VoxelOperationsConvexPolyTest {
    @Test
    void placeholder() {}
}
