package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

class PxnGeometryQueryTest {
    static final short DEFAULT_FLAGS = 0x407;  // position, normal, distance, face index

    TestWorld w;
    long box;
    long ball;
    NativeMemory poses;

    @BeforeAll
    static void load() { SdkProbe.load(); }

    @BeforeEach
    void create() {
        w = new TestWorld();
        box = KinebridgeNative.createGeometryBox(1, 1, 1);
        ball = KinebridgeNative.createGeometrySphere(0.5f);
        poses = NativeMemory.allocate(56);
        poses.putFloats(0, new float[] {0, 0, 0, 1, 0, 0, 0});       // the box at the origin
        poses.putFloats(28, new float[] {0, 0, 0, 1, 0.2f, 5, 0});  // the ball above it
    }

    @AfterEach
    void release() {
        poses.close();
        KinebridgeNative.deleteGeometry(box);
        KinebridgeNative.deleteGeometry(ball);
        w.close();
    }

    @Test
    void raycastWritesOneHitRecord() {
        try (NativeMemory hits = NativeMemory.allocate(128)) {
            assertEquals(1, PxnGeometryQuery.raycast(0.5f, 10, 0, 0, -1, 0, box, poses.address(), 100, DEFAULT_FLAGS,
                                                     2, hits.address()));
            assertEquals(0L, hits.getLong(0));
            assertEquals(DEFAULT_FLAGS, hits.getShort(24));
            assertArrayEquals(new float[] {0.5f, 1, 0, 0, 1, 0, 9}, hits.getFloats(28, 7));
            assertEquals(0, hits.getInt(64 + 16), "one hit per geometry: the second record is untouched");
            // A miss and a ray from inside.
            assertEquals(0, PxnGeometryQuery.raycast(3, 10, 0, 0, -1, 0, box, poses.address(), 100, DEFAULT_FLAGS, 2,
                                                     hits.address()));
            assertEquals(1, PxnGeometryQuery.raycast(0, 0.5f, 0, 0, -1, 0, box, poses.address(), 100, DEFAULT_FLAGS, 2,
                                                     hits.address()));
            assertEquals(0f, hits.getFloat(52));
            hits.checkGuards();
        }
        assertEquals(0, w.reports());
    }

    @Test
    void sweepOverlapDistanceAndPenetration() {
        long ballPose = poses.address() + 28;
        try (NativeMemory hit = NativeMemory.allocate(64); NativeMemory out = NativeMemory.allocate(16)) {
            assertTrue(PxnGeometryQuery.sweep(0, -1, 0, 10, ball, ballPose, box, poses.address(), hit.address(),
                                              DEFAULT_FLAGS, 0));
            assertEquals(3.5f, hit.getFloat(52), 1e-4f);
            assertEquals(1f, hit.getFloat(44), 1e-3f);
            hit.checkGuards();
            assertFalse(PxnGeometryQuery.overlap(ball, ballPose, box, poses.address()));
            assertEquals(3.5f, PxnGeometryQuery.pointDistance(0.2f, 4.5f, 0, box, poses.address(), out.address()), 1e-6f);
            assertArrayEquals(new float[] {0.2f, 1, 0}, out.getFloats(0, 3));
            assertEquals(0f, PxnGeometryQuery.pointDistance(0, 0, 0, box, poses.address(), 0));
            // The ball sunk 0.3 into the box's top is pushed up by 0.3.
            poses.putFloat(28 + 20, 1.2f);
            assertTrue(PxnGeometryQuery.overlap(ball, ballPose, box, poses.address()));
            assertTrue(PxnGeometryQuery.computePenetration(out.address(), out.address() + 12, ball, ballPose, box,
                                                           poses.address()));
            assertEquals(1f, out.getFloat(4), 1e-3f);
            assertEquals(0.3f, out.getFloat(12), 1e-3f);
            out.checkGuards();
            assertTrue(PxnGeometryQuery.sweep(0, -1, 0, 10, ball, ballPose, box, poses.address(), hit.address(),
                                              DEFAULT_FLAGS, 0));
            assertEquals(0f, hit.getFloat(52), "a sweep that starts inside hits at 0");
        }
        assertEquals(0, w.reports());
    }

    @Test
    void worldBoundsWriteExactly24Bytes() {
        try (NativeMemory out = NativeMemory.allocate(24)) {
            PxnGeometryQuery.getWorldBounds(ball, poses.address() + 28, 1, out.address());
            assertArrayEquals(new float[] {-0.3f, 4.5f, -0.5f, 0.7f, 5.5f, 0.5f}, out.getFloats(0, 6), 1e-6f);
            out.checkGuards();
        }
    }

    @Test
    void badDirectionIsReportedOnce() {
        try (NativeMemory hits = NativeMemory.allocate(64)) {
            assertEquals(0, PxnGeometryQuery.raycast(0, 10, 0, 0, -2, 0, box, poses.address(), 100, DEFAULT_FLAGS, 1,
                                                     hits.address()));
            assertEquals(1, w.reports());
            assertEquals(0, PxnGeometryQuery.raycast(0, 10, 0, 0, -1, 0, box, poses.address(), -1, DEFAULT_FLAGS, 1,
                                                     hits.address()));
            assertEquals(2, w.reports());
        }
    }
}
