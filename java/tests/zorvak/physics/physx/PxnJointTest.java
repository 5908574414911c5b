package zorvak.physics.physx;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

class PxnJointTest {
    static final float H = (float) Math.sqrt(0.5);

    interface Create0 { long create(long physics, long a0, long f0, long a1, long f1); }
    interface Create1 {
        long create(long physics, long a0, float px0, float py0, float pz0, float qx0, float qy0, float qz0, float qw0,
                    long a1, float px1, float py1, float pz1, float qx1, float qy1, float qz1, float qw1);
    }
    interface Cast { long cast(long joint); }

    record Kind(String name, Create0 create0, Create1 create1, Cast down, Cast up) {}

    static final Kind[] KINDS = {
        new Kind("PxDistanceJoint", PxnJoint::createDistanceJoint0, PxnJoint::createDistanceJoint1,
                 PxnJoint::downcastJointToDistanceJoint, PxnJoint::upcastDistanceJointToJoint),
        new Kind("PxFixedJoint", PxnJoint::createFixedJoint0, PxnJoint::createFixedJoint1,
                 PxnJoint::downcastJointToFixedJoint, PxnJoint::upcastFixedJointToJoint),
        new Kind("PxPrismaticJoint", PxnJoint::createPrismaticJoint0, PxnJoint::createPrismaticJoint1,
                 PxnJoint::downcastJointToPrismaticJoint, PxnJoint::upcastPrismaticJointToJoint),
        new Kind("PxRevoluteJoint", PxnJoint::createRevoluteJoint0, PxnJoint::createRevoluteJoint1,
                 PxnJoint::downcastJointToRevoluteJoint, PxnJoint::upcastRevoluteJointToJoint),
        new Kind("PxSphericalJoint", PxnJoint::createSphericalJoint0, PxnJoint::createSphericalJoint1,
                 PxnJoint::downcastJointToSphericalJoint, PxnJoint::upcastSphericalJointToJoint),
        new Kind("PxD6Joint", PxnJoint::createD6Joint0, PxnJoint::createD6Joint1, PxnJoint::downcastJointToD6Joint,
                 PxnJoint::upcastD6JointToJoint),
    };

    TestWorld w;
    long a, b;

    @BeforeAll
    static void load() { SdkProbe.load(); }

    @BeforeEach
    void create() {
        w = new TestWorld();
        a = PxnPhysics.createRigidDynamic1(w.physics, 0, 0, 0, 0, 0, 0, 1);
        b = PxnPhysics.createRigidDynamic1(w.physics, 0, 2, 0, 0, 0, 0, 1);
    }

    @AfterEach
    void release() {
        PxnRigidActor.release(a);
        PxnRigidActor.release(b);
        w.close();
    }

    static float[] localPose(long joint, int actor) {
        try (NativeMemory out = NativeMemory.allocate(28)) {
            PxnJoint.getLocalPose(joint, actor, out.address());
            return out.getFloats(0, 7);
        }
    }

    static long identity1(Create1 c, long physics, long a0, long a1) {
        return c.create(physics, a0, 0, 0, 0, 0, 0, 0, 1, a1, 0, 0, 0, 0, 0, 0, 1);
    }

    @Test
    void framesArriveInRecordOrder() {
        for (Kind k : KINDS) {
            long j = identity1(k.create1(), w.physics, a, b);
            assertNotEquals(0L, j, k.name());
            float[] identity = {0, 0, 0, 1, 0, 0, 0};
            assertArrayEquals(identity, localPose(j, 0), k.name());
            assertArrayEquals(identity, localPose(j, 1), k.name());
            PxnJoint.release(j);

            // Position (1, 2, 3) with a quarter turn about z for frame 0, another frame for 1.
            j = k.create1().create(w.physics, a, 1, 2, 3, 0, 0, H, H, b, -4, 5, -6, H, 0, 0, H);
            assertArrayEquals(new float[] {0, 0, H, H, 1, 2, 3}, localPose(j, 0), k.name());
            assertArrayEquals(new float[] {H, 0, 0, H, -4, 5, -6}, localPose(j, 1), k.name());
            PxnJoint.release(j);

            try (NativeMemory f0 = NativeMemory.allocate(28); NativeMemory f1 = NativeMemory.allocate(28)) {
                f0.putFloats(0, new float[] {0, H, 0, H, 7, 8, 9});
                f1.putFloats(0, new float[] {0, 0, 0, 1, 0.5f, 0, 0});
                j = k.create0().create(w.physics, 0, f0.address(), b, f1.address());
                assertNotEquals(0L, j, k.name());
                assertArrayEquals(f0.getFloats(0, 7), localPose(j, 0), k.name());
                assertArrayEquals(f1.getFloats(0, 7), localPose(j, 1), k.name());
                PxnJoint.setLocalPose1(j, 1, 1, 1, 1, 0, 0, 0, 2);  // kept as given
                assertArrayEquals(new float[] {0, 0, 0, 2, 1, 1, 1}, localPose(j, 1));
                PxnJoint.setLocalPose0(j, 0, f1.address());
                assertArrayEquals(f1.getFloats(0, 7), localPose(j, 0));
                PxnJoint.release(j);
            }
            assertEquals(0, PxnRigidActor.getNbConstraints(b), k.name());
        }
    }

    @Test
    void castsGoByKind() {
        for (Kind made : KINDS) {
            long j = identity1(made.create1(), w.physics, a, b);
            for (Kind asked : KINDS)
                assertEquals(made == asked ? j : 0L, asked.down().cast(j), made.name() + " as " + asked.name());
            assertEquals(j, made.up().cast(j));
            assertEquals("PxConstraint", SdkProbe.cStringAt(PxnConstraint.getConcreteTypeName(PxnJoint.getConstraint(j))));
            PxnJoint.release(j);
        }
        for (Kind k : KINDS) {
            assertEquals(0L, k.down().cast(0));
            assertEquals(0L, k.up().cast(0));
            assertEquals(0x1234L, k.up().cast(0x1234L));
        }
    }

    @Test
    void commonAccessorsRoundTrip() {
        long j = identity1(PxnJoint::createD6Joint1, w.physics, a, b);
        assertEquals(16, PxnJoint.offsetof_userData());
        NativeMemory.UNSAFE.putLong(j + 16, 0x5eedL);
        long c = PxnJoint.getConstraint(j);
        assertNotEquals(0L, c);
        assertEquals(0L, PxnJoint.getScene(j));
        RoundTrip.run(j,
            RoundTrip.floats("invMassScale0", PxnJoint::setInvMassScale0, PxnJoint::getInvMassScale0, 0, 0.5f, 2, 1),
            RoundTrip.floats("invMassScale1", PxnJoint::setInvMassScale1, PxnJoint::getInvMassScale1, 0, 3e38f, 1),
            RoundTrip.flags16("constraintFlags", (h, v) -> PxnJoint.setConstraintFlags(h, v),
                              PxnJoint::getConstraintFlags, 0x0008, 0x0760, 0xFFFF0002, 0));
        PxnJoint.setConstraintFlag(j, (short) 0x0008, true);
        PxnJoint.setConstraintFlag(j, (short) 0x0020, true);
        PxnJoint.setConstraintFlag(j, (short) 0x0008, false);
        assertEquals(0x0020, PxnJoint.getConstraintFlags(j));
        assertEquals(0x0020, PxnConstraint.getFlags(c), "the joint's flags are its constraint's");
        try (NativeMemory out = NativeMemory.allocate(16); NativeMemory name = NativeMemory.allocate(8)) {
            PxnJoint.getBreakForce(j, out.address(), out.at(4));
            assertArrayEquals(new float[] {3.4028235e38f, 3.4028235e38f}, out.getFloats(0, 2));
            PxnJoint.setBreakForce(j, 12.5f, 0);
            PxnJoint.getBreakForce(j, out.address(), out.at(4));
            assertArrayEquals(new float[] {12.5f, 0}, out.getFloats(0, 2));
            PxnConstraint.getBreakForce(c, out.address(), out.at(4));
            assertArrayEquals(new float[] {12.5f, 0}, out.getFloats(0, 2));

            PxnJoint.getActors(j, out.address(), out.at(8));
            assertArrayEquals(new long[] {a, b}, new long[] {out.getLong(0), out.getLong(8)});
            PxnJoint.setActors(j, b, 0);
            PxnJoint.getActors(j, out.address(), out.at(8));
            assertArrayEquals(new long[] {b, 0}, new long[] {out.getLong(0), out.getLong(8)});
            assertEquals(0, PxnRigidActor.getNbConstraints(a));
            assertEquals(1, PxnRigidActor.getNbConstraints(b));

            assertEquals(0L, PxnJoint.getName(j));
            name.putBytes(0, "hinge\0".getBytes());
            PxnJoint.setName(j, name.address());
            assertEquals(name.address(), PxnJoint.getName(j), "the name is the caller's, not a copy");
            PxnJoint.setName(j, 0);
        }
        assertEquals(0x5eedL, NativeMemory.UNSAFE.getLong(j + 16));
        PxnJoint.release(j);
    }

    @Test
    void relativeMotionAtKnownPoses() {
        PxnRigidActor.setGlobalPose1(a, 1, 0, 0, 0, 0, H, H, false);  // a quarter turn about z
        PxnRigidActor.setGlobalPose1(b, 1, 3, 0, 0, 0, 0, 1, false);
        long j = PxnJoint.createSphericalJoint1(w.physics, a, 1, 0, 0, 0, 0, 0, 1, b, 0, -1, 0, 0, 0, 0, 1);
        try (NativeMemory out = NativeMemory.allocate(28)) {
            // Frame 0 at (1, 1, 0) turned a quarter; frame 1 at (1, 2, 0): one along frame 0's x.
            PxnJoint.getRelativeTransform(j, out.address());
            float[] r = out.getFloats(0, 7);
            float[] expected = {0, 0, -H, H, 1, 0, 0};
            for (int i = 0; i < 7; i++) assertEquals(expected[i], r[i], 1e-6f, "component " + i);
            PxnRigidBody.setLinearVelocity(b, 0, 2, 0, false);
            PxnRigidBody.setAngularVelocity(b, 0, 0, 1, false);
            PxnJoint.getRelativeLinearVelocity(j, out.address());
            assertArrayEquals(new float[] {2, -1, 0}, out.getFloats(0, 3), 1e-5f);
            PxnJoint.getRelativeAngularVelocity(j, out.address());
            assertArrayEquals(new float[] {0, 0, 1}, out.getFloats(0, 3), 1e-5f);
        }
        PxnJoint.release(j);
    }

    @Test
    void badPairsAndFramesMakeNothingWithOneReport() {
        long[][] pairs = {{0, 0}, {a, a}};
        for (Kind k : KINDS) {
            for (long[] p : pairs) {
                int before = w.reports();
                assertEquals(0L, identity1(k.create1(), w.physics, p[0], p[1]), k.name());
                assertEquals(before + 1, w.reports(), k.name());
            }
            int before = w.reports();
            assertEquals(0L, k.create1().create(w.physics, a, 0, 0, 0, 0, 0, 0, 0, b, 0, 0, 0, 0, 0, 0, 1));
            assertEquals(before + 1, w.reports());
        }
        long j = identity1(PxnJoint::createFixedJoint1, w.physics, a, b);
        int before = w.reports();
        PxnJoint.setActors(j, b, b);
        PxnJoint.setActors(j, 0, 0);
        PxnJoint.setInvMassScale0(j, -1);
        PxnJoint.setInvMassScale1(j, Float.NaN);
        PxnJoint.setLocalPose1(j, 2, 0, 0, 0, 0, 0, 0, 1);
        assertEquals(before + 5, w.reports());
        assertEquals(1.0f, PxnJoint.getInvMassScale0(j));
        assertEquals(1, PxnRigidActor.getNbConstraints(a));
        PxnJoint.release(j);
    }
}
