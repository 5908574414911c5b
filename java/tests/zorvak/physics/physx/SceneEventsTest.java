package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.ValueSource;

/** What a step reports, read from the buffered callback after each fetch. */
class SceneEventsTest {
    @BeforeAll
    static void load() { SdkProbe.load(); }

    static final int FOUND = 1 << 2, PERSISTS = 1 << 3, LOST = 1 << 4, POINTS = 1 << 9;
    static final int REPORTS = PhysicsScenes.WORD2 | FOUND | PERSISTS | LOST | POINTS;

    /** A scene with a buffered callback installed; closed together. */
    static final class Events implements AutoCloseable {
        final PhysicsScenes s;
        final long cb = PhysXUtil.createBufferedSimEventCallback();
        final NativeMemory d = NativeMemory.allocate(96);

        Events(PhysicsScenes s) {
            this.s = s;
            PxnScene.setSimulationEventCallback(s.scene, cb);
            assertEquals(cb, PxnScene.getSimulationEventCallback(s.scene));
        }

        /** Reads the descriptor; the counts at 64 to 92 as ints 0 to 7. */
        int[] counts() {
            PhysXUtil.getBufferedSimEventCallbackBuffers(cb, d.address());
            return d.getInts(64, 8);
        }

        void clear() { PhysXUtil.clearBufferedSimEventCallback(cb); }

        long step() {
            clear();
            return s.steps(1);
        }

        @Override
        public void close() {
            PxnScene.setSimulationEventCallback(s.scene, 0);
            PhysXUtil.deleteBufferedSimEventCallback(cb);
            d.close();
            s.close();
        }
    }

    /** The body's shape asks for found, persists, lost and points; its pairs are decided again. */
    static void reports(PhysicsScenes s, long body) {
        PxnShape.setSimulationFilterData1(s.shape(body), 1, -1, REPORTS, 0);
        PxnScene.resetFiltering0(s.scene, body);
    }

    static long getLong(long a) { return NativeMemory.UNSAFE.getLong(a); }
    static int getInt(long a) { return NativeMemory.UNSAFE.getInt(a); }
    static float getFloat(long a) { return NativeMemory.UNSAFE.getFloat(a); }
    static int getUnsignedShort(long a) { return NativeMemory.UNSAFE.getShort(a) & 0xFFFF; }
    static int getUnsignedByte(long a) { return NativeMemory.UNSAFE.getByte(a) & 0xFF; }

    @ParameterizedTest
    @ValueSource(ints = {0, 2})
    void aLandingBoxIsFoundPersistsAndIsLost(int workers) {
        try (Events e = new Events(new PhysicsScenes(workers, -9.81f))) {
            PhysicsScenes s = e.s;
            long m = s.material(0.5f, 0.5f, 0);
            // A static slab: Bullet's box pairs give the four corners at once
            // (on a plane it adds one new point a step).
            long ground = PxnPhysics.createRigidStatic1(s.w.physics, 0, -1, 0, 0, 0, 0, 1);
            s.withShape(ground, KinebridgeNative.createGeometryBox(5, 1, 5), m);
            long box = s.box(0.5f, m, 0, 0.6f, 0);
            PxnRigidBody.setMass(box, 1);
            reports(s, box);
            // Nothing arrives before the fetch.
            int found = -1;
            for (int i = 0; i < 60 && found < 0; i++) {
                e.clear();
                PxnScene.simulate(s.scene, PhysicsScenes.DT, 0, 0, 0, true);
                assertArrayEquals(new int[8], e.counts(), "before the fetch");
                PxnScene.fetchResults(s.scene, true);
                if (e.counts()[0] > 0) found = i;
            }
            assertTrue(found >= 0, "touch found");
            int[] c = e.counts();
            assertEquals(1, c[0], "one header");
            assertEquals(1, c[1], "one pair");
            long header = e.d.getLong(0), pair = e.d.getLong(8);
            long a0 = getLong(header), a1 = getLong(header + 8);
            assertTrue((a0 == box && a1 == ground) || (a0 == ground && a1 == box));
            assertEquals(FOUND, getUnsignedShort(pair + 50) & (FOUND | PERSISTS | LOST));
            assertTrue((getUnsignedShort(pair + 48) & 4) != 0, "the actor pair's first touch");

            s.steps(90);
            e.step();
            c = e.counts();
            assertEquals(1, c[0]);
            assertEquals(1, c[1]);
            pair = e.d.getLong(8);
            long data = e.d.getLong(16);
            assertEquals(PERSISTS, getUnsignedShort(pair + 50));
            int points = getUnsignedByte(pair + 44), patches = getUnsignedByte(pair + 45);
            assertEquals(4, points, "a resting box touches at its corners");
            assertEquals(1, patches);
            int stream = getUnsignedShort(pair + 46);
            assertEquals(48 + 4 * 16, stream);
            long pointsAt = data + getLong(pair + 24), impulsesAt = data + getLong(pair + 32);
            assertEquals(getLong(pair + 16) + 48, getLong(pair + 24));
            assertEquals(getLong(pair + 16) + 112, getLong(pair + 32));
            long patch = data + getLong(pair + 16);
            assertEquals(1f, Math.abs(getFloat(patch + 4)), 1e-4f, "normal along y");
            float sum = 0;
            for (int k = 0; k < points; k++) {
                assertEquals(0f, getFloat(pointsAt + 16L * k + 4), 2e-3f, "point on the ground");
                assertEquals(0.5f, Math.abs(getFloat(pointsAt + 16L * k)), 0.02f, "at a corner");
                sum += getFloat(impulsesAt + 4L * k);
            }
            assertEquals(9.81f * PhysicsScenes.DT, sum, 0.01f * 9.81f * PhysicsScenes.DT, "m·g·dt");

            PxnRigidActor.setGlobalPosePosition(box, 0, 3, 0, true);
            PxnRigidDynamic.wakeUp(box);
            e.step();
            c = e.counts();
            assertEquals(1, c[1]);
            pair = e.d.getLong(8);
            assertEquals(LOST, getUnsignedShort(pair + 50));
            assertEquals(0, getUnsignedByte(pair + 44), "a lost pair has no points");
            assertTrue((getUnsignedShort(pair + 48) & 8) != 0, "the actor pair lost its touch");
            e.step();
            assertEquals(0, e.counts()[1], "nothing once apart");
        }
    }

    @Test
    void pairsThatDoNotAskReportNothing() {
        try (Events e = new Events(new PhysicsScenes(0, -9.81f))) {
            long m = e.s.material(0.5f, 0.5f, 0);
            e.s.ground(m);
            e.s.box(0.5f, m, 0, 0.5f, 0);
            e.s.steps(30);
            assertArrayEquals(new int[8], e.counts());
            assertEquals(0, PxnScene.getNbContactDataBlocksUsed(e.s.scene));
        }
    }

    /** n spheres inside a trigger box at the first step, in a scene without gravity. */
    @ParameterizedTest
    @CsvSource({"9, 16", "20, 32"})
    void triggersFindAndLoseEveryEnteringShape(int n, int capacity) {
        try (Events e = new Events(new PhysicsScenes(0, 0))) {
            PhysicsScenes s = e.s;
            long m = s.material(0.5f, 0.5f, 0);
            long trigger = PxnPhysics.createRigidStatic1(s.w.physics, 0, 0, 0, 0, 0, 0, 1);
            long g = KinebridgeNative.createGeometryBox(5, 5, 5);
            long ts = PxnRigidActor.createExclusiveShape0(trigger, g, m, (byte) 0x0C);
            KinebridgeNative.deleteGeometry(g);
            PxnShape.setSimulationFilterData1(ts, 1, -1, FOUND | LOST, 0);
            PxnScene.addActor(s.scene, trigger);
            long[] spheres = new long[n];
            for (int i = 0; i < n; i++) spheres[i] = s.dynamic(KinebridgeNative.createGeometrySphere(0.2f), m, (i % 5) - 2, (i / 5) - 2, 0);
            e.step();
            int[] c = e.counts();
            assertEquals(n, c[4]);
            assertEquals(capacity, NativeMemory.UNSAFE.getInt(e.cb + 8 + 16));
            long pairs = e.d.getLong(32);
            for (int i = 0; i < n; i++) {
                assertEquals(ts, getLong(pairs + 40L * i));
                assertEquals(trigger, getLong(pairs + 40L * i + 8));
                assertEquals(FOUND, getInt(pairs + 40L * i + 32));
            }
            assertEquals(0, c[0], "triggers are never contacts");
            e.step();
            assertEquals(0, e.counts()[4], "found once");
            for (long b : spheres) assertEquals(0f, s.linearVelocity(b)[1], 0f, "never solved");
            PxnRigidActor.setGlobalPosePosition(spheres[0], 50, 0, 0, true);
            e.step();
            assertEquals(1, e.counts()[4]);
            assertEquals(LOST, getInt(e.d.getLong(32) + 32));
            PxnScene.removeActor(s.scene, trigger, false);
            PxnRigidActor.release(trigger);
        }
    }

    @ParameterizedTest
    @ValueSource(booleans = {true, false})
    void sleepAndWakeAreToldWithTheFlag(boolean notify) {
        try (Events e = new Events(new PhysicsScenes(0, -9.81f))) {
            long m = e.s.material(0.5f, 0.5f, 0);
            e.s.ground(m);
            long box = e.s.box(0.5f, m, 0, 0.5f, 0);
            PxnActor.setActorFlag(box, (byte) 4, notify);
            for (int i = 0; i < 600 && !PxnRigidDynamic.isSleeping(box); i++) {
                e.s.steps(1);
            }
            assertTrue(PxnRigidDynamic.isSleeping(box));
            int[] c = e.counts();
            assertEquals(notify ? 1 : 0, c[7]);
            if (notify) assertEquals(box, getLong(e.d.getLong(56)));
            assertEquals(0, c[6]);
            PxnRigidDynamic.wakeUp(box);
            e.step();
            c = e.counts();
            assertEquals(notify ? 1 : 0, c[6]);
            if (notify) assertEquals(box, getLong(e.d.getLong(48)));
            assertEquals(0, c[7]);
        }
    }

    @Test
    void reportsBeyondTheBlockMaximumAreDroppedWithFetchBit4() {
        try (Events e = new Events(new PhysicsScenes(0, -9.81f, (d, at) -> d.putInt(at[24], 0)))) {
            long m = e.s.material(0.5f, 0.5f, 0);
            e.s.ground(m);
            long box = e.s.box(0.5f, m, 0, 0.5f, 0);
            reports(e.s, box);
            e.clear();
            long packed = e.s.steps(1);
            assertEquals((16L << 32) | 1, packed);
            assertEquals(0, e.counts()[0]);
            assertEquals(0, PxnScene.getNbContactDataBlocksUsed(e.s.scene));
            assertEquals(1L, e.s.steps(1) & 0xFFFFFFFFL);
        }
        try (Events e = new Events(new PhysicsScenes(0, -9.81f))) {
            long m = e.s.material(0.5f, 0.5f, 0);
            e.s.ground(m);
            for (int i = 0; i < 200; i++) {
                long box = e.s.box(0.4f, m, (i % 20) * 1.0f, 0.4f, (i / 20) * 1.0f);
                reports(e.s, box);
            }
            e.s.steps(10);
            e.step();
            // 200 pairs of 4 points: 200 × (48 + 64 + 112 + 16) = 48000 bytes, in 16 KiB blocks.
            assertEquals(200, e.counts()[1]);
            assertEquals(3, PxnScene.getNbContactDataBlocksUsed(e.s.scene));
            assertEquals(3, PxnScene.getMaxNbContactDataBlocksUsed(e.s.scene));
            assertEquals(8192, PxnScene.getContactReportStreamBufferSize(e.s.scene));
        }
    }

    @Test
    void splitFetchHandsTheHeadersToTheCallerAlone() {
        try (Events e = new Events(new PhysicsScenes(0, -9.81f)); NativeMemory out = NativeMemory.allocate(16)) {
            long m = e.s.material(0.5f, 0.5f, 0);
            e.s.ground(m);
            long box = e.s.box(0.5f, m, 0, 0.5f, 0);
            reports(e.s, box);
            PxnActor.setActorFlag(box, (byte) 4, true);
            PxnScene.simulate(e.s.scene, PhysicsScenes.DT, 0, 0, 0, true);
            assertTrue(PxnScene.fetchResultsStart(e.s.scene, out.address(), out.address() + 8, true));
            assertEquals(1, out.getInt(8));
            long header = out.getLong(0);
            assertEquals(1, getInt(header + 40));
            long pair = getLong(header + 32);
            assertEquals(FOUND, getUnsignedShort(pair + 50));
            PxnScene.processCallbacks(e.s.scene, 0);
            assertEquals(0, PxnScene.fetchResultsFinish(e.s.scene));
            assertEquals(0, e.counts()[0], "not also sent to onContact");
        }
    }

    @Test
    void callbackSettingsRoundTrip() {
        try (PhysicsScenes s = new PhysicsScenes(0, 0)) {
            long modify = PhysXUtil.getStaticJavaContactModifyCallback();
            long ccd = PhysXUtil.getStaticJavaCcdContactModifyCallback();
            long bp = PhysXUtil.createBufferedBroadPhaseCallback();
            PxnScene.setContactModifyCallback(s.scene, modify);
            PxnScene.setCCDContactModifyCallback(s.scene, ccd);
            PxnScene.setBroadPhaseCallback(s.scene, bp);
            assertEquals(modify, PxnScene.getContactModifyCallback(s.scene));
            assertEquals(ccd, PxnScene.getCCDContactModifyCallback(s.scene));
            assertEquals(bp, PxnScene.getBroadPhaseCallback(s.scene));
            PxnScene.setContactModifyCallback(s.scene, 0);
            PxnScene.setCCDContactModifyCallback(s.scene, 0);
            PxnScene.setBroadPhaseCallback(s.scene, 0);
            assertEquals(0, PxnScene.getBroadPhaseCallback(s.scene));
            PhysXUtil.deleteBufferedBroadPhaseCallback(bp);

            assertEquals(1, PxnScene.getCCDMaxPasses(s.scene));
            PxnScene.setCCDMaxPasses(s.scene, 4);
            assertEquals(4, PxnScene.getCCDMaxPasses(s.scene));
            PxnScene.setCCDMaxPasses(s.scene, 0);
            assertEquals(4, PxnScene.getCCDMaxPasses(s.scene), "0 passes refused");

            int reports = s.w.reports();
            PxnScene.setNbContactDataBlocks(s.scene, 70000);
            assertEquals(reports + 1, s.w.reports(), "clamped with a report");
        }
    }

    /** A 1 kg box at 2 m/s meets a resting 100 kg box, without gravity; with the light one dominant or not. */
    @ParameterizedTest
    @CsvSource({"true, 1.98, 2.02", "false, -1, 0.1"})
    void aDominantBodyIsNotPushed(boolean dominant, float low, float high) {
        try (PhysicsScenes s = new PhysicsScenes(0, 0)) {
            long m = s.material(0, 0, 0);
            long light = s.box(0.5f, m, -2, 0, 0);
            long heavy = s.box(0.5f, m, 0, 0, 0);
            PxnRigidBody.setMass(light, 1);
            PxnRigidBody.setMass(heavy, 100);
            PxnActor.setDominanceGroup(light, (byte) 1);
            PxnActor.setDominanceGroup(heavy, (byte) 2);
            if (dominant) PxnScene.setDominanceGroupPair(s.scene, (byte) 1, (byte) 2, (short) 0x0100);
            PxnRigidBody.setLinearVelocity(light, 2, 0, 0, true);
            s.steps(60);
            float v = s.linearVelocity(light)[0];
            assertTrue(v >= low && v <= high, "light box speed " + v);
            if (dominant) {
                assertTrue(s.pose(light)[4] > -0.05f, "it went on past where the heavy box stood");
                assertTrue(s.linearVelocity(heavy)[0] >= 1.98f, "the heavy box is pushed ahead");
            }
        }
    }

    /** A 0.1 m ball at 200 m/s towards a 5 cm wall at x 4.975 to 5.025, without gravity. */
    @ParameterizedTest
    @CsvSource({"false, 90, 110", "true, 4.7, 4.875"})
    void ccdStopsATunnellingBallBeforeTheWall(boolean ccd, float low, float high) {
        try (PhysicsScenes s = new PhysicsScenes(0, 0, (d, at) -> d.putInt(at[15], d.getInt(at[15]) | (ccd ? 4 : 0)))) {
            long m = s.material(0.5f, 0.5f, 0);
            long wall = PxnPhysics.createRigidStatic1(s.w.physics, 5, 0, 0, 0, 0, 0, 1);
            s.withShape(wall, KinebridgeNative.createGeometryBox(0.025f, 2, 2), m);
            long ball = s.dynamic(KinebridgeNative.createGeometrySphere(0.1f), m, 0, 0, 0);
            PxnRigidBody.setRigidBodyFlag(ball, (byte) 4, true);
            PxnRigidBody.setLinearVelocity(ball, 200, 0, 0, true);
            s.steps(30);
            float x = s.pose(ball)[4];
            assertTrue(x >= low && x <= high, "ball at " + x);
        }
    }

    /** Stored pair (first, second) for groups (3, 5), as packed, and what (5, 3) then reads. */
    @ParameterizedTest
    @CsvSource({"0x0001, 0x0100", "0x0100, 0x0001", "0x0101, 0x0101"})
    void dominancePairsPackTheFirstGroupLow(int packed, int mirrored) {
        try (PhysicsScenes s = new PhysicsScenes(0, 0)) {
            assertEquals(0x0101, PxnScene.getDominanceGroupPair(s.scene, (byte) 3, (byte) 5));
            PxnScene.setDominanceGroupPair(s.scene, (byte) 3, (byte) 5, (short) packed);
            assertEquals(packed, PxnScene.getDominanceGroupPair(s.scene, (byte) 3, (byte) 5));
            assertEquals(mirrored, PxnScene.getDominanceGroupPair(s.scene, (byte) 5, (byte) 3));
        }
    }

    @ParameterizedTest
    @ValueSource(ints = {0x0000, 0x0002, 0x0201, 0x0100 | 0x10000})
    void badDominanceIsReportedAndChangesNothing(int packed) {
        try (PhysicsScenes s = new PhysicsScenes(0, 0)) {
            int reports = s.w.reports();
            byte group2 = (byte) (packed > 0xFFFF ? 40 : 5);
            PxnScene.setDominanceGroupPair(s.scene, (byte) 3, group2, (short) packed);
            assertEquals(reports + 1, s.w.reports());
            assertEquals(0x0101, PxnScene.getDominanceGroupPair(s.scene, (byte) 3, (byte) 5));
        }
    }
}
