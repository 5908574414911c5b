package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class PxnPhysicsTest {
    static final byte VISUALIZATION = 1, DISABLE_GRAVITY = 2, SEND_SLEEP_NOTIFIES = 4, DISABLE_SIMULATION = 8;
    static final byte KINEMATIC = 1, ENABLE_CCD = 4;
    static final float DEFAULT_WAKE_COUNTER = 0.4f;

    @BeforeAll
    static void load() { SdkProbe.load(); }

    static float[] pose(long actor) {
        try (NativeMemory m = NativeMemory.allocate(28)) {
            SdkProbe.globalPose(actor, m.address());
            return m.getFloats(0, 7);
        }
    }

    @Test
    void foundationInsertionCallbackAndEmptyRegistries() {
        try (TestWorld w = new TestWorld(); NativeMemory buffer = NativeMemory.allocate(64)) {
            assertEquals(w.foundation, PxnPhysics.getFoundation(w.physics));
            long insertion = PxnPhysics.getPhysicsInsertionCallback(w.physics);
            assertNotEquals(0L, insertion);
            assertEquals(insertion, PxnPhysics.getPhysicsInsertionCallback(w.physics));
            assertEquals(0, PxnPhysics.getNbScenes(w.physics));
            assertEquals(0, PxnPhysics.getNbShapes(w.physics));
            assertEquals(0, PxnPhysics.getNbMaterials(w.physics));
            assertEquals(0, PxnPhysics.getNbTriangleMeshes(w.physics));
            assertEquals(0, PxnPhysics.getNbConvexMeshes(w.physics));
            assertEquals(0, PxnPhysics.getNbHeightFields(w.physics));
            buffer.putLong(0, -1);
            assertEquals(0, PxnPhysics.getScenes(w.physics, buffer.address(), 8, 0));
            assertEquals(0, PxnPhysics.getShapes(w.physics, buffer.address(), 8, 0));
            assertEquals(0, PxnPhysics.getTriangleMeshes(w.physics, buffer.address(), 8, 0));
            assertEquals(0, PxnPhysics.getConvexMeshes(w.physics, buffer.address(), 8, 0));
            assertEquals(0, PxnPhysics.getHeightFields(w.physics, buffer.address(), 8, 0));
            assertEquals(-1L, buffer.getLong(0));
            assertEquals(0, w.reports());
        }
    }

    @Test
    void objectsOfLaterSubsystemsAndBadInputAreRefusedWithAReport() {
        // The stream holds zeros, no cooked mesh: each mesh reader refuses it.
        try (TestWorld w = new TestWorld(); NativeMemory block = NativeMemory.allocate(304)) {
            long stream = KinebridgeNative.createDefaultMemoryInputData(block.address(), 304);
            long a0 = PxnPhysics.createRigidDynamic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
            block.putLong(0, a0);
            long[] results = {
                PxnPhysics.createScene(w.physics, block.address()),
                PxnPhysics.createPruningStructure(w.physics, block.address(), 0),  // no actors
                PxnPhysics.createConstraint(w.physics, a0, a0, block.address(), block.address(), 16),  // the same actor twice
                PxnPhysics.createTriangleMesh(w.physics, stream),
                PxnPhysics.createConvexMesh(w.physics, stream),
                PxnPhysics.createHeightField(w.physics, stream),
            };
            String[] names = {"createScene", "createPruningStructure", "createConstraint",
                              "createTriangleMesh", "createConvexMesh", "createHeightField"};
            for (int i = 0; i < results.length; i++) assertEquals(0L, results[i], names[i]);
            assertEquals(results.length, w.reports());
            assertTrue(SdkProbe.recordedMessage(w.errors).startsWith("createHeightField"));
            KinebridgeNative.deleteInputStream(stream);
            PxnActor.release(a0);
        }
    }

    @Test
    void materialRegistryHonoursBufferSizeAndStartIndex() {
        try (TestWorld w = new TestWorld(); NativeMemory buffer = NativeMemory.allocate(8 * 8)) {
            long[] m = new long[3];
            for (int i = 0; i < 3; i++) m[i] = PxnPhysics.createMaterial(w.physics, i, i, 0);
            assertEquals(3, PxnPhysics.getNbMaterials(w.physics));
            // bufferSize, startIndex, expected entries (the rest of the buffer keeps its sentinel)
            Object[][] cases = {
                {2, 0, new long[] {m[0], m[1]}},
                {8, 0, new long[] {m[0], m[1], m[2]}},
                {8, 1, new long[] {m[1], m[2]}},
                {1, 2, new long[] {m[2]}},
                {8, 3, new long[] {}},
                {8, 100, new long[] {}},
                {0, 0, new long[] {}},
                {-4, 0, new long[] {}},
                {8, -2, new long[] {m[0], m[1], m[2]}},
            };
            for (Object[] c : cases) {
                for (int i = 0; i < 8; i++) buffer.putLong(8L * i, 0x5A5A);
                long[] want = (long[]) c[2];
                int n = PxnPhysics.getMaterials(w.physics, buffer.address(), (Integer) c[0], (Integer) c[1]);
                assertEquals(want.length, n, "size " + c[0] + " start " + c[1]);
                for (int i = 0; i < 8; i++)
                    assertEquals(i < want.length ? want[i] : 0x5A5A, buffer.getLong(8L * i), "entry " + i);
            }
            PxnMaterial.release(m[1]);
            assertEquals(2, PxnPhysics.getNbMaterials(w.physics));
            assertEquals(2, PxnPhysics.getMaterials(w.physics, buffer.address(), 8, 0));
            assertEquals(m[2], buffer.getLong(8));
            PxnMaterial.release(m[0]);
            PxnMaterial.release(m[2]);
            assertEquals(0, PxnPhysics.getNbMaterials(w.physics));
        }
    }

    @Test
    void rigidActorsFromARecordOrFromComponents() {
        try (TestWorld w = new TestWorld(); NativeMemory record = NativeMemory.allocate(28)) {
            long s1 = PxnPhysics.createRigidStatic1(w.physics, 0, 1, 2, 0, 0, 0, 1);
            assertArrayEquals(new float[] {0, 0, 0, 1, 0, 1, 2}, pose(s1));
            assertEquals(0, PxnActor.getType(s1));
            long d1 = PxnPhysics.createRigidDynamic1(w.physics, 4, 5, 6, 0.5f, 0.5f, 0.5f, 0.5f);
            assertArrayEquals(new float[] {0.5f, 0.5f, 0.5f, 0.5f, 4, 5, 6}, pose(d1));
            assertEquals(1, PxnActor.getType(d1));

            record.putFloats(0, new float[] {0, 0.6f, 0, 0.8f, -1, -2, -3});
            long s0 = PxnPhysics.createRigidStatic0(w.physics, record.address());
            long d0 = PxnPhysics.createRigidDynamic0(w.physics, record.address());
            assertArrayEquals(record.getFloats(0, 7), pose(s0));
            assertArrayEquals(record.getFloats(0, 7), pose(d0));
            assertEquals(0, PxnActor.getType(s0));
            assertEquals(1, PxnActor.getType(d0));
            for (long a : new long[] {s0, s1, d0, d1}) PxnActor.release(a);
        }
    }

    @Test
    void rigidStaticWithSettings() {
        try (TestWorld w = new TestWorld()) {
            long s = PxnPhysics.createRigidStaticWithSettings(w.physics, 1, 2, 3, 0, 0, 1, 0,
                                                              (byte) (DISABLE_GRAVITY | SEND_SLEEP_NOTIFIES), 0x77L);
            assertNotEquals(0L, s);
            assertArrayEquals(new float[] {0, 0, 1, 0, 1, 2, 3}, pose(s));
            assertEquals(DISABLE_GRAVITY | SEND_SLEEP_NOTIFIES, PxnActor.getActorFlags(s));
            assertEquals(0x77L, NativeMemory.UNSAFE.getLong(s + 16));
            PxnActor.release(s);
        }
    }

    @Test
    void rigidDynamicWithSettingsAppliesEveryValueAndTheWakeCounterOnlyWhenSimulatedAndNotKinematic() {
        try (TestWorld w = new TestWorld()) {
            // actor flags, body flags, wake counter expected
            Object[][] cases = {
                {(byte) (DISABLE_GRAVITY | VISUALIZATION), ENABLE_CCD, 3.5f},
                {(byte) 0, (byte) (KINEMATIC | ENABLE_CCD), DEFAULT_WAKE_COUNTER},
                {DISABLE_SIMULATION, (byte) 0, DEFAULT_WAKE_COUNTER},
                {(byte) (DISABLE_SIMULATION | DISABLE_GRAVITY), KINEMATIC, DEFAULT_WAKE_COUNTER},
            };
            for (Object[] c : cases) {
                byte actorFlags = (Byte) c[0], bodyFlags = (Byte) c[1];
                long d = PxnPhysics.createRigidDynamicWithSettings(w.physics, 7, 8, 9, 0, 1, 0, 0, actorFlags, bodyFlags,
                                                                   5f, 0.25f, 0.75f, 30f, 0.125f, 3.5f, 0xABCDEF01L);
                assertNotEquals(0L, d);
                String what = "actor flags " + actorFlags + ", body flags " + bodyFlags;
                assertArrayEquals(new float[] {0, 1, 0, 0, 7, 8, 9}, pose(d), what);
                assertEquals(actorFlags, PxnActor.getActorFlags(d), what);
                assertEquals(bodyFlags, SdkProbe.rigidBodyFlags(d), what);
                assertEquals(0xABCDEF01L, NativeMemory.UNSAFE.getLong(d + PxnActor.offsetof_userData()), what);
                assertEquals(5f, SdkProbe.mass(d), what);
                assertEquals(0.25f, SdkProbe.linearDamping(d), what);
                assertEquals(0.75f, SdkProbe.angularDamping(d), what);
                assertEquals(30f, SdkProbe.maxAngularVelocity(d), what);
                assertEquals(0.125f, SdkProbe.sleepThreshold(d), what);
                assertEquals((Float) c[2], SdkProbe.wakeCounter(d), what);
                PxnActor.release(d);
            }
        }
    }

    @Test
    void aggregatesKeepTheirSizeAndSelfCollision() {
        try (TestWorld w = new TestWorld()) {
            long a = PxnPhysics.createAggregate(w.physics, 5, true);
            long b = PxnPhysics.createAggregate(w.physics, -2, false);  // negative sizes are 0
            assertEquals(5, PxnAggregate.getMaxNbActors(a));
            assertTrue(PxnAggregate.getSelfCollision(a));
            assertEquals(0, PxnAggregate.getMaxNbActors(b));
            assertFalse(PxnAggregate.getSelfCollision(b));
            PxnAggregate.release(a);
            PxnAggregate.release(b);
        }
    }

    @Test
    void releasingThePhysicsObjectEndsWhatIsLeft() {
        long counting = SdkProbe.createCountingAllocator();
        long errors = SdkProbe.createRecordingErrorCallback();
        long foundation = PxnFoundation.createFoundation(SdkProbe.VERSION, counting, errors);
        long physics = KinebridgeNative.createPhysics(SdkProbe.VERSION, foundation, 1f, 10f, false, 0);
        long aggregate = PxnPhysics.createAggregate(physics, 4, false);
        long actor = PxnPhysics.createRigidDynamic1(physics, 0, 0, 0, 0, 0, 0, 1);
        PxnAggregate.addActor(aggregate, actor);
        PxnPhysics.createMaterial(physics, 1, 1, 1);
        PxnPhysics.release(physics);
        PxnFoundation.release(foundation);
        assertEquals(SdkProbe.allocationCount(counting), SdkProbe.freeCount(counting));
        assertEquals(0, SdkProbe.recordedCount(errors));
        SdkProbe.deleteRecordingErrorCallback(errors);
        SdkProbe.deleteCountingAllocator(counting);
    }
}
