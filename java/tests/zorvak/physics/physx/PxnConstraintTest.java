package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

class PxnConstraintTest {
    TestWorld w;
    long dynamic, other, fixed, pin;

    @BeforeAll
    static void load() { SdkProbe.load(); }

    @BeforeEach
    void create() {
        w = new TestWorld();
        dynamic = PxnPhysics.createRigidDynamic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
        other = PxnPhysics.createRigidDynamic1(w.physics, 1, 0, 0, 0, 0, 0, 1);
        fixed = PxnPhysics.createRigidStatic1(w.physics, 0, -1, 0, 0, 0, 0, 1);
        pin = SdkProbe.createPinConnector(-0.5f, 0, 0, 0, 1, 0);
    }

    @AfterEach
    void release() {
        PxnRigidActor.release(dynamic);
        PxnRigidActor.release(other);
        PxnRigidActor.release(fixed);
        w.close();
        SdkProbe.deletePinConnector(pin);
    }

    long pinned(long actor0, long actor1) {
        return PxnPhysics.createConstraint(w.physics, actor0, actor1, pin, SdkProbe.pinShaders(), SdkProbe.pinDataSize());
    }

    @Test
    void aUserConstraintThroughItsConnector() {
        assertEquals(16, PxnConstraint.sizeof());
        long c = pinned(dynamic, 0);
        assertNotEquals(0L, c);
        assertEquals("PxConstraint", SdkProbe.cStringAt(PxnConstraint.getConcreteTypeName(c)));
        assertEquals(0L, PxnConstraint.getScene(c));
        try (NativeMemory out = NativeMemory.allocate(24)) {
            out.putInt(0, -1);
            assertEquals(pin, PxnConstraint.getExternalReference(c, out.address()));
            assertEquals(77, out.getInt(0));
            PxnConstraint.getForce(c, out.address(), out.at(12));
            assertArrayEquals(new float[6], out.getFloats(0, 6), "no step has run");
        }
        PxnConstraint.markDirty(c);
        PxnConstraint.setConstraintFunctions(c, pin, SdkProbe.pinShaders());
        assertEquals(0, SdkProbe.pinReleased(pin));
        PxnConstraint.release(c);
        assertEquals(1, SdkProbe.pinReleased(pin), "the connector hears of the release once");
        assertEquals(0, PxnRigidActor.getNbConstraints(dynamic));
    }

    @Test
    void conversionTable() {
        long c = pinned(dynamic, 0);
        RoundTrip.run(c,
            RoundTrip.flags16("flags", (h, v) -> PxnConstraint.setFlags(h, v), PxnConstraint::getFlags,
                              0x0001, 0x0006, 0x0760, 0x7FFF8008, 0),
            RoundTrip.floats("minResponseThreshold", PxnConstraint::setMinResponseThreshold,
                             PxnConstraint::getMinResponseThreshold, 0, -0.0f, 1e-6f, 3.4e38f));
        PxnConstraint.setFlag(c, (short) 0x0010, true);
        PxnConstraint.setFlag(c, (short) 0x0002, true);
        PxnConstraint.setFlag(c, (short) 0x0010, false);
        assertEquals(0x0002, PxnConstraint.getFlags(c));
        try (NativeMemory out = NativeMemory.allocate(8)) {
            float[][] forces = {{0, 0}, {1.5f, 2.5f}, {3.4028235e38f, 0}, {Float.POSITIVE_INFINITY, 7}};
            for (float[] f : forces) {
                PxnConstraint.setBreakForce(c, f[0], f[1]);
                PxnConstraint.getBreakForce(c, out.address(), out.at(4));
                assertArrayEquals(f, out.getFloats(0, 2));
            }
            int before = w.reports();
            PxnConstraint.setBreakForce(c, -1, 1);
            PxnConstraint.setBreakForce(c, 1, Float.NaN);
            PxnConstraint.setMinResponseThreshold(c, -1);
            assertEquals(before + 3, w.reports());
            PxnConstraint.getBreakForce(c, out.address(), out.at(4));
            assertArrayEquals(forces[3], out.getFloats(0, 2), "a refused setting changes nothing");
        }
        PxnConstraint.release(c);
    }

    @Test
    void actorsAreReadAndRetargeted() {
        long c = pinned(dynamic, fixed);
        try (NativeMemory out = NativeMemory.allocate(16)) {
            PxnConstraint.getActors(c, out.address(), out.at(8));
            assertArrayEquals(new long[] {dynamic, fixed}, new long[] {out.getLong(0), out.getLong(8)});
            PxnConstraint.setActors(c, other, 0);
            PxnConstraint.getActors(c, out.address(), out.at(8));
            assertArrayEquals(new long[] {other, 0}, new long[] {out.getLong(0), out.getLong(8)});
            int before = w.reports();
            PxnConstraint.setActors(c, 0, 0);
            PxnConstraint.setActors(c, other, other);
            assertEquals(before + 2, w.reports());
            PxnConstraint.getActors(c, out.address(), out.at(8));
            assertArrayEquals(new long[] {other, 0}, new long[] {out.getLong(0), out.getLong(8)});
        }
        assertEquals(0, PxnRigidActor.getNbConstraints(dynamic));
        assertEquals(0, PxnRigidActor.getNbConstraints(fixed));
        assertEquals(1, PxnRigidActor.getNbConstraints(other));
        PxnConstraint.release(c);
    }

    @Test
    void validityTable() {
        long fixed2 = PxnPhysics.createRigidStatic1(w.physics, 5, 0, 0, 0, 0, 0, 1);
        Object[][] table = {
            {"two statics", fixed, fixed2, false},
            {"world and a static", 0L, fixed, false},
            {"world and a dynamic", 0L, dynamic, true},
            {"a static and a dynamic", fixed, dynamic, true},
            {"two dynamics", dynamic, other, true},
        };
        for (Object[] row : table) {
            long c = pinned((Long) row[1], (Long) row[2]);
            assertNotEquals(0L, c, (String) row[0]);
            assertEquals(row[3], PxnConstraint.isValid(c), (String) row[0]);
            PxnConstraint.release(c);
        }
        PxnRigidActor.release(fixed2);
    }

    @Test
    void refusedCreationsReportOnce() {
        long shaders = SdkProbe.pinShaders();
        int size = SdkProbe.pinDataSize();
        long[][] cases = {{0, 0, pin, shaders}, {dynamic, dynamic, pin, shaders}, {dynamic, 0, 0, shaders},
                          {dynamic, 0, pin, 0}};
        for (long[] k : cases) {
            int before = w.reports();
            assertEquals(0L, PxnPhysics.createConstraint(w.physics, k[0], k[1], k[2], k[3], size));
            assertEquals(before + 1, w.reports());
        }
        long c = pinned(dynamic, 0);
        int before = w.reports();
        PxnConstraint.setConstraintFunctions(c, 0, shaders);
        assertEquals(before + 1, w.reports());
        PxnConstraint.release(c);
        assertEquals(0, PxnRigidActor.getNbConstraints(dynamic));
    }

    @Test
    void constraintsAreListedOnBothActors() {
        long j1 = PxnJoint.createFixedJoint1(w.physics, dynamic, 0, 0, 0, 0, 0, 0, 1, other, 0, 0, 0, 0, 0, 0, 1);
        long j2 = PxnJoint.createRevoluteJoint1(w.physics, 0, 0, 0, 0, 0, 0, 0, 1, other, 0, 0, 0, 0, 0, 0, 1);
        long c = pinned(dynamic, fixed);
        try (NativeMemory list = NativeMemory.allocate(4 * 8)) {
            assertEquals(2, PxnRigidActor.getNbConstraints(dynamic));
            assertEquals(2, PxnRigidActor.getConstraints(dynamic, list.address(), 4, 0));
            assertArrayEquals(new long[] {PxnJoint.getConstraint(j1), c}, new long[] {list.getLong(0), list.getLong(8)});
            assertEquals(2, PxnRigidActor.getConstraints(other, list.address(), 4, 0));
            assertArrayEquals(new long[] {PxnJoint.getConstraint(j1), PxnJoint.getConstraint(j2)},
                              new long[] {list.getLong(0), list.getLong(8)});
            assertEquals(1, PxnRigidActor.getConstraints(other, list.address(), 1, 1));
            assertEquals(PxnJoint.getConstraint(j2), list.getLong(0));
            assertEquals(0, PxnRigidActor.getConstraints(other, list.address(), -1, 0), "a negative size reads as 0");
            assertEquals(0, PxnRigidActor.getConstraints(other, list.address(), 4, 2));
            PxnJoint.release(j1);
            assertEquals(1, PxnRigidActor.getNbConstraints(dynamic));
            assertEquals(1, PxnRigidActor.getConstraints(other, list.address(), 4, 0));
            assertEquals(PxnJoint.getConstraint(j2), list.getLong(0));
            assertEquals(1, PxnRigidActor.getNbConstraints(fixed));
        }
        PxnJoint.release(j2);
        PxnConstraint.release(c);
        assertEquals(0, PxnRigidActor.getNbConstraints(other));
        assertEquals(0, PxnRigidActor.getNbConstraints(fixed));
    }
}
