package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

class PxnRigidDynamicTest {
    TestWorld w;
    long body;
    NativeMemory out;

    @BeforeAll
    static void load() { SdkProbe.load(); }

    @BeforeEach
    void create() {
        w = new TestWorld();  // tolerance speed 10
        body = PxnPhysics.createRigidDynamic1(w.physics, 5, 6, 7, 0, 1, 0, 0);
        out = NativeMemory.allocate(28);
    }

    @AfterEach
    void release() {
        out.close();
        PxnRigidActor.release(body);
        w.close();
    }

    float[] target() {
        out.fill((byte) 0x77);
        assertEquals(true, PxnRigidDynamic.getKinematicTarget(body, out.address()));
        return out.getFloats(0, 7);
    }

    @Test
    void targetsOnlyForKinematicBodies() {
        int before = w.reports();
        PxnRigidDynamic.setKinematicTarget1(body, 1, 2, 3, 0, 0, 0, 1);
        PxnRigidDynamic.setKinematicTargetPosition(body, 1, 2, 3);
        assertEquals(before + 2, w.reports());
        out.fill((byte) 0x77);
        assertFalse(PxnRigidDynamic.getKinematicTarget(body, out.address()));
        assertEquals((byte) 0x77, out.getByte(0));  // nothing written without a target
        out.checkGuards();
    }

    @Test
    void partsFallBackToTheIdentityNotTheGlobalPose() {
        PxnRigidBody.setRigidBodyFlag(body, (byte) 0x01, true);
        assertFalse(PxnRigidDynamic.getKinematicTarget(body, out.address()));
        PxnRigidDynamic.setKinematicTargetPosition(body, 1, 2, 3);
        assertArrayEquals(new float[] {0, 0, 0, 1, 1, 2, 3}, target());

        long other = PxnPhysics.createRigidDynamic1(w.physics, 5, 6, 7, 0, 1, 0, 0);
        PxnRigidBody.setRigidBodyFlags(other, (byte) 0x01);
        PxnRigidDynamic.setKinematicTargetOrientationQuat(other, 0, 0, 2, 0);  // unnormalised
        assertTrue(PxnRigidDynamic.getKinematicTarget(other, out.address()));
        assertArrayEquals(new float[] {0, 0, 2, 0, 0, 0, 0}, out.getFloats(0, 7));
        PxnRigidActor.release(other);

        // With a target, each half keeps the other.
        PxnRigidDynamic.setKinematicTargetOrientationQuat(body, 0.5f, 0.5f, 0.5f, 0.5f);
        assertArrayEquals(new float[] {0.5f, 0.5f, 0.5f, 0.5f, 1, 2, 3}, target());
        PxnRigidDynamic.setKinematicTargetPosition(body, -4, -0.0f, 3.4e38f);
        assertArrayEquals(new float[] {0.5f, 0.5f, 0.5f, 0.5f, -4, -0.0f, 3.4e38f}, target());
        PxnRigidDynamic.setKinematicTarget1(body, 7, 8, 9, 0, 0, 1, 0);
        assertArrayEquals(new float[] {0, 0, 1, 0, 7, 8, 9}, target());
        try (NativeMemory pose = NativeMemory.allocate(28)) {
            pose.putFloats(0, new float[] {1, 0, 0, 0, -1, -2, -3});
            PxnRigidDynamic.setKinematicTarget0(body, pose.address());
        }
        assertArrayEquals(new float[] {1, 0, 0, 0, -1, -2, -3}, target());
        int before = w.reports();
        PxnRigidDynamic.setKinematicTarget1(body, Float.NaN, 0, 0, 0, 0, 0, 1);
        PxnRigidDynamic.setKinematicTargetOrientationQuat(body, 0, 0, 0, 0);
        assertEquals(before + 2, w.reports());
        assertArrayEquals(new float[] {1, 0, 0, 0, -1, -2, -3}, target());
        // The global pose was never the source.
        PxnRigidActor.getGlobalPose(body, out.address());
        assertArrayEquals(new float[] {0, 1, 0, 0, 5, 6, 7}, out.getFloats(0, 7));
    }

    @Test
    void dampingThresholdsAndWakeCounter() {
        assertEquals(0.0f, PxnRigidDynamic.getLinearDamping(body));
        assertEquals(0.05f, PxnRigidDynamic.getAngularDamping(body));
        assertEquals(7.0f, PxnRigidDynamic.getMaxAngularVelocity(body));
        assertEquals(5e-5f * 10 * 10, PxnRigidDynamic.getSleepThreshold(body));
        assertEquals(1e-5f * 10 * 10, PxnRigidDynamic.getStabilizationThreshold(body));
        assertEquals(0.4f, PxnRigidDynamic.getWakeCounter(body));
        assertEquals(Float.MAX_VALUE, PxnRigidDynamic.getContactReportThreshold(body));
        float[] values = {-0.0f, 3.4e38f, Float.MIN_VALUE, 0.25f};
        RoundTrip.run(body,
                RoundTrip.floats("linearDamping", PxnRigidDynamic::setLinearDamping,
                        PxnRigidDynamic::getLinearDamping, values),
                RoundTrip.floats("angularDamping", PxnRigidDynamic::setAngularDamping,
                        PxnRigidDynamic::getAngularDamping, values),
                RoundTrip.floats("maxAngularVelocity", PxnRigidDynamic::setMaxAngularVelocity,
                        PxnRigidDynamic::getMaxAngularVelocity, values),
                RoundTrip.floats("sleepThreshold", PxnRigidDynamic::setSleepThreshold,
                        PxnRigidDynamic::getSleepThreshold, values),
                RoundTrip.floats("stabilizationThreshold", PxnRigidDynamic::setStabilizationThreshold,
                        PxnRigidDynamic::getStabilizationThreshold, values),
                RoundTrip.floats("wakeCounter", PxnRigidDynamic::setWakeCounter, PxnRigidDynamic::getWakeCounter,
                        values),
                RoundTrip.floats("contactReportThreshold", PxnRigidDynamic::setContactReportThreshold,
                        PxnRigidDynamic::getContactReportThreshold, values));
        RoundTrip.FloatSet[] setters = {
            PxnRigidDynamic::setLinearDamping, PxnRigidDynamic::setAngularDamping,
            PxnRigidDynamic::setMaxAngularVelocity, PxnRigidDynamic::setSleepThreshold,
            PxnRigidDynamic::setStabilizationThreshold, PxnRigidDynamic::setWakeCounter,
            PxnRigidDynamic::setContactReportThreshold,
        };
        for (RoundTrip.FloatSet set : setters)
            for (float bad : new float[] {-1, Float.NaN, Float.POSITIVE_INFINITY}) {
                int before = w.reports();
                set.set(body, bad);
                assertEquals(before + 1, w.reports(), "value " + bad);
            }
        assertEquals(0.25f, PxnRigidDynamic.getLinearDamping(body));
        assertEquals(0.25f, PxnRigidDynamic.getContactReportThreshold(body));
    }

    @Test
    void sleepAndWake() {
        assertFalse(PxnRigidDynamic.isSleeping(body));
        PxnRigidBody.setLinearVelocity(body, 1, 2, 3, false);
        PxnRigidDynamic.putToSleep(body);
        assertTrue(PxnRigidDynamic.isSleeping(body));
        assertEquals(0.0f, PxnRigidDynamic.getWakeCounter(body));
        try (NativeMemory v = NativeMemory.allocate(12)) {
            PxnRigidBody.getLinearVelocity(body, v.address());
            assertArrayEquals(new float[] {0, 0, 0}, v.getFloats(0, 3));
        }
        PxnRigidDynamic.wakeUp(body);  // no scene: the default reset value
        assertEquals(0x3ECCCCCC, Float.floatToRawIntBits(PxnRigidDynamic.getWakeCounter(body)));
        assertFalse(PxnRigidDynamic.isSleeping(body));
        PxnRigidDynamic.setWakeCounter(body, 0);
        assertTrue(PxnRigidDynamic.isSleeping(body));
    }

    @Test
    void lockFlags() {
        assertEquals(0, PxnRigidDynamic.getRigidDynamicLockFlags(body));
        RoundTrip.run(body,
                RoundTrip.flags16("lockFlags", (h, v) -> PxnRigidDynamic.setRigidDynamicLockFlags(h, (short) v),
                        PxnRigidDynamic::getRigidDynamicLockFlags, 0x8000, 0x80, 0xFFFF, 0x3F, 0));
        PxnRigidDynamic.setRigidDynamicLockFlag(body, (short) 0x02, true);
        PxnRigidDynamic.setRigidDynamicLockFlag(body, (short) 0x20, true);
        assertEquals(0x22, PxnRigidDynamic.getRigidDynamicLockFlags(body));
        PxnRigidDynamic.setRigidDynamicLockFlag(body, (short) 0x02, false);
        assertEquals(0x20, PxnRigidDynamic.getRigidDynamicLockFlags(body));
        PxnRigidDynamic.setRigidDynamicLockFlag(body, (short) 0x8000, true);  // sign-extended, then the low 16 bits
        assertEquals(0x8020, PxnRigidDynamic.getRigidDynamicLockFlags(body));
    }

    @Test
    void solverIterationCountsCrossSeparately() {
        try (NativeMemory words = NativeMemory.allocate(16)) {
            words.fill((byte) 0x33);
            PxnRigidDynamic.getSolverIterationCounts(body, words.address() + 12, words.address());
            assertEquals(4, words.getInt(12));
            assertEquals(1, words.getInt(0));
            assertEquals(0x33333333, words.getInt(4));  // the words need not be adjacent; nothing else is written
            assertEquals(0x33333333, words.getInt(8));
            PxnRigidDynamic.setSolverIterationCounts(body, 255, 7);
            PxnRigidDynamic.getSolverIterationCounts(body, words.address(), words.address() + 8);
            assertEquals(255, words.getInt(0));
            assertEquals(7, words.getInt(8));
            int before = w.reports();
            PxnRigidDynamic.setSolverIterationCounts(body, 0, 1);
            PxnRigidDynamic.setSolverIterationCounts(body, 256, 1);
            PxnRigidDynamic.setSolverIterationCounts(body, 4, -1);
            assertEquals(before + 3, w.reports());
            PxnRigidDynamic.getSolverIterationCounts(body, words.address(), words.address() + 8);
            assertEquals(255, words.getInt(0));
            assertEquals(7, words.getInt(8));
            words.checkGuards();
        }
        assertEquals("PxRigidDynamic", SdkProbe.cStringAt(PxnRigidDynamic.getConcreteTypeName(body)));
    }
}
