package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

class SceneQueryTest {
    static final short HIT_DEFAULT = 0x407;
    static final short STATIC = 1, DYNAMIC = 2, ANY_HIT = 0x10, NO_BLOCK = 0x20;
    static final short BOTH = STATIC | DYNAMIC;

    PhysicsScenes s;
    long material;
    long ray;
    long[] boxes = new long[3];

    @BeforeAll
    static void load() { SdkProbe.load(); }

    @BeforeEach
    void create() {
        s = new PhysicsScenes(0, -9.81f);
        material = s.material(0.5f, 0.5f, 0);
        // Three static boxes along +x at 3, 6 and 9.
        for (int i = 0; i < 3; i++) {
            long actor = PxnPhysics.createRigidStatic1(s.w.physics, 3 * (i + 1), 0, 0, 0, 0, 0, 1);
            boxes[i] = s.withShape(actor, KinebridgeNative.createGeometryBox(0.5f, 0.5f, 0.5f), material);
        }
        ray = PhysXUtil.createRaycastBuffer(4);
    }

    @AfterEach
    void release() {
        PhysXUtil.deleteRaycastCallback(ray);
        s.close();
    }

    boolean cast(long buffer, short queryFlags, int word0) {
        return PxnScene.raycast(s.scene, 0, 0, 0, 1, 0, 0, 100, buffer, HIT_DEFAULT, word0, 0, 0, 0, queryFlags, 0, 0);
    }

    static long shapeOf(long actor) {
        try (NativeMemory one = NativeMemory.allocate(8)) {
            PxnRigidActor.getShapes(actor, one.address(), 1, 0);
            return one.getLong(0);
        }
    }

    @Test
    void oneBlockOrEveryTouchAlongTheRay() {
        assertTrue(cast(ray, BOTH, 0));
        long block = PhysXUtil.getRaycastCallbackBlockHandle(ray);
        assertNotEquals(0L, block);
        var u = NativeMemory.UNSAFE;
        assertEquals(boxes[0], u.getLong(block));
        assertEquals(shapeOf(boxes[0]), u.getLong(block + 8));
        assertEquals(2.5f, u.getFloat(block + 52), 1e-6f);
        assertEquals(-1f, u.getFloat(block + 40));
        assertEquals(0, PhysXUtil.getRaycastCallbackTouchesCount(ray));

        assertTrue(cast(ray, (short) (BOTH | NO_BLOCK), 0));
        assertEquals(0L, PhysXUtil.getRaycastCallbackBlockHandle(ray));
        assertEquals(3, PhysXUtil.getRaycastCallbackTouchesCount(ray));
        long touches = PhysXUtil.getRaycastCallbackTouchesHandle(ray);
        for (int i = 0; i < 3; i++) {
            assertEquals(boxes[i], u.getLong(touches + 64L * i));
            assertEquals(2.5f + 3 * i, u.getFloat(touches + 64L * i + 52), 1e-5f, "nearest first");
        }
        // A smaller buffer keeps the nearest touches; an empty one still takes the block.
        long two = PhysXUtil.createRaycastBuffer(2);
        long none = PhysXUtil.createRaycastBuffer(0);
        try {
            assertTrue(cast(two, (short) (BOTH | NO_BLOCK), 0));
            assertEquals(2, PhysXUtil.getRaycastCallbackTouchesCount(two));
            assertEquals(5.5f, u.getFloat(PhysXUtil.getRaycastCallbackTouchesHandle(two) + 64 + 52), 1e-5f);
            assertTrue(cast(none, BOTH, 0));
            assertNotEquals(0L, PhysXUtil.getRaycastCallbackBlockHandle(none));
            assertTrue(cast(none, (short) (BOTH | ANY_HIT), 0));
            assertNotEquals(0L, PhysXUtil.getRaycastCallbackBlockHandle(none));
        } finally {
            PhysXUtil.deleteRaycastCallback(two);
            PhysXUtil.deleteRaycastCallback(none);
        }
        assertEquals(0, s.w.reports());
    }

    @Test
    void eachFilterExcludes() {
        assertFalse(cast(ray, DYNAMIC, 0), "statics only with the static flag");
        assertEquals(0L, PhysXUtil.getRaycastCallbackBlockHandle(ray), "a query overwrites the last result");
        for (long b : boxes) PxnShape.setQueryFilterData1(shapeOf(b), 2, 0, 0, 0);
        assertFalse(cast(ray, BOTH, 1), "no word in common");
        assertTrue(cast(ray, BOTH, 2));
        assertTrue(cast(ray, BOTH, 0), "a query without words sees every shape");
        PxnShape.setFlag(shapeOf(boxes[0]), (byte) 2, false);  // no longer a query shape
        assertTrue(cast(ray, BOTH, 0));
        assertEquals(5.5f, NativeMemory.UNSAFE.getFloat(PhysXUtil.getRaycastCallbackBlockHandle(ray) + 52), 1e-5f);
        assertEquals(0, s.w.reports());
    }

    @Test
    void aMovedStaticIsHitAtOnceAndTheTimestampRises() {
        int before = PxnScene.getSceneQueryStaticTimestamp(s.scene);
        assertEquals(before, PxnScene.getSceneQueryStaticTimestamp(s.scene));
        PxnRigidActor.setGlobalPose1(boxes[0], 1.5f, 0, 0, 0, 0, 0, 1, true);
        assertTrue(cast(ray, BOTH, 0));
        assertEquals(1f, NativeMemory.UNSAFE.getFloat(PhysXUtil.getRaycastCallbackBlockHandle(ray) + 52), 1e-6f);
        int moved = PxnScene.getSceneQueryStaticTimestamp(s.scene);
        assertTrue(moved > before);
        // A dynamic does not touch it; a new static does.
        s.box(0.5f, material, 0, 5, 0);
        assertEquals(moved, PxnScene.getSceneQueryStaticTimestamp(s.scene));
        s.ground(material);
        assertTrue(PxnScene.getSceneQueryStaticTimestamp(s.scene) > moved);
    }

    @Test
    void structureTypesAndRebuildHintAreStored() {
        assertEquals(1, PxnScene.getStaticStructure(s.scene));
        assertEquals(1, PxnScene.getDynamicStructure(s.scene));
        assertEquals(100, PxnScene.getDynamicTreeRebuildRateHint(s.scene));
        PxnScene.setDynamicTreeRebuildRateHint(s.scene, 50);
        assertEquals(50, PxnScene.getDynamicTreeRebuildRateHint(s.scene));
        PxnScene.setDynamicTreeRebuildRateHint(s.scene, 3);
        assertEquals(50, PxnScene.getDynamicTreeRebuildRateHint(s.scene));
        assertEquals(1, s.w.reports());
        PxnScene.flushQueryUpdates(s.scene);
        PxnScene.forceDynamicTreeRebuild(s.scene, true, true);
        assertTrue(cast(ray, BOTH, 0), "queries are the same after a rebuild");
    }

    @Test
    void aRayOntoARestingBoxAndASweepAndOverlaps() {
        s.ground(material);
        long body = s.box(0.5f, material, 0, 0.6f, 20);
        s.steps(60);
        assertTrue(PxnScene.raycast(s.scene, 0, 5, 20, 0, -1, 0, 10, ray, HIT_DEFAULT, 0, 0, 0, 0, BOTH, 0, 0));
        long block = PhysXUtil.getRaycastCallbackBlockHandle(ray);
        var u = NativeMemory.UNSAFE;
        assertEquals(body, u.getLong(block));
        assertEquals(1f, u.getFloat(block + 32), 2e-3f);
        assertEquals(0f, u.getFloat(block + 40), 1e-3f);
        assertEquals(1f, u.getFloat(block + 44), 1e-3f);

        long sphere = KinebridgeNative.createGeometrySphere(0.25f);
        long sweep = PhysXUtil.createSweepBuffer(2);
        long overlap = PhysXUtil.createOverlapBuffer(8);
        try {
            assertTrue(PxnScene.sweep(s.scene, sphere, 6, 0.3f, -5, 0, 0, 0, 1, 0, 0, 1, 10, sweep, HIT_DEFAULT, 0, 0, 0, 0,
                                      BOTH, 0, 0, 0));
            long hit = PhysXUtil.getSweepCallbackBlockHandle(sweep);
            assertEquals(boxes[1], u.getLong(hit));
            assertEquals(4.25f, u.getFloat(hit + 52), 1e-4f);
            // A box over the first two boxes and the ground: three touches.
            long wide = KinebridgeNative.createGeometryBox(2, 0.2f, 0.2f);
            assertTrue(PxnScene.overlap(s.scene, wide, 4.5f, -0.3f, 0, 0, 0, 0, 1, overlap, 0, 0, 0, 0, BOTH, 0));
            assertEquals(0L, PhysXUtil.getOverlapCallbackBlockHandle(overlap));
            assertEquals(3, PhysXUtil.getOverlapCallbackTouchesCount(overlap));
            assertFalse(PxnScene.overlap(s.scene, wide, 4.5f, 5, 0, 0, 0, 0, 1, overlap, 0, 0, 0, 0, BOTH, 0));
            assertEquals(0, PhysXUtil.getOverlapCallbackTouchesCount(overlap));
            KinebridgeNative.deleteGeometry(wide);
        } finally {
            KinebridgeNative.deleteGeometry(sphere);
            PhysXUtil.deleteSweepCallback(sweep);
            PhysXUtil.deleteOverlapCallback(overlap);
        }
        assertEquals(0, s.w.reports());
    }

    @Test
    void pruningStructuresAddTheirActorsOnce() {
        long a = PxnPhysics.createRigidStatic1(s.w.physics, 0, 0, 4, 0, 0, 0, 1);
        long b = PxnPhysics.createRigidStatic1(s.w.physics, 0, 0, 8, 0, 0, 0, 1);
        for (long actor : new long[] {a, b}) {
            long geometry = KinebridgeNative.createGeometrySphere(1);
            assertNotEquals(0L, PxnRigidActor.createExclusiveShape0(actor, geometry, material, (byte) 0x0B));
            KinebridgeNative.deleteGeometry(geometry);
        }
        try (NativeMemory list = NativeMemory.allocate(16)) {
            list.putLong(0, a).putLong(8, b);
            long structure = PxnPhysics.createPruningStructure(s.w.physics, list.address(), 2);
            assertNotEquals(0L, structure);
            PxnScene.addActors1(s.scene, structure);
            assertEquals(5, PxnScene.getNbActors(s.scene, (short) 1));
            assertTrue(PxnScene.raycast(s.scene, 0, 0, 0, 0, 0, 1, 100, ray, HIT_DEFAULT, 0, 0, 0, 0, BOTH, 0, 0));
            assertEquals(a, NativeMemory.UNSAFE.getLong(PhysXUtil.getRaycastCallbackBlockHandle(ray)));
            PxnScene.addActors1(s.scene, structure);
            assertEquals(5, PxnScene.getNbActors(s.scene, (short) 1));
            assertEquals(1, s.w.reports());
            // Actors of a scene make no structure.
            assertEquals(0L, PxnPhysics.createPruningStructure(s.w.physics, list.address(), 2));
            assertEquals(2, s.w.reports());
        }
        PxnScene.removeActor(s.scene, a, false);
        PxnScene.removeActor(s.scene, b, false);
        PxnRigidActor.release(a);
        PxnRigidActor.release(b);
    }

    @Test
    void spheresRestOnACookedQuadAndHeightField() {
        try (NativeMemory params = NativeMemory.allocate(68); NativeMemory quad = NativeMemory.allocate(48);
             NativeMemory tris = NativeMemory.allocate(24); NativeMemory desc = NativeMemory.allocate(72);
             NativeMemory samples = NativeMemory.allocate(4 * 35); NativeMemory hf = NativeMemory.allocate(48)) {
            PxnCooking.setParamsToDefaults(params.address(), 1, 10);
            long cooking = PxnCooking.createCooking(SdkProbe.VERSION, s.w.foundation, params.address());
            long insertion = PxnPhysics.getPhysicsInsertionCallback(s.w.physics);
            // A 10 m quad at y 0, far from the boxes, and a 5 × 7 field of 1 m cells at height 1.
            quad.putFloats(0, new float[] {-5, 0, -5, 5, 0, -5, 5, 0, 5, -5, 0, 5});
            tris.putInts(0, new int[] {0, 2, 1, 0, 3, 2});
            PxnCooking.setTriangleMeshDesc(desc.address(), quad.address(), 12, 4, tris.address(), 12, 2, 0, 0,
                                           (short) 0);
            long mesh = PxnCooking.createTriangleMesh(cooking, desc.address(), insertion);
            for (int i = 0; i < 35; i++) samples.putShort(4L * i, 1);
            PxnCooking.setHeightFieldDesc(hf.address(), (byte) 1, samples.address(), 4, 7, 5, 0, 0, (short) 0);
            long field = PxnCooking.createHeightField(cooking, hf.address(), insertion);
            PxnCooking.release(cooking);
            assertNotEquals(0L, mesh);
            assertNotEquals(0L, field);
            s.withShape(PxnPhysics.createRigidStatic1(s.w.physics, 0, 0, 40, 0, 0, 0, 1),
                        KinebridgeNative.createGeometryTriangleMesh1(mesh, 1, (byte) 0), material);
            s.withShape(PxnPhysics.createRigidStatic1(s.w.physics, 0, 0, 60, 0, 0, 0, 1),
                        KinebridgeNative.createGeometryHeightField(field, (byte) 0, 1, 1, 1), material);
            long onQuad = s.dynamic(KinebridgeNative.createGeometrySphere(0.5f), material, 0.3f, 1.5f, 40.2f);
            long onField = s.dynamic(KinebridgeNative.createGeometrySphere(0.5f), material, 2.3f, 2.5f, 63.2f);
            s.steps(120);
            assertEquals(0.5f, s.y(onQuad), 2e-3f);
            assertEquals(1.5f, s.y(onField), 2e-3f);
            float[] p = s.pose(onField);
            assertEquals(2.3f, p[4], 0.05f, "resting, not rolling away");
        }
        assertEquals(0, s.w.reports());
    }
}
