package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.ValueSource;

/** The step's physics, with the tolerances measured on Bullet. */
class SceneStepTest {
    @BeforeAll
    static void load() { SdkProbe.load(); }

    @ParameterizedTest
    @ValueSource(ints = {0, 2})
    void freeFallIsSemiImplicitEuler(int workers) {
        try (PhysicsScenes s = new PhysicsScenes(workers, -10)) {
            long b = s.box(0.5f, s.material(0.5f, 0.5f, 0), 0, 10, 0);
            s.steps(60);
            // 10 − 10 · (1 + 2 + … + 60) / 3600
            assertEquals(4.91667f, s.y(b), 1e-4f);
            assertEquals(60, PxnScene.getTimestamp(s.scene));
        }
    }

    /** The bits of every pose after 120 steps of a heap of 50 bodies. */
    static int[] heap(int workers) {
        try (PhysicsScenes s = new PhysicsScenes(workers, -10)) {
            long m = s.material(0.5f, 0.5f, 0.2f);
            s.ground(m);
            long[] bodies = new long[50];
            for (int i = 0; i < 50; i++)
                bodies[i] = s.box(0.4f, m, (i % 5) * 0.3f, 1 + i * 0.9f, (i / 5 % 2) * 0.2f);
            s.steps(120);
            int[] bits = new int[50 * 7];
            for (int i = 0; i < 50; i++) {
                float[] p = s.pose(bodies[i]);
                for (int k = 0; k < 7; k++) bits[i * 7 + k] = Float.floatToRawIntBits(p[k]);
            }
            return bits;
        }
    }

    @Test
    void workersGiveTheSameBits() {
        assertArrayEquals(heap(0), heap(3));
    }

    @Test
    void loneShapesRest() {
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            long m = s.material(0.5f, 0.5f, 0);
            s.ground(m);
            long box = s.box(0.5f, m, 0, 0.5f, 0);
            long sphere = s.dynamic(KinebridgeNative.createGeometrySphere(0.5f), m, 3, 0.5f, 0);
            long capsule = s.dynamic(KinebridgeNative.createGeometryCapsule(0.25f, 0.5f), m, 6, 0.25f, 0);
            s.steps(120);
            assertEquals(0.5f, s.y(box), 2e-3f);
            assertEquals(0.5f, s.y(sphere), 2e-3f);
            assertEquals(0.25f, s.y(capsule), 2e-3f);
        }
    }

    @Test
    void tenBoxStackStandsAndSleeps() {
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            long m = s.material(0.5f, 0.5f, 0);
            s.ground(m);
            long[] boxes = new long[10];
            for (int i = 0; i < 10; i++) boxes[i] = s.box(0.5f, m, 0, 0.5f + i, 0);
            s.steps(600);
            for (long b : boxes) {
                assertTrue(PxnRigidDynamic.isSleeping(b));
                float[] p = s.pose(b);
                assertTrue(Math.hypot(p[4], p[6]) < 0.1, "in its column");
            }
            assertEquals(9.5f, s.y(boxes[9]), 0.02f);
        }
    }

    /** A box on a 20° slope: how far it slides along the slope in 2 s. */
    static double slide(float friction) { return slide(friction, friction, 0); }

    /** The same with its own static and dynamic friction, started down the slope at `speed`. */
    static double slide(float staticFriction, float dynamicFriction, float speed) {
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            long m = s.material(staticFriction, dynamicFriction, 0);
            // The plane's normal +x turned by 90° + 20° about z.
            double half = Math.toRadians(110) / 2;
            s.ground(m, 0, 0, (float) Math.sin(half), (float) Math.cos(half));
            double a = Math.toRadians(20);
            float nx = (float) -Math.sin(a), ny = (float) Math.cos(a);
            double h = Math.toRadians(20) / 2;
            long b = s.dynamic(KinebridgeNative.createGeometryBox(0.25f, 0.25f, 0.25f), m, 0.25f * nx, 0.25f * ny, 0,
                               0, 0, (float) Math.sin(h), (float) Math.cos(h));
            if (speed != 0)
                PxnRigidBody.setLinearVelocity(b, speed * (float) -Math.cos(a), speed * (float) -Math.sin(a), 0, true);
            float[] start = s.pose(b);
            s.steps(120);
            float[] end = s.pose(b);
            return Math.hypot(end[4] - start[4], end[5] - start[5]);
        }
    }

    @ParameterizedTest
    @CsvSource({"0.5, 0, 0.005", "0.33, 0.61, 0.06", "0.2, 3.04, 0.15"})
    void slopes(float friction, double distance, double tolerance) {
        assertEquals(distance, slide(friction), tolerance);
    }

    /**
     * Static friction 0.5 holds a box at rest on 20° (tan 20° = 0.36); started down the slope at 1 m/s, the dynamic
     * coefficient decides: 0.2 lets it speed up, 0.5 stops it within a metre.
     */
    @ParameterizedTest
    @CsvSource({"0.2, 0, 0, 0.005", "0.2, 1, 3.5, 10", "0.5, 1, 0.05, 1"})
    void staticAndDynamicFrictionApart(float dynamicFriction, float speed, double low, double high) {
        double d = slide(0.5f, dynamicFriction, speed);
        assertTrue(d >= low && d <= high, "slid " + d);
    }

    /** The height a ball reaches after its first bounce from 1.5 m. */
    static float rebound(float restitution, float drop) { return rebound(restitution, restitution, -1, drop); }

    /** The same with the ground's own restitution and the ball's combine mode (-1: the default). */
    static float rebound(float restitution, float groundRestitution, int ballMode, float drop) {
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            long m = s.material(0.5f, 0.5f, restitution);
            if (ballMode >= 0) PxnMaterial.setRestitutionCombineMode(m, (byte) ballMode);
            s.ground(s.material(0.5f, 0.5f, groundRestitution));
            long ball = s.dynamic(KinebridgeNative.createGeometrySphere(0.25f), m, 0, 0.25f + drop, 0);
            float best = 0;
            boolean bounced = false;
            for (int i = 0; i < 120; i++) {
                s.steps(1);
                float vy = s.linearVelocity(ball)[1];
                if (vy > 0) bounced = true;
                if (bounced) best = Math.max(best, s.y(ball) - 0.25f);
            }
            return best;
        }
    }

    @Test
    void restitutionOnlyAboveTheBounceThreshold() {
        float high = rebound(0.5f, 1.5f);
        assertTrue(high > 0.30f && high < 0.52f, "rebound " + high);
        // From 1 mm the ball meets the ground below the 2 m/s threshold.
        assertTrue(rebound(0.5f, 0.001f) < 1e-3f);
    }

    /** The higher of the two materials' combine modes decides: average, min, multiply, max. */
    @Test
    void restitutionCombineModes() {
        float average = rebound(0.5f, 0f, 0, 1.5f);
        float max = rebound(0.5f, 0f, 3, 1.5f);
        assertTrue(average > 0.06f && average < 0.13f, "0.25 bounces about 1.5 · 0.25², got " + average);
        assertEquals(rebound(0.5f, 1.5f), max, 1e-6f, "max picks the ball's 0.5");
        assertEquals(0f, rebound(0.5f, 0f, 2, 1.5f), 1e-3f, "multiply by the ground's 0");
    }

    @Test
    void kinematicPushesAndEndsOnItsTarget() {
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            long m = s.material(0.2f, 0.2f, 0);
            s.ground(m);
            long pusher = s.box(0.5f, m, -2, 0.5f, 0);
            PxnRigidBody.setRigidBodyFlag(pusher, (byte) 0x01, true);
            long box = s.box(0.5f, m, 0, 0.5f, 0);
            for (int i = 1; i <= 60; i++) {
                PxnRigidDynamic.setKinematicTarget1(pusher, -2 + i * 0.05f, 0.5f, 0, 0, 0, 0, 1);
                s.steps(1);
                assertEquals(-2 + i * 0.05f, s.pose(pusher)[4], "exactly on the target");
            }
            assertTrue(s.pose(box)[4] > 0.5f, "pushed");
            assertFalse(PxnRigidDynamic.getKinematicTarget(pusher, s.out.address()), "consumed");
        }
    }

    @Test
    void massZeroKeepsItsVelocity() {
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            long m = s.material(0.5f, 0.5f, 0);
            long b = s.box(0.5f, m, 0, 10, 0);
            PxnRigidBody.setMass(b, 0);
            PxnRigidBody.setLinearVelocity(b, 1, 0, 0, true);
            s.steps(30);
            assertArrayEquals(new float[] {1, 0, 0}, s.linearVelocity(b));
        }
    }

    @Test
    void sleepersLeaveTheActiveListAndWake() {
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            long m = s.material(0.5f, 0.5f, 0);
            s.ground(m);
            long sleeper = s.box(0.5f, m, 0, 0.5f, 0);
            long faller = s.box(0.5f, m, 5, 0.5f, 0);
            s.steps(120);
            assertTrue(PxnRigidDynamic.isSleeping(sleeper));
            assertEquals(0L, PxnScene.getActiveActors(s.scene, s.out.address()));
            assertEquals(0, s.out.getInt(0));

            PxnRigidDynamic.wakeUp(faller);
            assertEquals(Float.floatToRawIntBits(PxnScene.getWakeCounterResetValue(s.scene)),
                         Float.floatToRawIntBits(PxnRigidDynamic.getWakeCounter(faller)));
            assertEquals(0x3ECCCCCC, Float.floatToRawIntBits(PxnRigidDynamic.getWakeCounter(faller)));
            s.steps(1);
            long list = PxnScene.getActiveActors(s.scene, s.out.address());
            assertEquals(1, s.out.getInt(0));
            assertEquals(faller, harness.NativeMemory.UNSAFE.getLong(list));

            // A box dropped on the sleeper wakes it.
            PxnRigidActor.setGlobalPose1(faller, 0, 2, 0, 0, 0, 0, 1, true);
            boolean woke = false;
            for (int i = 0; i < 40 && !woke; i++) {
                s.steps(1);
                woke = !PxnRigidDynamic.isSleeping(sleeper);
            }
            assertTrue(woke);
        }
    }

    @Test
    void writesDuringAStepWinAtFetch() {
        try (PhysicsScenes s = new PhysicsScenes(2, -10)) {
            long m = s.material(0.5f, 0.5f, 0);
            long b = s.box(0.5f, m, 0, 10, 0);
            long k = s.box(0.5f, m, 5, 10, 0);
            PxnRigidBody.setRigidBodyFlag(k, (byte) 0x01, true);
            PxnRigidDynamic.setKinematicTarget1(k, 5, 11, 0, 0, 0, 0, 1);
            PxnScene.simulate(s.scene, PhysicsScenes.DT, 0, 0, 0, true);
            PxnRigidBody.setLinearVelocity(b, 3, 0, 0, true);
            PxnRigidActor.setGlobalPose1(b, 1, 2, 3, 0, 0, 0, 1, true);
            PxnRigidDynamic.setKinematicTarget1(k, 5, 12, 0, 0, 0, 0, 1);  // for the next step
            assertArrayEquals(new float[] {3, 0, 0}, s.linearVelocity(b));
            assertEquals(1L, PxnScene.fetchResults(s.scene, true));
            assertArrayEquals(new float[] {3, 0, 0}, s.linearVelocity(b));
            assertArrayEquals(new float[] {0, 0, 0, 1, 1, 2, 3}, s.pose(b));
            assertEquals(11f, s.y(k));
            s.steps(1);
            assertEquals(12f, s.y(k));
        }
    }

    @ParameterizedTest
    @ValueSource(booleans = {true, false})
    void removingASupportWakesWhatRestsOnItWhenAsked(boolean wake) {
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            long m = s.material(0.5f, 0.5f, 0);
            s.ground(m);
            long support = s.box(0.5f, m, 0, 0.5f, 0);
            long top = s.box(0.5f, m, 0, 1.5f, 0);
            s.steps(180);
            assertTrue(PxnRigidDynamic.isSleeping(top));
            PxnScene.removeActor(s.scene, support, wake);
            s.steps(30);
            assertEquals(wake, s.y(top) < 1.2f, "falls once woken");
            PxnScene.addActor(s.scene, support);
        }
    }

    @Test
    void aMovedStaticCollidesWhereItIsAndATeleportedSleeperWakes() {
        try (PhysicsScenes s = new PhysicsScenes(0, -10)) {
            long m = s.material(0.5f, 0.5f, 0);
            long g = s.ground(m);
            long box = s.box(0.5f, m, 0, 0.5f, 0);
            s.steps(120);
            assertTrue(PxnRigidDynamic.isSleeping(box));
            float[] q = PhysicsScenes.PLANE_UP;
            PxnRigidActor.setGlobalPose1(g, 0, -2, 0, q[0], q[1], q[2], q[3], true);
            PxnRigidActor.setGlobalPose1(box, 0, 0.5f, 0, 0, 0, 0, 1, true);  // wakes it
            s.steps(120);
            assertEquals(-1.5f, s.y(box), 2e-3f, "rests on the moved ground");
        }
    }
}
