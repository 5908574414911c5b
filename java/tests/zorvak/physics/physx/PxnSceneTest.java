package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

class PxnSceneTest {
    @BeforeAll
    static void load() { SdkProbe.load(); }

    static final short STATICS = 1, DYNAMICS = 2;

    @Test
    void layoutAndDefaults() {
        assertEquals(8, PxnScene.offsetof_userData());
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            assertEquals(0x3ECCCCCC, Float.floatToRawIntBits(PxnScene.getWakeCounterResetValue(s.scene)));
            assertEquals(s.w.physics, PxnScene.getPhysics(s.scene));
            assertEquals(s.dispatcher, PxnScene.getCpuDispatcher(s.scene));
            assertNotEquals(0L, PxnScene.getTaskManager(s.scene));
            assertEquals(0L, PxnScene.getGpuDispatcher(s.scene));
            assertEquals(0x200, PxnScene.getFlags(s.scene));
            assertEquals(2.0f, PxnScene.getBounceThresholdVelocity(s.scene));
            assertEquals(0.04f, PxnScene.getFrictionOffsetThreshold(s.scene));
            assertEquals(PhysXUtil.getBulletLikeSimulationFilterShader(), PxnScene.getFilterShader(s.scene));
            assertEquals(0L, PxnScene.getFilterCallback(s.scene));
            PxnScene.getGravity(s.scene, s.out.address());
            assertArrayEquals(new float[] {0, -10, 0}, s.out.getFloats(0, 3));
            assertEquals(1, PxnPhysics.getNbScenes(s.w.physics));
        }
    }

    @Test
    void conversions() {
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            RoundTrip.run(s.scene,
                RoundTrip.floats("bounce threshold", PxnScene::setBounceThresholdVelocity,
                                 PxnScene::getBounceThresholdVelocity, 0.5f, 3.4e38f, Float.MIN_VALUE),
                RoundTrip.ints("solver batch size", PxnScene::setSolverBatchSize, PxnScene::getSolverBatchSize, 1, 7,
                               Integer.MAX_VALUE),
                RoundTrip.ints("friction type", PxnScene::setFrictionType, PxnScene::getFrictionType, 0, 1, 2),
                RoundTrip.ints("active actors flag", (h, v) -> PxnScene.setFlag(h, 1, v != 0x200),
                               PxnScene::getFlags, 0x201, 0x200));
            PxnScene.setGravity(s.scene, -0.0f, 3.4e38f, 1e-45f);
            PxnScene.getGravity(s.scene, s.out.address());
            assertArrayEquals(new float[] {-0.0f, 3.4e38f, 1e-45f}, s.out.getFloats(0, 3));
            try (NativeMemory limits = NativeMemory.allocate(36)) {
                for (int i = 0; i < 9; i++) limits.putInt(4 * i, i * 1000 + 1);
                PxnScene.setLimits(s.scene, limits.address());
                limits.fill((byte) 0);
                PxnScene.getLimits(s.scene, limits.address());
                for (int i = 0; i < 9; i++) assertEquals(i * 1000 + 1, limits.getInt(4 * i));
            }
            try (NativeMemory data = NativeMemory.allocate(12)) {
                data.putInts(0, new int[] {1, 2, 3});
                PxnScene.setFilterShaderData(s.scene, data.address(), 12);
                data.putInt(0, 99);  // the scene keeps its own copy
                assertEquals(12, PxnScene.getFilterShaderDataSize(s.scene));
                long copy = PxnScene.getFilterShaderData(s.scene);
                assertNotEquals(data.address(), copy);
                assertEquals(1, NativeMemory.UNSAFE.getInt(copy));
            }
        }
    }

    @Test
    void badInputIsReportedOnceAndChangesNothing() {
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            long m = s.material(0.5f, 0.5f, 0);
            long b = s.box(0.5f, m, 0, 1, 0);
            int before = s.w.reports();
            PxnScene.addActor(s.scene, b);  // twice
            assertEquals(before + 1, s.w.reports());
            long loose = PxnPhysics.createRigidDynamic1(s.w.physics, 0, 0, 0, 0, 0, 0, 1);
            PxnScene.removeActor(s.scene, loose, true);  // absent
            assertEquals(before + 2, s.w.reports());
            PxnScene.setGravity(s.scene, Float.NaN, 0, 0);
            assertEquals(before + 3, s.w.reports());
            PxnScene.getGravity(s.scene, s.out.address());
            assertEquals(-10f, s.out.getFloat(4));
            PxnScene.setFlag(s.scene, 0x4, true);  // CCD cannot change after creation
            assertEquals(before + 4, s.w.reports());
            assertEquals(1, PxnScene.getNbActors(s.scene, DYNAMICS));

            long agg = PxnPhysics.createAggregate(s.w.physics, 4, false);
            PxnAggregate.addActor(agg, loose);
            PxnScene.addActor(s.scene, loose);  // belongs to an aggregate
            assertEquals(before + 5, s.w.reports());
            PxnScene.addAggregate(s.scene, agg);
            assertEquals(1, PxnScene.getNbAggregates(s.scene));
            assertEquals(2, PxnScene.getNbActors(s.scene, DYNAMICS));
            assertEquals(s.scene, PxnActor.getScene(loose));
            long joiner = PxnPhysics.createRigidDynamic1(s.w.physics, 0, 0, 0, 0, 0, 0, 1);
            assertTrue(PxnAggregate.addActor(agg, joiner));  // joins the scene with its aggregate
            assertEquals(s.scene, PxnActor.getScene(joiner));
            assertTrue(PxnAggregate.removeActor(agg, joiner));
            assertEquals(0L, PxnActor.getScene(joiner));
            PxnRigidActor.release(joiner);
            PxnScene.removeAggregate(s.scene, agg, true);
            assertEquals(0, PxnScene.getNbAggregates(s.scene));
            long other = PxnPhysics.createAggregate(s.w.physics, 2, true);
            PxnScene.addAggregate(s.scene, other);
            PxnAggregate.release(other);  // leaves the scene's list
            assertEquals(0, PxnScene.getNbAggregates(s.scene));
            assertEquals(0L, PxnActor.getScene(loose));
            PxnAggregate.release(agg);
            PxnRigidActor.release(loose);

            for (int id = 1; id <= 127; id++) assertEquals((byte) id, PxnScene.createClient(s.scene));
            assertEquals(before + 5, s.w.reports());
            assertEquals(0, PxnScene.createClient(s.scene));  // past 127
            assertEquals(before + 6, s.w.reports());
        }
    }

    @Test
    void anInvalidDescriptorMakesNoScene() {
        try (TestWorld w = new TestWorld(); NativeMemory d = NativeMemory.allocate(304, 16)) {
            PxnSceneDesc.setToDefault(d.address(), 1, 10);
            assertEquals(0L, PxnPhysics.createScene(w.physics, d.address()));
            assertEquals(1, w.reports());
            assertEquals(0, PxnPhysics.getNbScenes(w.physics));
        }
    }

    @Test
    void actorsByType() {
        try (PhysicsScenes s = new PhysicsScenes(0, -10); NativeMemory buffer = NativeMemory.allocate(24)) {
            long m = s.material(0.5f, 0.5f, 0);
            long g = s.ground(m);
            long a = s.box(0.5f, m, 0, 1, 0);
            long b = s.box(0.5f, m, 0, 3, 0);
            assertEquals(1, PxnScene.getNbActors(s.scene, STATICS));
            assertEquals(3, PxnScene.getNbActors(s.scene, (short) 3));
            assertEquals(2, PxnScene.getActors(s.scene, DYNAMICS, buffer.address(), 3, 0));
            assertEquals(a, buffer.getLong(0));
            assertEquals(b, buffer.getLong(8));
            assertEquals(1, PxnScene.getActors(s.scene, (short) 3, buffer.address(), 3, 2));
            assertEquals(b, buffer.getLong(0));
            assertEquals(g, PxnScene.getActors(s.scene, STATICS, buffer.address(), 1, 0) == 1 ? buffer.getLong(0) : 0);
        }
    }

    @Test
    void aCollectionBringsItsActorsAndAggregatesAndEachRefusalIsReportedOnce() {
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            long m = s.material(0.5f, 0.5f, 0);
            long inScene = s.box(0.5f, m, 0, 1, 0);
            long lone = PxnPhysics.createRigidDynamic1(s.w.physics, 2, 1, 0, 0, 0, 0, 1);
            long member = PxnPhysics.createRigidDynamic1(s.w.physics, 4, 1, 0, 0, 0, 0, 1);
            long stray = PxnPhysics.createRigidDynamic1(s.w.physics, 6, 1, 0, 0, 0, 0, 1);
            long pack = PxnPhysics.createAggregate(s.w.physics, 2, false);
            long other = PxnPhysics.createAggregate(s.w.physics, 2, false);
            assertTrue(PxnAggregate.addActor(pack, member));
            assertTrue(PxnAggregate.addActor(other, stray));
            int before = s.w.reports();
            // inScene and stray (its aggregate is not in the collection) are
            // refused; member comes with pack; the material is passed over.
            long c = SdkProbe.createCollection(new long[] {inScene, member, lone, stray, pack, m});
            try {
                PxnScene.addCollection(s.scene, c);
            } finally {
                SdkProbe.releaseCollection(c);
            }
            assertEquals(before + 2, s.w.reports());
            assertEquals(3, PxnScene.getNbActors(s.scene, DYNAMICS));
            assertEquals(s.scene, PxnActor.getScene(lone));
            assertEquals(s.scene, PxnActor.getScene(member));
            assertEquals(0L, PxnActor.getScene(stray));
            assertEquals(1, PxnScene.getNbAggregates(s.scene));
            assertEquals(s.scene, PxnAggregate.getScene(pack));
            PxnAggregate.release(pack);
            PxnAggregate.release(other);
            for (long a : new long[] {lone, member, stray}) PxnRigidActor.release(a);
        }
    }

    @Test
    void eachSceneHasOneStablePvdClientOfItsOwn() {
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            long client = PxnScene.getScenePvdClient(s.scene);
            assertNotEquals(0L, client);
            PxnScene.simulate(s.scene, PhysicsScenes.DT, 0, 0, 0, true);
            PxnScene.fetchResults(s.scene, true);
            assertEquals(client, PxnScene.getScenePvdClient(s.scene));
            long second = PxnPhysics.createScene(s.w.physics, s.desc.address());
            try {
                assertNotEquals(client, PxnScene.getScenePvdClient(second));
                SdkProbe.setScenePvdFlag(client, 2, true);
                assertEquals(2, SdkProbe.scenePvdFlags(client));
                assertEquals(0, SdkProbe.scenePvdFlags(PxnScene.getScenePvdClient(second)));
            } finally {
                PxnScene.release(second);
            }
        }
    }

    @Test
    void phasesReportEachWrongCallOnce() {
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            int before = s.w.reports();
            assertEquals(0L, PxnScene.fetchResults(s.scene, true));
            PxnScene.advance(s.scene, 0);
            assertFalse(PxnScene.fetchCollision(s.scene, true));
            PxnScene.simulate(s.scene, 0, 0, 0, 0, true);
            PxnScene.simulate(s.scene, Float.NaN, 0, 0, 0, true);
            assertEquals(before + 5, s.w.reports());
            assertEquals(0, PxnScene.getTimestamp(s.scene));

            PxnScene.simulate(s.scene, PhysicsScenes.DT, 0, 0, 0, true);
            PxnScene.simulate(s.scene, PhysicsScenes.DT, 0, 0, 0, true);  // twice
            PxnScene.collide(s.scene, PhysicsScenes.DT, 0, 0, 0, true);
            assertEquals(before + 7, s.w.reports());
            assertTrue(PxnScene.checkResults(s.scene, true));
            assertEquals(1L, PxnScene.fetchResults(s.scene, true));
            assertEquals(1, PxnScene.getTimestamp(s.scene));

            PxnScene.collide(s.scene, PhysicsScenes.DT, 0, 0, 0, true);
            assertTrue(PxnScene.fetchCollision(s.scene, true));
            PxnScene.advance(s.scene, 0);
            try (NativeMemory outs = NativeMemory.allocate(16).fill((byte) 0x77)) {
                assertTrue(PxnScene.fetchResultsStart(s.scene, outs.address(), outs.address() + 8, true));
                assertEquals(0L, outs.getLong(0));
                assertEquals(0, outs.getInt(8));
                PxnScene.processCallbacks(s.scene, 0);
                assertEquals(0, PxnScene.fetchResultsFinish(s.scene));
            }
            assertEquals(2, PxnScene.getTimestamp(s.scene));
            assertEquals(before + 7, s.w.reports());
            PxnScene.fetchResultsFinish(s.scene);
            assertEquals(before + 8, s.w.reports());
        }
    }

    @Test
    void scratchBlocksAreAlignedMultiplesOf16KiB() {
        try (PhysicsScenes s = new PhysicsScenes(0, -10); NativeMemory scratch = NativeMemory.allocate(32768 + 16, 16)) {
            int before = s.w.reports();
            PxnScene.simulate(s.scene, PhysicsScenes.DT, 0, scratch.address() + 4, 16384, true);
            PxnScene.simulate(s.scene, PhysicsScenes.DT, 0, scratch.address(), 1000, true);
            assertEquals(before + 2, s.w.reports());
            PxnScene.simulate(s.scene, PhysicsScenes.DT, 0, scratch.address(), 32768, true);
            assertEquals(1L, PxnScene.fetchResults(s.scene, true));
        }
    }

    @Test
    void leavingTheSanityBoundsFreezesAndPacksTheErrorState() {
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            long m = s.material(0.5f, 0.5f, 0);
            long b = s.box(0.5f, m, 0, 0, 0);
            // A second scene with bounds of ±5: the box falls out of them.
            PxnScene.removeActor(s.scene, b, false);
            s.desc.putFloats(228, new float[] {-5, -5, -5, 5, 5, 5});
            long bounded = PxnPhysics.createScene(s.w.physics, s.desc.address());
            PxnScene.addActor(bounded, b);
            long packed = 0;
            int steps = 0;
            while (packed != ((1L << 32) | 1) && steps < 120) {
                PxnScene.simulate(bounded, PhysicsScenes.DT, 0, 0, 0, true);
                packed = PxnScene.fetchResults(bounded, true);
                steps++;
            }
            assertEquals((1L << 32) | 1, packed);
            float frozenAt = s.y(b);
            assertTrue(frozenAt >= -5, "the last pose inside the bounds");
            PxnScene.simulate(bounded, PhysicsScenes.DT, 0, 0, 0, true);
            assertEquals(1L, PxnScene.fetchResults(bounded, true), "reported once");
            assertEquals(frozenAt, s.y(b));
            PxnScene.release(bounded);
        }
    }

    @ParameterizedTest
    @ValueSource(ints = {0, 2})
    void theShaderRunsOncePerNewPairOnTheStepsThread(int workers) {
        SdkProbe.resetShaderRecord();
        try (PhysicsScenes s = new PhysicsScenes(workers, -10, SdkProbe.recordingFilterShader())) {
            long m = s.material(0.5f, 0.5f, 0);
            s.ground(m);
            long b = s.box(0.5f, m, 0, 0.5f, 0);
            s.steps(30);
            assertEquals(1, SdkProbe.shaderCalls());
            String thread = SdkProbe.lastShaderThread();
            if (workers == 0)
                assertFalse(thread.startsWith("PxWorker"), thread);  // the calling Java thread
            else
                assertTrue(thread.matches("PxWorker0[01]"), thread);
            assertEquals(0.5f, s.y(b), 2e-3f);
            PxnScene.resetFiltering0(s.scene, b);
            s.steps(1);
            assertEquals(2, SdkProbe.shaderCalls());
        }
    }

    @Test
    void addsRemovesAndReleasesDuringAStepWaitForTheFetch() {
        try (PhysicsScenes s = new PhysicsScenes(2, -10)) {
            long m = s.material(0.5f, 0.5f, 0);
            s.ground(m);
            long[] heap = new long[40];
            for (int i = 0; i < heap.length; i++) heap[i] = s.box(0.4f, m, (i % 4) * 0.1f, 1 + i, 0);
            long late = PxnPhysics.createRigidDynamic1(s.w.physics, 10, 1, 0, 0, 0, 0, 1);
            PxnScene.simulate(s.scene, PhysicsScenes.DT, 0, 0, 0, true);
            PxnScene.addActor(s.scene, late);
            PxnScene.removeActor(s.scene, heap[0], false);
            assertEquals(0L, PxnActor.getScene(late));
            assertEquals(1L, PxnScene.fetchResults(s.scene, true));
            assertEquals(s.scene, PxnActor.getScene(late));
            assertEquals(0L, PxnActor.getScene(heap[0]));
            assertEquals(40, PxnScene.getNbActors(s.scene, DYNAMICS));
            PxnScene.simulate(s.scene, PhysicsScenes.DT, 0, 0, 0, true);
            PxnRigidActor.release(late);  // waits for the step
            assertEquals(1L, PxnScene.fetchResults(s.scene, true));
            assertEquals(39, PxnScene.getNbActors(s.scene, DYNAMICS));
            PxnScene.addActor(s.scene, heap[0]);
        }
    }

    @Test
    void locksAreReadersAndWriters() throws Exception {
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            PxnScene.lockRead(s.scene, 0, 0);
            PxnScene.lockRead(s.scene, 0, 1);  // readers share
            CountDownLatch started = new CountDownLatch(1);
            AtomicBoolean written = new AtomicBoolean();
            Thread writer = new Thread(() -> {
                started.countDown();
                PxnScene.lockWrite(s.scene, 0, 2);
                written.set(true);
                PxnScene.unlockWrite(s.scene);
            });
            writer.start();
            started.await();
            Thread.sleep(50);
            assertFalse(written.get(), "a writer waits for the readers");
            PxnScene.unlockRead(s.scene);
            PxnScene.unlockRead(s.scene);
            writer.join(TimeUnit.SECONDS.toMillis(5));
            assertTrue(written.get());
        }
    }

    @Test
    void theShaderSeesKinematicAndTriggerAttributesAndTheScenesData() {
        SdkProbe.resetShaderRecord();
        try (PhysicsScenes s = new PhysicsScenes(0, 0, SdkProbe.recordingFilterShader());
             NativeMemory data = NativeMemory.allocate(8)) {
            data.putInts(0, new int[] {7, 8});
            PxnScene.setFilterShaderData(s.scene, data.address(), 8);
            long m = s.material(0.5f, 0.5f, 0);
            long kinematic = PxnPhysics.createRigidDynamic1(s.w.physics, 0, 0, 0, 0, 0, 0, 1);
            PxnRigidBody.setRigidBodyFlag(kinematic, (byte) 0x01, true);
            s.withShape(kinematic, KinebridgeNative.createGeometryBox(0.5f, 0.5f, 0.5f), m);
            long body = PxnPhysics.createRigidDynamic1(s.w.physics, 0.5f, 0, 0, 0, 0, 0, 1);
            long sphere = KinebridgeNative.createGeometrySphere(0.5f);
            long trigger = PxnRigidActor.createExclusiveShape0(body, sphere, m,
                                                               (byte) 0x04);
            assertNotEquals(0L, trigger);
            KinebridgeNative.deleteGeometry(sphere);
            PxnShape.setSimulationFilterData1(trigger, 1, -1, PhysicsScenes.WORD2, 0);
            PxnScene.addActor(s.scene, body);
            s.steps(1);
            assertEquals(1, SdkProbe.shaderCalls());
            assertEquals(0x11, SdkProbe.shaderAttributes(0), "a dynamic, kinematic");
            assertEquals(0x21, SdkProbe.shaderAttributes(1), "a dynamic, trigger");
            assertEquals(PxnScene.getFilterShaderData(s.scene), SdkProbe.shaderBlock());
            assertEquals(8, SdkProbe.shaderBlockSize());
            PxnRigidActor.release(body);
        }
    }

    @Test
    void statisticsShiftAndShapeReset() {
        SdkProbe.resetShaderRecord();
        try (PhysicsScenes s = new PhysicsScenes(0, -10, SdkProbe.recordingFilterShader());
             NativeMemory stats = NativeMemory.allocate(68).fill((byte) 0x77);
             NativeMemory shapes = NativeMemory.allocate(8)) {
            long m = s.material(0.5f, 0.5f, 0);
            s.ground(m);
            long b = s.box(0.5f, m, 0, 0.5f, 0);
            long k = s.box(0.5f, m, 4, 0.5f, 0);
            PxnRigidBody.setRigidBodyFlag(k, (byte) 0x01, true);
            s.steps(1);
            PxnScene.getSimulationStatistics(s.scene, stats.address());
            // active dynamic, active kinematic, static, dynamic, kinematic, aggregates
            assertArrayEquals(new int[] {1, 0, 1, 1, 1, 0}, stats.getInts(0, 6));
            assertEquals(1, stats.getInt(24 + 4 * 1), "one plane");
            assertEquals(2, stats.getInt(24 + 4 * 3), "two boxes");

            float[] pb = s.pose(b), pk = s.pose(k);
            PxnScene.shiftOrigin(s.scene, 1, 0, -2);
            assertArrayEquals(new float[] {pb[4] - 1, pb[5], pb[6] + 2}, java.util.Arrays.copyOfRange(s.pose(b), 4, 7));
            assertArrayEquals(new float[] {pk[4] - 1, pk[5], pk[6] + 2}, java.util.Arrays.copyOfRange(s.pose(k), 4, 7));

            int calls = SdkProbe.shaderCalls();
            assertEquals(1, PxnRigidActor.getShapes(b, shapes.address(), 1, 0));
            PxnScene.resetFiltering1(s.scene, b, shapes.address(), 1);
            s.steps(1);
            assertEquals(calls + 1, SdkProbe.shaderCalls(), "the box's pair with the ground decided again");
            int before = s.w.reports();
            PxnScene.resetFiltering1(s.scene, k, shapes.address(), 1);  // not a shape of k
            assertEquals(before + 1, s.w.reports());
            PxnScene.flushSimulation(s.scene, false);
            assertEquals(before + 1, s.w.reports());
        }
    }
}
