package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** Contact modification from Java: a 1 kg box on a slab whose points get a max impulse. */
class ContactModifyTest {
    @BeforeAll
    static void load() { SdkProbe.load(); }

    @AfterEach
    void deregister() {
        PhysXUtil.callbacks = null;
        PhysXUtil.deregisterStaticJavaCallbacks();
    }

    static final int MODIFY = 1 << 1;

    /** Sets every point's max impulse (the pair's contact set at 96: count, then the points at 104). */
    static PhysXUtil.Callbacks maxImpulse(float max, AtomicInteger calls, boolean raise) {
        return new PhysXUtil.Callbacks() {
            public void reportError(int code, long message, long file, int line) {}
            public void onCcdContactModify(long pairs, int count) {}
            public void onContactModify(long pairs, int count) {
                calls.incrementAndGet();
                if (raise) throw new IllegalStateException("from the callback");
                for (int i = 0; i < count; i++) {
                    long pair = pairs + 192L * i;
                    int n = NativeMemory.UNSAFE.getInt(pair + 96);
                    long points = NativeMemory.UNSAFE.getLong(pair + 104);
                    for (int k = 0; k < n; k++) NativeMemory.UNSAFE.putFloat(points + 48L * k + 28, max);
                }
            }
        };
    }

    /** The box's height after a second on the slab. */
    static float settle(PhysicsScenes s, float max, AtomicInteger calls) {
        PhysXUtil.registerStaticJavaCallbacks();
        PhysXUtil.callbacks = maxImpulse(max, calls, false);
        PxnScene.setContactModifyCallback(s.scene, PhysXUtil.getStaticJavaContactModifyCallback());
        long m = s.material(0.5f, 0.5f, 0);
        long slab = PxnPhysics.createRigidStatic1(s.w.physics, 0, -1, 0, 0, 0, 0, 1);
        s.withShape(slab, KinebridgeNative.createGeometryBox(5, 1, 5), m);
        long box = s.box(0.5f, m, 0, 0.5f, 0);
        PxnRigidBody.setMass(box, 1);
        PxnShape.setSimulationFilterData1(s.shape(box), 1, -1, PhysicsScenes.WORD2 | MODIFY, 0);
        PxnScene.resetFiltering0(s.scene, box);
        s.steps(60);
        return s.y(box);
    }

    @ParameterizedTest
    // 0 falls through freely (4.4 m in a second), 0.01 a point sinks, 10 holds.
    @CsvSource({"0, -10, -2", "0.01, -1, 0.45", "10, 0.49, 0.51"})
    void maxImpulseBoundsTheContact(float max, float low, float high) {
        try (PhysicsScenes s = new PhysicsScenes(0, -9.81f)) {
            AtomicInteger calls = new AtomicInteger();
            float y = settle(s, max, calls);
            assertTrue(calls.get() > 0);
            assertTrue(y >= low && y <= high, "height " + y);
        }
    }

    /** The CCD callback sees one pair with one point at the impact; ignoring it lets the ball pass. */
    @ParameterizedTest
    @CsvSource({"false, 4.7, 4.875", "true, 90, 110"})
    void ccdModificationSeesTheImpact(boolean ignore, float low, float high) {
        try (PhysicsScenes s = new PhysicsScenes(0, 0, (d, at) -> d.putInt(at[15], d.getInt(at[15]) | 4))) {
            AtomicInteger calls = new AtomicInteger();
            int[] seen = new int[2];
            PhysXUtil.registerStaticJavaCallbacks();
            PhysXUtil.callbacks = new PhysXUtil.Callbacks() {
                public void reportError(int code, long message, long file, int line) {}
                public void onContactModify(long pairs, int count) {}
                public void onCcdContactModify(long pairs, int count) {
                    calls.incrementAndGet();
                    seen[0] = count;
                    seen[1] = NativeMemory.UNSAFE.getInt(pairs + 96);
                    if (ignore) NativeMemory.UNSAFE.putByte(NativeMemory.UNSAFE.getLong(pairs + 112), (byte) 1);
                }
            };
            PxnScene.setCCDContactModifyCallback(s.scene, PhysXUtil.getStaticJavaCcdContactModifyCallback());
            long m = s.material(0.5f, 0.5f, 0);
            long wall = PxnPhysics.createRigidStatic1(s.w.physics, 5, 0, 0, 0, 0, 0, 1);
            s.withShape(wall, KinebridgeNative.createGeometryBox(0.025f, 2, 2), m);
            long ball = s.dynamic(KinebridgeNative.createGeometrySphere(0.1f), m, 0, 0, 0);
            PxnRigidBody.setRigidBodyFlag(ball, (byte) 4, true);
            PxnRigidBody.setLinearVelocity(ball, 200, 0, 0, true);
            s.steps(30);
            float x = s.pose(ball)[4];
            assertTrue(x >= low && x <= high, "ball at " + x);
            assertTrue(calls.get() >= 1);
            assertArrayEquals(new int[] {1, 1}, seen, "one pair of one point");
        }
    }

    @Test
    void workerThreadsNeverReachJava() {
        try (PhysicsScenes s = new PhysicsScenes(2, -9.81f)) {
            AtomicInteger calls = new AtomicInteger();
            float y = settle(s, 0, calls);
            assertEquals(0, calls.get());
            assertEquals(0.5f, y, 0.01f, "unmodified, it rests");
        }
    }

    @Test
    void aJavaExceptionSurfacesAtSimulateAndTheStepStillFetches() {
        try (PhysicsScenes s = new PhysicsScenes(0, -9.81f)) {
            AtomicInteger calls = new AtomicInteger();
            settle(s, 10, calls);
            PhysXUtil.callbacks = maxImpulse(10, calls, true);
            int before = calls.get();
            assertThrows(IllegalStateException.class, () -> PxnScene.simulate(s.scene, PhysicsScenes.DT, 0, 0, 0, true));
            assertEquals(before + 1, calls.get(), "one call, then no more that step");
            assertEquals(1L, PxnScene.fetchResults(s.scene, true) & 1);
        }
    }

    /**
     * Two 1 kg boxes meet head on without gravity, and Java halves one side's inverse mass scale (at 120 for actor 0,
     * 128 for actor 1): the resting box gains scale(resting) / scale(moving) of what the moving box loses.
     */
    @ParameterizedTest
    @CsvSource({"1, 1", "1, 0.5", "0.5, 1"})
    void inverseMassScalesFromJavaShareTheImpulse(float movingScale, float restingScale) {
        try (PhysicsScenes s = new PhysicsScenes(0, 0)) {
            long m = s.material(0, 0, 0);
            long moving = s.box(0.5f, m, -2, 0, 0);
            long resting = s.box(0.5f, m, 0, 0, 0);
            PxnRigidBody.setMass(moving, 1);
            PxnRigidBody.setMass(resting, 1);
            for (long b : new long[] {moving, resting}) {
                PxnShape.setSimulationFilterData1(s.shape(b), 1, -1, PhysicsScenes.WORD2 | MODIFY, 0);
                PxnScene.resetFiltering0(s.scene, b);
            }
            AtomicInteger calls = new AtomicInteger();
            PhysXUtil.registerStaticJavaCallbacks();
            PhysXUtil.callbacks = new PhysXUtil.Callbacks() {
                public void reportError(int code, long message, long file, int line) {}
                public void onCcdContactModify(long pairs, int count) {}
                public void onContactModify(long pairs, int count) {
                    for (int i = 0; i < count; i++) {
                        long pair = pairs + 192L * i;
                        long actor0 = NativeMemory.UNSAFE.getLong(pair);
                        boolean movingFirst = actor0 == moving;
                        calls.incrementAndGet();
                        NativeMemory.UNSAFE.putFloat(pair + 120, movingFirst ? movingScale : restingScale);
                        NativeMemory.UNSAFE.putFloat(pair + 128, movingFirst ? restingScale : movingScale);
                    }
                }
            };
            PxnScene.setContactModifyCallback(s.scene, PhysXUtil.getStaticJavaContactModifyCallback());
            PxnRigidBody.setLinearVelocity(moving, 2, 0, 0, true);
            s.steps(60);
            assertTrue(calls.get() > 0);
            float lost = 2 - s.linearVelocity(moving)[0], gained = s.linearVelocity(resting)[0];
            assertTrue(lost > 0.5f, "the boxes met: " + lost);
            float expected = restingScale / movingScale;
            assertEquals(expected, gained / lost, 0.01f * expected, "gained " + gained + " of " + lost);
        }
    }
}
