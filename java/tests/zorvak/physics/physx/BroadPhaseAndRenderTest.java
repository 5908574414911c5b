package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** Broad-phase regions and their out-of-bounds reports; the render buffer. */
class BroadPhaseAndRenderTest {
    @BeforeAll
    static void load() { SdkProbe.load(); }

    /** A scene of the region broad phase, without gravity, with a buffered broad-phase callback. */
    static final class Regions implements AutoCloseable {
        final PhysicsScenes s = new PhysicsScenes(0, 0, (d, at) -> d.putInt(at[8], 1));
        final long cb = PhysXUtil.createBufferedBroadPhaseCallback();
        final NativeMemory d = NativeMemory.allocate(24);
        final long m = s.material(0.5f, 0.5f, 0);

        Regions() { PxnScene.setBroadPhaseCallback(s.scene, cb); }

        int[] counts() {
            PhysXUtil.getBufferedBroadPhaseCallbackBuffers(cb, d.address());
            return new int[] {d.getInt(16), d.getInt(20)};
        }

        long sphere(float x, float vx) {
            long b = s.dynamic(KinebridgeNative.createGeometrySphere(0.5f), m, x, 0, 0);
            PxnRigidBody.setLinearVelocity(b, vx, 0, 0, true);
            return b;
        }

        @Override
        public void close() {
            PxnScene.setBroadPhaseCallback(s.scene, 0);
            PhysXUtil.deleteBufferedBroadPhaseCallback(cb);
            d.close();
            s.close();
        }
    }

    @Test
    void shapesLeavingEveryRegionAreReportedOnce() {
        try (Regions r = new Regions()) {
            int handle = PxnScene.addBroadPhaseRegion(r.s.scene, -10, -10, -10, 10, 10, 10, 77, true);
            assertNotEquals(-1, handle);
            long[] spheres = new long[9];
            for (int i = 0; i < 9; i++) spheres[i] = r.sphere(0, 0);
            for (int i = 0; i < 9; i++) PxnRigidActor.setGlobalPosePosition(spheres[i], 0, i * 2 - 8, i * 2 - 8, true);
            r.s.steps(2);
            assertArrayEquals(new int[] {0, 0}, r.counts(), "inside");
            for (long b : spheres) PxnRigidBody.setLinearVelocity(b, 600, 0, 0, true);
            r.s.steps(2);
            assertArrayEquals(new int[] {9, 0}, r.counts());
            assertEquals(16, NativeMemory.UNSAFE.getInt(r.cb + 8 + 16));
            long entries = r.d.getLong(0);
            for (int i = 0; i < 9; i++) {
                long shape = NativeMemory.UNSAFE.getLong(entries + 16L * i);
                long actor = NativeMemory.UNSAFE.getLong(entries + 16L * i + 8);
                assertEquals(r.s.shape(actor), shape);
            }
            r.s.steps(3);
            assertArrayEquals(new int[] {9, 0}, r.counts(), "once while out");

            try (NativeMemory info = NativeMemory.allocate(48 * 2)) {
                assertEquals(1, PxnScene.getNbBroadPhaseRegions(r.s.scene));
                assertEquals(1, PxnScene.getBroadPhaseRegions(r.s.scene, info.address(), 2, 0));
                assertArrayEquals(new float[] {-10, -10, -10, 10, 10, 10}, info.getFloats(0, 6));
                assertEquals(77, info.getLong(24));
            }
            assertTrue(PxnScene.removeBroadPhaseRegion(r.s.scene, handle));
            assertFalse(PxnScene.removeBroadPhaseRegion(r.s.scene, handle));
        }
    }

    @Test
    void shapesOutOfBoundsPairWithNothing() {
        for (boolean covered : new boolean[] {false, true}) {
            try (Regions r = new Regions()) {
                PxnScene.addBroadPhaseRegion(r.s.scene, -10, -10, -10, covered ? 100 : 10, 10, 10, 0, true);
                // Closing at 6 m/s from 4 m apart.
                long a = r.sphere(48, 3), b = r.sphere(52, -3);
                r.s.steps(60);
                float gap = r.s.pose(b)[4] - r.s.pose(a)[4];
                if (covered) assertTrue(gap > 0.95f && gap < 1.5f, "they meet and do not pass: " + gap);
                else assertEquals(-2f, gap, 1e-3f, "outside every region they pass through each other");
                assertEquals(covered ? 0 : 2, r.counts()[0]);
            }
        }
    }

    @Test
    void anAggregateIsReportedAsAWhole() {
        try (Regions r = new Regions()) {
            PxnScene.addBroadPhaseRegion(r.s.scene, -10, -10, -10, 10, 10, 10, 0, true);
            long aggregate = PxnPhysics.createAggregate(r.s.w.physics, 4, false);
            long[] members = new long[2];
            for (int i = 0; i < 2; i++) {
                members[i] = PxnPhysics.createRigidDynamic1(r.s.w.physics, 30, i * 2, 0, 0, 0, 0, 1);
                long g = KinebridgeNative.createGeometrySphere(0.5f);
                long shape = PxnRigidActor.createExclusiveShape0(members[i], g, r.m, (byte) 0x0B);
                KinebridgeNative.deleteGeometry(g);
                PxnShape.setSimulationFilterData1(shape, 1, -1, PhysicsScenes.WORD2, 0);
                assertTrue(PxnAggregate.addActor(aggregate, members[i]));
            }
            PxnScene.addAggregate(r.s.scene, aggregate);
            r.s.steps(2);
            assertArrayEquals(new int[] {0, 1}, r.counts());
            assertEquals(aggregate, NativeMemory.UNSAFE.getLong(r.d.getLong(8)));
            PxnScene.removeAggregate(r.s.scene, aggregate, false);
            PxnAggregate.release(aggregate);
            for (long a : members) PxnRigidActor.release(a);
        }
    }

    @Test
    void regionsAskTheRegionBroadPhaseAndSoundBounds() {
        try (PhysicsScenes s = new PhysicsScenes(0, 0); NativeMemory caps = NativeMemory.allocate(12)) {
            assertEquals(0, PxnScene.getBroadPhaseType(s.scene));
            int reports = s.w.reports();
            assertEquals(-1, PxnScene.addBroadPhaseRegion(s.scene, -1, -1, -1, 1, 1, 1, 0, true));
            assertEquals(reports + 1, s.w.reports());
            assertEquals(0, PxnScene.getNbBroadPhaseRegions(s.scene));
            assertTrue(PxnScene.getBroadPhaseCaps(s.scene, caps.address()));
            assertEquals(0, caps.getInt(0));
        }
        try (Regions r = new Regions(); NativeMemory caps = NativeMemory.allocate(12)) {
            assertEquals(1, PxnScene.getBroadPhaseType(r.s.scene));
            assertTrue(PxnScene.getBroadPhaseCaps(r.s.scene, caps.address()));
            assertEquals(256, caps.getInt(0));
            assertEquals(1, caps.getByte(8));
            int reports = r.s.w.reports();
            assertEquals(-1, PxnScene.addBroadPhaseRegion(r.s.scene, 1, -1, -1, -1, 1, 1, 0, true), "min > max");
            assertEquals(reports + 1, r.s.w.reports());
            for (int i = 0; i < 256; i++) assertEquals(i, PxnScene.addBroadPhaseRegion(r.s.scene, i, 0, 0, i + 1, 1, 1, 0, false));
            assertEquals(-1, PxnScene.addBroadPhaseRegion(r.s.scene, 0, 0, 0, 1, 1, 1, 0, false), "past the cap");
            assertEquals(256, PxnScene.getNbBroadPhaseRegions(r.s.scene));
        }
    }

    static final int SCALE = 0, AABBS = 5, CULL_BOX = 7;

    @Test
    void boundsAreDrawnAsTwelveLinesOnTheirCorners() {
        try (PhysicsScenes s = new PhysicsScenes(0, 0); NativeMemory box = NativeMemory.allocate(24)) {
            long m = s.material(0.5f, 0.5f, 0);
            s.box(0.5f, m, 0, 5, 0);
            long rb = PxnScene.getRenderBuffer(s.scene);
            s.steps(1);
            assertEquals(0, PxnRenderBuffer.getNbLines(rb), "scale 0 draws nothing");
            assertTrue(PxnScene.setVisualizationParameter(s.scene, SCALE, 1));
            assertTrue(PxnScene.setVisualizationParameter(s.scene, AABBS, 1));
            assertEquals(1f, PxnScene.getVisualizationParameter(s.scene, AABBS));
            s.steps(1);
            assertEquals(12, PxnRenderBuffer.getNbLines(rb));
            assertEquals(0, PxnRenderBuffer.getNbTexts(rb));
            assertEquals(0, PxnRenderBuffer.getTexts(rb));
            long lines = PxnRenderBuffer.getLines(rb);
            for (int i = 0; i < 12; i++)
                for (int end = 0; end < 2; end++) {
                    long p = lines + 32L * i + 16L * end;
                    assertEquals(0.5f, Math.abs(NativeMemory.UNSAFE.getFloat(p)), 1e-4f);
                    assertEquals(0.5f, Math.abs(NativeMemory.UNSAFE.getFloat(p + 4) - 5), 1e-4f);
                    assertEquals(0.5f, Math.abs(NativeMemory.UNSAFE.getFloat(p + 8)), 1e-4f);
                }
            PxnRenderBuffer.append(rb, rb);
            assertEquals(24, PxnRenderBuffer.getNbLines(rb));
            PxnRenderBuffer.clear(rb);
            assertEquals(0, PxnRenderBuffer.getNbLines(rb));

            box.putFloats(0, new float[] {100, 100, 100, 101, 101, 101});
            PxnScene.setVisualizationCullingBox(s.scene, box.address());
            try (NativeMemory back = NativeMemory.allocate(24)) {
                PxnScene.getVisualizationCullingBox(s.scene, back.address());
                assertArrayEquals(box.getFloats(0, 6), back.getFloats(0, 6));
            }
            s.steps(1);
            assertEquals(0, PxnRenderBuffer.getNbLines(rb), "culled");
            PxnScene.setVisualizationParameter(s.scene, CULL_BOX, 1);
            s.steps(1);
            assertEquals(12, PxnRenderBuffer.getNbLines(rb), "the culling box itself");
            PxnScene.setVisualizationParameter(s.scene, SCALE, 0);
            s.steps(1);
            assertEquals(0, PxnRenderBuffer.getNbLines(rb));
        }
    }

    @Test
    void badVisualizationParametersAreRefused() {
        try (PhysicsScenes s = new PhysicsScenes(0, 0)) {
            int reports = s.w.reports();
            assertFalse(PxnScene.setVisualizationParameter(s.scene, 99, 1));
            assertFalse(PxnScene.setVisualizationParameter(s.scene, -1, 1));
            assertFalse(PxnScene.setVisualizationParameter(s.scene, AABBS, -1));
            assertFalse(PxnScene.setVisualizationParameter(s.scene, AABBS, Float.NaN));
            assertEquals(reports + 4, s.w.reports());
            assertEquals(0f, PxnScene.getVisualizationParameter(s.scene, AABBS));
        }
    }
}
